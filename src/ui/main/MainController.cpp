/*
 * Builds the main window's behaviour. The constructor makes the service engine, the seven page
 * views with their controllers, the create-docking opener and the navigator, and wires the
 * window's close and navigation signals. onMainWindowCreated then opens the engine and starts the
 * fee-rate load, the periodic account refresh and the service page's log drain; stopBackgroundWork
 * and the destructor stop that work. Fee rates live in the session, which the projects and docking
 * controllers read when they write user prices.
 */
#include "ui/main/MainController.h"

#include "app/AccountStatus.h"
#include "app/Credentials.h"
#include "app/Deployment.h"
#include "base/UiThread.h"
#include "bridge/ServiceEngine.h"
#include "ui/dialogs/CreateDockingController.h"
#include "ui/main/MainWindow.h"
#include "ui/main/Navigator.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/income/IncomePageController.h"
#include "ui/pages/income/IncomePageView.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/projects/ProjectsPageView.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/pages/withdrawals/WithdrawalsPageController.h"
#include "ui/pages/withdrawals/WithdrawalsPageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

// The engine is built in the initialiser list, so it exists before createPages hands it by
// reference to the service controller. modemPoolHost is called only when that option is set;
// otherwise nullptr is passed.
MainController::MainController(AppShell& shell, MainWindow* window)
    : QObject(window), shell_(shell), window_(window),
      engine_(new ServiceEngine(
          {.api = shell.session().api(),
           .userName = shell.session().userName,
           .locationServer = locationServerAddress(),
           .host = shell.options().modemPoolHost ? shell.options().modemPoolHost() : nullptr,
           .offlineAttempts = shell.options().offlineAttempts,
           .positionsFile = settingsDirectory() + "/SmsPositions.json",
           .watchRecordFiles = shell.options().watchRecordFiles,
           .modemSocketPort = shell.options().modemSocketPort},
          this)) {
    // Views must exist before createBusinessControllers, which gives them to their controllers.
    createPages();
    createBusinessControllers();
    connect(window, &MainWindow::closeRequested, this, &MainController::onCloseRequested);
    connect(window, &MainWindow::navigationRequested, this, &MainController::navigate);
    // The engine's balance text goes straight to the Balance pane, the same pane the account
    // refresh writes.
    connect(engine_, &ServiceEngine::balanceChanged, this,
            [this](const QString& text) { window_->setPaneText(Pane::Balance, text); });
    // The navigator comes last because its constructor reads the window's menu actions. navigate
    // forwards to navigator_, which is null until here.
    navigator_ = new Navigator(shell, *this, window);
}

// The pages are gone by now (the window deletes its widgets first): only the
// work this controller owns is stopped here.
MainController::~MainController() {
    refresh_.stop();
    engine_->shutDown();
}

void MainController::createPages() {
    // In tab order: Page's values are the tab indices.
    serviceView_ = new ServicePageView;
    window_->addPage(serviceView_, ServicePageView::kCaption);
    // The service controller takes the engine rather than the session, and it is the only
    // controller made in createPages.
    serviceController_ = new ServicePageController(*engine_, serviceView_, window_);
    projectsView_ = new ProjectsPageView;
    window_->addPage(projectsView_, ProjectsPageView::kCaption);
    dockingView_ = new DockingPageView;
    window_->addPage(dockingView_, DockingPageView::kCaption);
    incomeView_ = new IncomePageView;
    window_->addPage(incomeView_, IncomePageView::kCaption);
    withdrawalsView_ = new WithdrawalsPageView;
    window_->addPage(withdrawalsView_, WithdrawalsPageView::kCaption);
    requestsView_ = new DemandPageView(kRequestsPage);
    window_->addPage(requestsView_, QString::fromUtf8(kRequestsPage.caption));
    hotProjectsView_ = new DemandPageView(kHotProjectsPage);
    window_->addPage(hotProjectsView_, QString::fromUtf8(kHotProjectsPage.caption));
}

