#include "ui/kit/ListRows.h"

#include "business/ProjectList.h"

#include <QTreeWidget>

#include <algorithm>

namespace pb::ui {

namespace {

constexpr int kValueRole = Qt::UserRole;

} // namespace

void resizeListRows(QTreeWidget* list, int count) {
    count = std::max(count, 0);
    while (list->topLevelItemCount() > count)
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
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
    if (!value.isValid()) return std::nullopt;
    return value.toLongLong();
}

void setRowValue(QTreeWidgetItem* row, long long value) {
    row->setData(0, kValueRole, QVariant::fromValue(value));
}

int currentRow(const QTreeWidget* list) {
    QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) return -1;
    return list->indexOfTopLevelItem(item);
}

std::string cellText(const QTreeWidget* list, int row, int column) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item ? stdtext(item->text(column)) : std::string();
}

void setRowTexts(QTreeWidgetItem* row, const std::vector<std::string>& texts) {
    for (size_t c = 0; c < texts.size(); ++c)
        row->setText(static_cast<int>(c), qtext(texts[c]));
}

void fillListRows(QTreeWidget* list, const std::vector<std::vector<std::string>>& rows) {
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

void refillByValue(QTreeWidget* list, const InPlaceRefill& refill) {
    const int count = std::max(refill.count, 0);
    const int step = growthStep(count);
    int target = std::min(step, count);
    resizeListRows(list, refill.firstFill ? target : count);
    for (int r = 0; r < count; ++r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        const long long value = refill.valueOf(r);
        if (rowValue(row) != value) {
            setRowValue(row, value);
            refill.writeRow(row, r);
        }
        if (refill.everyRow) refill.everyRow(row, r);
        if (refill.firstFill && (r + 1) % step == 0) {
            target = std::min(count, target + step);
            resizeListRows(list, target);
        }
    }
}

} // namespace pb::ui
