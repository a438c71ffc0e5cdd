// Page 对接管理's behaviour: the merchant's docking codes loaded in the
// background, the popup menu on a row (copy, delete, open, close, copy all)
// and the delete button.
#pragma once

#include "ui/kit/ListLoad.h"

#include <QObject>

class QPoint;

namespace pb {
struct Session;
struct DockingCodeList;
} // namespace pb

namespace pb::ui {

class DockingPageView;

class DockingPageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view.
    DockingPageController(Session& session, DockingPageView* view);

    // 刷新专属按钮: fetches the codes on a worker and rebuilds the list. With
    // a fresh wish (after a code was created) a load that runs already is
    // followed by one more, so that the new code is listed.
    void loadDockingCodes(LoadWish wish = LoadWish::JoinRunning);
    void loadIfEmpty();
    void reloadAfterCreation() { loadDockingCodes(LoadWish::Fresh); }

    void copyDockingCode();
    void copyAllDockingCodes();
    void setDockingOpen(bool open);
    void removeDockingCode();
    // A right click in the list: the menu at the mouse position while a row is current.
    void showCodeMenu();

    bool loading() const { return load_.running(); }

private:
    void applyDockingCodes(const DockingCodeList& codes);

    Session& session_;
    DockingPageView* view_;
    ListLoad load_;
};

} // namespace pb::ui