void MainController::createBusinessControllers() {
    Session& session = shell_.session();
    projectsController_ = new ProjectsPageController(session, projectsView_, window_->waitBar());
    dockingController_ = new DockingPageController(session, dockingView_);
    requestsController_ = new DemandPageController(session, requestsView_);
    hotProjectsController_ = new DemandPageController(session, hotProjectsView_);
    incomeController_ = new IncomePageController(session, incomeView_);
    withdrawalsController_ = new WithdrawalsPageController(session, withdrawalsView_);
    // The QPointer captures let the opener's callbacks outlive the controllers. With the projects
    // controller gone the catalogue is an empty snapshot; with the docking controller gone the
    // reload is skipped.
    const QPointer<ProjectsPageController> projects = projectsController_;
    const QPointer<DockingPageController> docking = dockingController_;
    createDocking_ = new CreateDockingOpener(
        session, window_,
        {[projects] { return projects ? projects->catalogue() : CatalogueSnapshot(); },
         [docking] {
             if (docking) docking->reloadAfterCreation();
         }});
    connect(dockingView_->createButton, &QPushButton::clicked, createDocking_,
            &CreateDockingOpener::openEmpty);
    // Each demand page's 创建对接 opens the dialog prefilled from that page's own list; the docking
    // page's button opens it empty.
    for (DemandPageView* view : {requestsView_, hotProjectsView_})
        connect(view->createButton, &QPushButton::clicked, createDocking_,
                [this, view] { createDocking_->openPrefilled(view->list); });
}

void MainController::onMainWindowCreated() {
    engine_->open();

    const ApiContext api = shell_.session().api();
    // The rates from loadFeeRates reach setFeeRates through runThenCallback. Pages already listed
    // are rewritten when the rates arrive.
    runThenCallback(
        this, [api] { return loadFeeRates(api); },
        [this](const std::array<float, 6>& rates) { setFeeRates(rates); });
    startAccountRefresh();
    serviceController_->startLogDrain(shell_.options().drainInterval);
    engine_->log().appendLog("星梭卡商端初始化成功，等待启动服务");
    engine_->log().appendLog(
        "新酷卡请点击[工具>SOCKET服务对接设置>勾选启用SOCKET服务、主动上报端口信息]");
}

void MainController::setFeeRates(const std::array<float, 6>& rates) {
    // The rates are stored in the session before either showUserPrices runs, since both read
    // session.feeRates. A docking load still in flight compares its own rates with these after its
    // fill.
    shell_.session().feeRates = rates;
    projectsController_->showUserPrices();
    dockingController_->showUserPrices();
}

void MainController::startAccountRefresh() {
    const ApiContext api = shell_.session().api();
    const ReturnAddress back(this);
    // On each refreshInterval the request runs with a copy of the API context. A reply that
    // accountPanesFrom can't turn into panes is dropped; otherwise the four texts are posted
    // through back.
    refresh_.start(shell_.options().refreshInterval, [api, back, this] {
        const auto panes = accountPanesFrom(requestUserInfo(api));
        if (!panes) return;
        back.post([this, panes] {
            window_->setPaneText(Pane::Account, QString::fromStdString(panes->account));
            window_->setPaneText(Pane::ThisOnline, QString::fromStdString(panes->thisOnline));
            window_->setPaneText(Pane::WholeOnline, QString::fromStdString(panes->wholeOnline));
            window_->setPaneText(Pane::Balance, QString::fromStdString(panes->balance));
        });
    });
}

// Stops the log drain, the refresh and the engine; the destructor repeats only the last two.
void MainController::stopBackgroundWork() {
    serviceController_->stopLogDrain();
    refresh_.stop();
    engine_->shutDown();
}

// Any answer but Yes leaves the window open. The program ends only when the engine reports
// mayClose; otherwise a warning is shown and the window stays.
void MainController::onCloseRequested() {
    if (MessageBox::show(window_, QStringLiteral("是否确认退出卡商端？"), QStringLiteral("提示"),
                         BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    if (engine_->mayClose()) {
        shell_.exitProgram();
        return;
    }
    MessageBox::show(window_, QStringLiteral("请先结束服务后关闭"), kDefaultBoxTitle,
                     BoxIcon::Warning);
}

void MainController::navigate(NavTarget target) {
    navigator_->navigate(target);
}

} // namespace pb::ui
