// CreateDockingDialog's behaviour: the project search over the last project
// list, the price cut to cents when the price box loses the focus, the
// prefill from a hot-project or request row, and createCode, after which the
// docking list is loaded again. And the opener, which decides whether a new
// dialog opens or the open one is reused.
#pragma once

#include "business/ProjectList.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QTreeWidget;

namespace pb {
struct Session;
}

namespace pb::ui {

class CreateDockingDialog;

// What the dialog takes from the pages: the project list to search (read
// when a search runs) and the docking list's reload after a creation.
struct CreateDockingLinks {
    std::function<CatalogueSnapshot()> catalogue;
    std::function<void()> reloadDockingCodes;
};

class CreateDockingController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the dialog; `mainWindow` owns the message boxes.
    CreateDockingController(Session& session, CreateDockingDialog* dialog, QWidget* mainWindow,
                            CreateDockingLinks links);

    // prefillCreateDocking: from the list's current row (which must exist).
    void prefillFrom(const QTreeWidget* list);
    void searchProjects(); // 搜索按钮1
    void truncatePrice();  // 卡商价框 loses the focus
    void createDocking();  // 确认添加按钮

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    CreateDockingDialog* dialog_;
    QLineEdit* priceEdit_; // 卡商价框, watched for the loss of the focus
    QPointer<QWidget> mainWindow_;
    CreateDockingLinks links_;
};

class CreateDockingOpener : public QObject {
    Q_OBJECT
public:
    CreateDockingOpener(Session& session, QWidget* mainWindow, CreateDockingLinks links);

    // 创建对接按钮 on the docking page: a new modal dialog, empty.
    CreateDockingDialog* openEmpty();
    // 创建对接按钮2 / 创建对接按钮1: "请选择要创建对接的项目" without a current
    // row; otherwise the non-modal dialog prefilled from that row. A
    // non-modal dialog already open is reused and prefilled anew.
    CreateDockingDialog* openPrefilled(const QTreeWidget* list);
    // The non-modal dialog while it is open.
    CreateDockingDialog* openNonModal() const;

private:
    CreateDockingDialog* create();

    Session& session_;
    QWidget* mainWindow_;
    CreateDockingLinks links_;
    QPointer<CreateDockingDialog> nonModal_;
};

} // namespace pb::ui
