/*
 * Turns strip navigation and menu picks into page changes. navigate shows the tab for a target;
 * for the projects, docking and two demand pages it also calls that page controller's loadIfEmpty.
 * The two menu targets pop up their menu at the cursor, and the online-service target opens a URL.
 * The menu actions are connected once, in the constructor, to the withdrawals controller and the
 * two security dialogs.
 */
#include "ui/main/Navigator.h"

#include "ui/dialogs/SecurityDialogControllers.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/withdrawals/WithdrawalsPageController.h"
#include "ui/shell/AppShell.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace pb::ui {

Navigator::Navigator(AppShell& shell, MainController& pages, MainWindow* window)
    : QObject(window), shell_(shell), pages_(pages), window_(window) {
    // Controllers are looked up through pages_ each time an action fires, not when it is
    // connected.
    connect(window->action(WithdrawItem::Withdraw), &QAction::triggered, this,
            [this] { pages_.withdrawalsController()->withdraw(); });
    connect(window->action(WithdrawItem::Records), &QAction::triggered, this,
            &Navigator::showWithdrawalRecords);
    connect(window->action(SecurityItem::ChangePassword), &QAction::triggered, this,
            [this] { openChangePassword(shell_.session(), window_); });
    connect(window->action(SecurityItem::ChangeSecurity), &QAction::triggered, this,
            [this] { openChangeSecurity(shell_.session(), window_); });
}

// A list is loaded on a visit while it has no rows: never loaded, or its
// last load failed or brought nothing. Otherwise only its refresh button
// loads it again.
void Navigator::navigate(NavTarget target) {
    switch (target) {
    case NavTarget::Service:
        window_->showPage(Page::Service);
        break;
    case NavTarget::Projects:
        window_->showPage(Page::Projects);
        pages_.projectsController()->loadIfEmpty();
        break;
    case NavTarget::Docking:
        window_->showPage(Page::Docking);
        pages_.dockingController()->loadIfEmpty();
        break;
    case NavTarget::Income:
        window_->showPage(Page::Income); // nothing loads before 搜索
        break;
    case NavTarget::WithdrawMenu:
        window_->withdrawMenu()->popup(QCursor::pos());
        break;
    case NavTarget::SecurityMenu:
        window_->securityMenu()->popup(QCursor::pos());
        break;
    case NavTarget::OnlineService:
        // The session's baseUrl is joined with "service" as given; no separator is added.
        shell_.openUrl(shell_.session().baseUrl + "service");
        break;
    case NavTarget::Requests:
        window_->showPage(Page::Requests);
        pages_.requestsController()->loadIfEmpty();
        break;
    case NavTarget::HotProjects:
        window_->showPage(Page::HotProjects);
        pages_.hotProjectsController()->loadIfEmpty();
        break;
    }
}

// The page is shown before the records load. The records reload on every pick, unlike navigate's
// loadIfEmpty.
void Navigator::showWithdrawalRecords() {
    window_->showPage(Page::Withdrawals);
    pages_.withdrawalsController()->loadWithdrawalRecords();
}

} // namespace pb::ui
