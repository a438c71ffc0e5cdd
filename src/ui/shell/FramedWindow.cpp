/*
 * Builds the frameless window frame and its helpers. The shape box lies behind everything. The
 * title strip and the picture start a system move on a left press, through the window's event
 * filter. The title label lets clicks pass through, and a press on the close mark is forwarded as
 * closeMarkPressed. On first show, a window not placed yet is centred on its visible owner, or
 * else on its screen.
 */
#include "ui/shell/FramedWindow.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace pb::ui {

namespace {

// Every length is a fraction of size, so the picture scales. At 30 pixels the card is about 13 by
// 17 pixels, and the pen width is 2, which is also the floor std::max keeps for small sizes.
QPixmap framePicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 5.0, size / 5.0);
    p.setPen(QPen(QColor(0x1C, 0x7C, 0x8C), std::max(2, size / 12)));
    // A SIM card with a signal arc: the merchant's trade in one glyph.
    QRectF card(size * 0.28, size * 0.22, size * 0.44, size * 0.56);
    p.drawRoundedRect(card, size / 14.0, size / 14.0);
    p.drawArc(QRectF(size * 0.38, size * 0.36, size * 0.24, size * 0.24), 30 * 16, 120 * 16);
    return pixmap;
}

} // namespace

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    // Only the left button emits pressed; the base handler still runs for every press.
    if (event->button() == Qt::LeftButton) emit pressed();
    QLabel::mousePressEvent(event);
}

FramedWindow::FramedWindow(const QString& title, int width, int height, int stripHeight,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(title);
    setFixedSize(width, height);
    setAttribute(Qt::WA_DeleteOnClose);

    shape_ = new QFrame(this);
    shape_->setObjectName("外形框1");
    shape_->setGeometry(0, 0, width, height);
    // Lowered so that the strip, picture, title and mark stay on top of it.
    shape_->lower();

    strip_ = new QFrame(this);
    strip_->setObjectName("外形框2");
    strip_->setGeometry(0, 0, width + 5, stripHeight);
    strip_->installEventFilter(this);

    picture_ = new QLabel(this);
    picture_->setObjectName("图片框1");
    setPicture(5, 4, 30);
    picture_->installEventFilter(this);

    title_ = new QLabel(title, this);
    title_->setObjectName("窗口标题");
    title_->setGeometry(42, 4, std::max(60, width - 80), 28);
    // A press on the title falls through to the strip underneath, so it still drags the window.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);

    closeMark_ = new ClickableLabel(QStringLiteral("×"), this);
    closeMark_->setObjectName("透明标签18");
    closeMark_->setAlignment(Qt::AlignCenter);
    closeMark_->setGeometry(width - 25, 5, 24, 16);
    closeMark_->setCursor(Qt::PointingHandCursor);
    closeMark_->setProperty("frameMark", true);
    connect(closeMark_, &ClickableLabel::pressed, this, &FramedWindow::closeMarkPressed);
}

void FramedWindow::showEvent(QShowEvent* event) {
    // WA_Moved is set once the window has been moved, so a placement made before showing, or
    // during an earlier show, is kept.
    if (!testAttribute(Qt::WA_Moved)) {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner && owner->isVisible())
            centerOnMainWindow(this, owner);
        else
            centerOnScreen(this);
    }
    QWidget::showEvent(event);
}

void FramedWindow::setPicture(int x, int y, int size) {
    picture_->setGeometry(x, y, size, size);
    picture_->setPixmap(framePicture(size));
}

bool FramedWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == strip_ || watched == picture_) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        beginWindowDrag(this);
        // Returning true consumes the press, so the strip and the picture do not also handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void beginWindowDrag(QWidget* window) {
    if (QWindow* handle = window->window()->windowHandle()) handle->startSystemMove();
}

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

void centerOnMainWindow(QWidget* window, const QWidget* mainWindow) {
    if (!mainWindow) return;
    const QRect main = mainWindow->geometry();
    // For example, a 300-wide window over an 801-wide main window at x 100 gives 100 + 400.5 - 150
    // = 350.5, which is truncated to 350.
    double left = main.x() + main.width() / 2.0 - window->width() / 2.0;
    double top = main.y() + main.height() / 2.0 - window->height() / 2.0;
    window->move(static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top)));
}

} // namespace pb::ui
