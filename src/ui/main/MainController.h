// MainWindow's behaviour: it creates the pages with their controllers and
// the service engine, starts the background work when the window opens (fee
// load, account refresh, log drain, worker pool), answers the close request
// and dispatches the title strip's navigation.
#pragma once

#include "base/PeriodicTask.h"
#include "ui/main/Navigation.h"

#include <QObject>

#include <string>

namespace pb {
class ServiceEngine;
}

namespace pb::ui {

class AppShell;
class DockingPageView;
class HotProjectsPageView;
class IncomePageView;
class MainWindow;
class ProjectsPageView;
class RequestsPageView;
class ServicePageController;
class ServicePageView;
class WithdrawalsPageView;

class MainController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the window; adds the seven pages to it.
    MainController(AppShell& shell, MainWindow* window);
    ~MainController() override;

    void onMainWindowCreated();
    void stopBackgroundWork();

    void onCloseRequested();
    void navigate(NavTarget target);

    ServiceEngine& engine() { return *engine_; }
    ServicePageView* serviceView() const { return serviceView_; }
    ServicePageController* serviceController() const { return serviceController_; }
    ProjectsPageView* projectsView() const { return projectsView_; }
    DockingPageView* dockingView() const { return dockingView_; }
    IncomePageView* incomeView() const { return incomeView_; }
    WithdrawalsPageView* withdrawalsView() const { return withdrawalsView_; }
    RequestsPageView* requestsView() const { return requestsView_; }
    HotProjectsPageView* hotProjectsView() const { return hotProjectsView_; }

private:
    void createPages();
    void startAccountRefresh();

    AppShell& shell_;
    MainWindow* window_;
    ServiceEngine* engine_;
    ServicePageView* serviceView_ = nullptr;
    ServicePageController* serviceController_ = nullptr;
    ProjectsPageView* projectsView_ = nullptr;
    DockingPageView* dockingView_ = nullptr;
    IncomePageView* incomeView_ = nullptr;
    WithdrawalsPageView* withdrawalsView_ = nullptr;
    RequestsPageView* requestsView_ = nullptr;
    HotProjectsPageView* hotProjectsView_ = nullptr;
    PeriodicTask refresh_;
};

} // namespace pb::ui
