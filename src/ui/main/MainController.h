// MainWindow's behaviour: it creates the pages with their controllers and
// the service engine, starts the background work when the window opens (fee
// load, account refresh, log drain, worker pool), answers the close request
// and dispatches the title strip's navigation.
#pragma once

#include "base/PeriodicTask.h"
#include "ui/main/Navigation.h"

#include <QObject>

#include <array>
#include <string>

namespace pb {
class ServiceEngine;
}

namespace pb::ui {

class AppShell;
class CreateDockingOpener;
class DemandPageController;
class DemandPageView;
class DockingPageController;
class DockingPageView;
class IncomePageController;
class IncomePageView;
class MainWindow;
class Navigator;
class ProjectsPageController;
class ProjectsPageView;
class ServicePageController;
class ServicePageView;
class WithdrawalsPageController;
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
    DemandPageView* requestsView() const { return requestsView_; }
    DemandPageView* hotProjectsView() const { return hotProjectsView_; }

    // The business and finance pages' controllers, the create-docking
    // dialog's opener and the title strip's dispatcher.
    ProjectsPageController* projectsController() const { return projectsController_; }
    DockingPageController* dockingController() const { return dockingController_; }
    DemandPageController* requestsController() const { return requestsController_; }
    DemandPageController* hotProjectsController() const { return hotProjectsController_; }
    CreateDockingOpener* createDocking() const { return createDocking_; }
    IncomePageController* incomeController() const { return incomeController_; }
    WithdrawalsPageController* withdrawalsController() const { return withdrawalsController_; }
    Navigator* navigator() const { return navigator_; }

private:
    void createPages();
    void createBusinessControllers();
    void startAccountRefresh();
    // The fee rates have come: the pages write their user prices anew.
    void setFeeRates(const std::array<float, 6>& rates);

    AppShell& shell_;
    MainWindow* window_;
    ServiceEngine* engine_;
    ServicePageView* serviceView_ = nullptr;
    ServicePageController* serviceController_ = nullptr;
    ProjectsPageView* projectsView_ = nullptr;
    DockingPageView* dockingView_ = nullptr;
    IncomePageView* incomeView_ = nullptr;
    WithdrawalsPageView* withdrawalsView_ = nullptr;
    DemandPageView* requestsView_ = nullptr;
    DemandPageView* hotProjectsView_ = nullptr;
    ProjectsPageController* projectsController_ = nullptr;
    DockingPageController* dockingController_ = nullptr;
    DemandPageController* requestsController_ = nullptr;
    DemandPageController* hotProjectsController_ = nullptr;
    CreateDockingOpener* createDocking_ = nullptr;
    IncomePageController* incomeController_ = nullptr;
    WithdrawalsPageController* withdrawalsController_ = nullptr;
    Navigator* navigator_ = nullptr;
    PeriodicTask refresh_;
};

} // namespace pb::ui
