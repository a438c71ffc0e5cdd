/*
 * Helpers over a QTreeWidget's top-level rows: resizing from the end, an integer kept in column 0
 * under Qt::UserRole, the merchant's chosen row, and writing texts either all at once or only
 * where they differ.
 */
#include "ui/kit/ListRows.h"

#include <QTreeWidget>

#include <algorithm>

namespace pb::ui {

namespace {

constexpr int kValueRole = Qt::UserRole;

} // namespace

void resizeListRows(QTreeWidget* list, int count) {
    // A negative count empties the list. takeTopLevelItem only detaches a row, so deleting it is
    // what frees it.
    count = std::max(count, 0);
    while (list->topLevelItemCount() > count)
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    // Missing rows are appended in one call: resizing 3 rows to 10 adds 7 empty items at once.
    const int missing = count - list->topLevelItemCount();
    if (missing <= 0) return;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(missing);
    for (int i = 0; i < missing; ++i)
        rows.append(new QTreeWidgetItem);
    list->addTopLevelItems(rows);
}

std::optional<long long> rowValue(const QTreeWidgetItem* row) {
    const QVariant value = row->data(0, kValueRole);
    // A row that never had setRowValue gives an invalid QVariant here, which keeps it apart from a
    // stored 0.
    if (!value.isValid()) return std::nullopt;
    return value.toLongLong();
}

void setRowValue(QTreeWidgetItem* row, long long value) {
    row->setData(0, kValueRole, QVariant::fromValue(value));
}

int currentRow(const QTreeWidget* list) {
    QTreeWidgetItem* item = list->currentItem();
    // A current item that is not selected, as after clearSelection, counts as no choice.
    if (!item || !item->isSelected()) return -1;
    return list->indexOfTopLevelItem(item);
}

std::string cellText(const QTreeWidget* list, int row, int column) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item ? stdtext(item->text(column)) : std::string();
}

void setRowTexts(QTreeWidgetItem* row, const std::vector<std::string>& texts) {
    // Only as many columns as there are texts are written; any further column keeps its old text.
    for (size_t c = 0; c < texts.size(); ++c)
        row->setText(static_cast<int>(c), qtext(texts[c]));
}

void setChangedTexts(QTreeWidgetItem* row, const std::vector<std::string>& texts) {
    for (size_t c = 0; c < texts.size(); ++c) {
        const QString text = qtext(texts[c]);
        if (row->text(static_cast<int>(c)) != text) row->setText(static_cast<int>(c), text);
    }
}

void fillListRows(QTreeWidget* list, const std::vector<std::vector<std::string>>& rows) {
    // clear() deletes the old items, so any pointer to a previous row becomes invalid.
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& texts : rows) {
        auto* item = new QTreeWidgetItem;
        setRowTexts(item, texts);
        items.append(item);
    }
    list->addTopLevelItems(items);
}

} // namespace pb::ui
