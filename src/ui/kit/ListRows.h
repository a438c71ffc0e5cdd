// Rows of the pages' report-style lists: sizing by appending and deleting at
// the end, the per-row value, the current row, and filling from texts.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace pb::ui {

inline QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string stdtext(const QString& text) {
    return text.toStdString();
}

// Makes the list hold exactly `count` rows: deletes rows from the end one at a
// time, or appends the missing rows at once (no texts, no value, unchecked).
void resizeListRows(QTreeWidget* list, int count);

// The integer a row carries; nothing for a row appended empty.
std::optional<long long> rowValue(const QTreeWidgetItem* row);
void setRowValue(QTreeWidgetItem* row, long long value);

// The row the merchant has chosen: current and selected; -1 when none.
int currentRow(const QTreeWidget* list);
// The text of one cell; empty for a row or column that does not exist.
std::string cellText(const QTreeWidget* list, int row, int column);

void setRowTexts(QTreeWidgetItem* row, const std::vector<std::string>& texts);
// Writes only the cells whose text differs, so that a refill of an unchanged
// list costs no repainting.
void setChangedTexts(QTreeWidgetItem* row, const std::vector<std::string>& texts);
// Deletes every row, then appends one row per entry.
void fillListRows(QTreeWidget* list, const std::vector<std::vector<std::string>>& rows);

} // namespace pb::ui
