// Page 对接管理's behaviour: the merchant's docking codes loaded in the
// background and listed a slice at a time, the popup menu on a row (copy,
// delete, open, close, copy all) and the delete button.
#pragma once

#include "base/json/PlatformReply.h"
#include "business/Prices.h"
#include "ui/kit/ListFill.h"
#include "ui/kit/ListLoad.h"

#include <QObject>

#include <string>
#include <vector>

class QPoint;

namespace pb {
struct Session;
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

    // The fee rates have come or changed: every user price is written anew.
    void showUserPrices();

    bool loading() const { return load_.running() || fill_.running(); }

private:
    // A reply read into the list's rows, on the worker.
    struct ListedCodes : pb::Verdict {
        std::vector<std::vector<std::string>> rows;
        FeeRates rates; // the user prices' rates
    };
    void applyDockingCodes(ListedCodes codes);

    Session& session_;
    DockingPageView* view_;
    ListLoad load_;
    ListFill fill_;
    ListFill prices_;
};

} // namespace pb::ui
