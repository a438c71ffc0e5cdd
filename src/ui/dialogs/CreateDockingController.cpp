#include "ui/dialogs/CreateDockingController.h"

#include "app/Session.h"
#include "business/CreateDocking.h"
#include "business/Prices.h"
#include "ui/dialogs/CreateDockingDialog.h"
#include "ui/kit/BusyGuard.h"
#include "ui/kit/ListRows.h"
#include "ui/shell/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

namespace {

const QString kFailureTitle = QStringLiteral("提示");

void setChoices(QComboBox* box, const std::vector<ProjectChoice>& items) {
    box->clear();
    for (const ProjectChoice& item : items)
        box->addItem(qtext(item.text), QVariant::fromValue(item.value));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// The item the box shows: the current item while the box shows its text,
// otherwise the item whose text was typed; -1 when the text is no item's.
int shownItem(const QComboBox* box) {
    const QString shown = box->currentText();
    const int current = box->currentIndex();
    if (current >= 0 && box->itemText(current) == shown) return current;
    return box->findText(shown, Qt::MatchExactly);
}

} // namespace

CreateDockingController::CreateDockingController(Session& session, CreateDockingDialog* dialog,
                                                 QWidget* mainWindow, CreateDockingLinks links)
    : QObject(dialog), session_(session), dialog_(dialog), priceEdit_(dialog->priceEdit),
      mainWindow_(mainWindow), links_(std::move(links)) {
    // Typed text chooses nothing: only the box's items carry a project.
    dialog->projectBox->setInsertPolicy(QComboBox::NoInsert);
    connect(dialog->searchButton, &QPushButton::clicked, this,
            &CreateDockingController::searchProjects);
    connect(dialog->confirmButton, &QPushButton::clicked, this,
            &CreateDockingController::createDocking);
    priceEdit_->installEventFilter(this);
}

bool CreateDockingController::eventFilter(QObject* watched, QEvent* event) {
    // A line edit that is being destroyed (with its dialog) gives up the
    // focus from QWidget's destructor, when it is no longer a QLineEdit: only
    // a whole one is cut to cents, and the dialog is not touched here.
    if (event->type() == QEvent::FocusOut && watched == priceEdit_ &&
        qobject_cast<QLineEdit*>(watched))
        truncatePrice();
    return QObject::eventFilter(watched, event);
}

void CreateDockingController::prefillFrom(const QTreeWidget* list) {
    const int row = currentRow(list);
    if (row < 0) return;
    const DockingPrefill prefill =
        dockingPrefill(cellText(list, row, 1), cellText(list, row, 2), cellText(list, row, 4));
    dialog_->searchEdit->setText(qtext(prefill.searchText));
    setChoices(dialog_->projectBox, prefill.items);
    dialog_->projectBox->setCurrentIndex(1);
    if (prefill.price) dialog_->priceEdit->setText(qtext(*prefill.price));
    // A code made from these pages is public unless the merchant says otherwise.
    dialog_->publicBox->setChecked(true);
}

void CreateDockingController::searchProjects() {
    // The snapshot stays valid for this search even if a load replaces it.
    CatalogueSnapshot catalogue = links_.catalogue ? links_.catalogue() : nullptr;
    if (!catalogue) catalogue = emptyCatalogue();
    const auto items = pb::searchProjects(*catalogue, stdtext(dialog_->searchEdit->text()));
    if (items) setChoices(dialog_->projectBox, *items);
}

void CreateDockingController::truncatePrice() {
    priceEdit_->setText(qtext(pb::truncatePrice(stdtext(priceEdit_->text()))));
}

void CreateDockingController::createDocking() {
    BusyGuard guard(dialog_, "createCode", dialog_->confirmButton);
    if (guard.refused()) return;
    const bool isPublic = dialog_->publicBox->isChecked();
    // Only a project item counts (index 1 and up), and only the one the box
    // shows: text typed over a chosen item replaces that choice.
    const int item = shownItem(dialog_->projectBox);
    if (item <= 0) {
        MessageBox::show(mainWindow_, QStringLiteral("请先选择项目"), kFailureTitle,
                         BoxIcon::Warning);
        return;
    }
    const long long itemId = dialog_->projectBox->itemData(item).toLongLong();
    // Kept apart from the dialog: the reload is due even if the dialog is
    // closed while the request is under way.
    const std::function<void()> reload = links_.reloadDockingCodes;
    const QPointer<QWidget> owner = mainWindow_;
    const ActionReply reply =
        createDockingCode(session_.api(), itemId, stdtext(dialog_->priceEdit->text()), isPublic,
                          stdtext(dialog_->messageEdit->toPlainText()));
    if (owner) MessageBox::show(owner, qtext(reply.message), kFailureTitle, BoxIcon::Warning);
    if (reply.succeeded && reload) reload();
    // The dialog stays open with its inputs as they are.
}

CreateDockingOpener::CreateDockingOpener(Session& session, QWidget* mainWindow,
                                         CreateDockingLinks links)
    : QObject(mainWindow), session_(session), mainWindow_(mainWindow), links_(std::move(links)) {}

CreateDockingDialog* CreateDockingOpener::create() {
    auto* dialog = new CreateDockingDialog(mainWindow_);
    new CreateDockingController(session_, dialog, mainWindow_, links_);
    return dialog;
}

CreateDockingDialog* CreateDockingOpener::openNonModal() const {
    return nonModal_;
}

CreateDockingDialog* CreateDockingOpener::openEmpty() {
    CreateDockingDialog* dialog = create();
    dialog->show();
    return dialog;
}

CreateDockingDialog* CreateDockingOpener::openPrefilled(const QTreeWidget* list) {
    if (currentRow(list) < 0) {
        MessageBox::show(mainWindow_, QStringLiteral("请选择要创建对接的项目"), QString(),
                         BoxIcon::Warning);
        return nullptr;
    }
    if (!nonModal_) {
        nonModal_ = create();
        nonModal_->setWindowModality(Qt::NonModal);
    }
    nonModal_->findChild<CreateDockingController*>()->prefillFrom(list);
    nonModal_->show();
    nonModal_->raise();
    nonModal_->activateWindow();
    return nonModal_;
}

} // namespace pb::ui
