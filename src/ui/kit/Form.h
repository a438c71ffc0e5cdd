// Form helpers: a control with its name, place and size as the layouts give
// them, and the report-style list views of the pages.
#pragma once

#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace pb::ui {

template <typename T>
T* placeWidget(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h);
QPushButton* placeButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w = 90, int h = 20);
QCheckBox* placeCheck(QWidget* parent, const char* name, const QString& text, int x, int y, int w);

struct ListColumn {
    const char* caption;
    int width; // 0 hides the column
};

// A report-style list view with its columns.
QTreeWidget* placeList(QWidget* parent, const char* name, const std::vector<ListColumn>& columns,
                       int x, int y, int w, int h);

} // namespace pb::ui
