/*
 * Builds the named, absolutely placed labels, buttons, check boxes and list views the layouts use.
 * Each is created through placeWidget as a child of its parent and then gets its text or columns.
 */
#include "ui/kit/Form.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h) {
    auto* label = placeWidget<QLabel>(parent, name, x, y, w, h);
    label->setText(text);
    return label;
}

QPushButton* placeButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h) {
    auto* button = placeWidget<QPushButton>(parent, name, x, y, w, h);
    button->setText(text);
    return button;
}

QCheckBox* placeCheck(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    // Check boxes are always 20 pixels high; only the width varies.
    auto* box = placeWidget<QCheckBox>(parent, name, x, y, w, 20);
    box->setText(text);
    return box;
}

QTreeWidget* placeList(QWidget* parent, const char* name, const std::vector<ListColumn>& columns,
                       int x, int y, int w, int h) {
    auto* list = placeWidget<QTreeWidget>(parent, name, x, y, w, h);
    // No root decoration and uniform row heights suit flat one-level rows, and a click selects the
    // whole row.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList captions;
    for (const ListColumn& c : columns)
        captions << QString::fromUtf8(c.caption);
    list->setHeaderLabels(captions);
    // Without a stretching last section, every column keeps exactly the width given.
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        list->setColumnWidth(i, columns[i].width);
        // A zero-width column is also hidden: it still holds texts that cellText can read, but it
        // never shows.
        if (columns[i].width == 0) list->setColumnHidden(i, true);
    }
    return list;
}

} // namespace pb::ui
