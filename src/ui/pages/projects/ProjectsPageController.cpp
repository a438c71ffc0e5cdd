/*
 * Controls the 项目管理 page. A load goes through ListLoad in three steps: a start step that shows the
 * wait bar and hides the list, a fetch step that holds only a copied ApiContext, and
 * applyProjectList. applyProjectList keeps the reply as catalogue_ and refills the rows in place
 * through ListFill. listReady combines filled_, the list's visibility and any running load or
 * fill, and enableSelectionControls applies it to select-all and save after each step. Saving
 * blocks the UI thread and is fenced by saving_ and a BusyGuard.
 */
#include "ui/pages/projects/ProjectsPageController.h"

#include "app/Session.h"
#include "business/Prices.h"
#include "ui/kit/BusyGuard.h"
#include "ui/kit/ListRows.h"
#include "ui/kit/WaitBar.h"
#include "ui/pages/projects/ProjectsPageView.h"
#include "ui/shell/MessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

ProjectsPageController::ProjectsPageController(Session& session, ProjectsPageView* view,
                                               QProgressBar* waitBar)
    : QObject(view), session_(session), view_(view), waitBar_(waitBar), load_(this), fill_(this),
      prices_(this) {
    connect(view->refreshButton, &QPushButton::clicked, this,
            &ProjectsPageController::loadProjectList);
    connect(view->searchButton, &QPushButton::clicked, this,
            &ProjectsPageController::findNextProject);
    connect(view->selectAll, &QCheckBox::clicked, this, &ProjectsPageController::toggleSelectAll);
    connect(view->saveButton, &QPushButton::clicked, this,
            &ProjectsPageController::saveProjectSelection);
    // filled_ is still false here, so select-all and save both start disabled until a fill
    // completes.
    enableSelectionControls();
}

namespace {

// Text of the 项目类型 column, the same on every row.
const char* const kProjectType = "接收验证码";

std::string userPrice(const std::string& price, const FeeRates& rates) {
    return formatUserPrice(price, PriceKind::Project, rates);
}

} // namespace

// During a reload the list is hidden, so this is false from the start step until the fill's finish
// step shows the list again.
bool ProjectsPageController::listReady() const {
    return filled_ && !view_->projectList->isHidden() && !loading();
}

void ProjectsPageController::enableSelectionControls() {
    const bool ready = listReady();
    view_->selectAll->setEnabled(ready);
    // Save also stays off while saving_ is set, so a second click cannot start a second save.
    view_->saveButton->setEnabled(ready && !saving_);
}

void ProjectsPageController::loadProjectList() {
    // Copied into the fetch step, so the fetch never reads session_ or this.
    const ApiContext api = session_.api();
    load_.start(
        [this] {
            runWaitBar(waitBar_);
            // Hiding the list makes listReady false, and the next line disables the controls at
            // once.
            view_->projectList->hide();
            enableSelectionControls();
        },
        [api] { return fetchProjectCatalogue(api); },
        [this](CatalogueSnapshot catalogue) { applyProjectList(std::move(catalogue)); });
}

void ProjectsPageController::loadIfEmpty() {
    if (view_->projectList->topLevelItemCount() == 0) loadProjectList();
}

void ProjectsPageController::applyProjectList(CatalogueSnapshot catalogue) {
    // Every completed reply replaces the catalogue; a search holding the
    // previous one keeps reading it until it lets it go.
    catalogue_ = std::move(catalogue);
    const ProjectCatalogue& c = *catalogue_;
    if (!c.succeeded) {
        // Nothing is said: the list stays hidden until a load succeeds.
        view_->refreshButton->setEnabled(true);
        enableSelectionControls();
        return;
    }
    QTreeWidget* list = view_->projectList;
    // A row is brought in step with its project: every cell that differs is
    // written (a renamed or repriced project shows its new texts), the
    // others are left alone. The catalogue lives as long as this fill.
    InPlaceRefill refill;
    refill.count = static_cast<int>(c.projects.size());
    // firstFill is true only until one fill has completed.
    refill.firstFill = !filled_;
    refill.updateRow = [catalogue = catalogue_, this](QTreeWidgetItem* row, int r) {
        const Project& p = catalogue->projects[static_cast<size_t>(r)];
        // The project id is kept as the row's value; saveProjectSelection reads it back to build
        // the saved id list.
        if (rowValue(row) != p.id) setRowValue(row, p.id);
        // Cells in column order: id, name, user price from the current fee rates, the platform
        // price, and the type. The platform price stays raw in column 3 so that showUserPrices can
        // recompute column 2 from it.
        setChangedTexts(row, {std::to_string(p.id), p.name, userPrice(p.price, session_.feeRates),
                              p.price, kProjectType});
        // Every row, changed or not: a reload drops the marks not saved. A
        // row appended empty has no check box until its state is set.
        const Qt::CheckState check = catalogue->isSelected(p.id) ? Qt::Checked : Qt::Unchecked;
        // The validity test makes a new row get a box even when it should stay unchecked, because
        // checkState on an unset role already reads Unchecked.
        if (!row->data(0, Qt::CheckStateRole).isValid() || row->checkState(0) != check)
            row->setCheckState(0, check);
    };
    // Runs once the whole list is refilled. It scrolls to the first row, copies autoSelect into
    // 新项目框, sets filled_, and only then shows the list and hides the wait bar, so listReady turns
    // true at the very end.
    fill_.refill(list, std::move(refill), [this, list, autoSelect = c.autoSelect] {
        if (list->topLevelItemCount() > 0) list->scrollToItem(list->topLevelItem(0));
        view_->newProjects->setChecked(autoSelect);
        filled_ = true;
        view_->refreshButton->setEnabled(true);
        list->show();
        waitBar_->hide();
        enableSelectionControls();
    });
}

// Recomputes column 2 from the platform price in column 3 with the current rates. It runs through
// prices_, a ListFill kept apart from fill_, and writes only cells whose text changes.
void ProjectsPageController::showUserPrices() {
    prices_.eachRow(view_->projectList, [this](QTreeWidgetItem* row) {
        const QString price = qtext(userPrice(stdtext(row->text(3)), session_.feeRates));
        if (row->text(2) != price) row->setText(2, price);
    });
}

void ProjectsPageController::findNextProject() {
    QTreeWidget* list = view_->projectList;
    // Each row is offered to the search as its id and name cells. cursor_ is kept across clicks
    // and passed on every search.
    const auto found = pb::findNextProject(
        cursor_, list->topLevelItemCount(),
        [list](int row) { return std::pair(cellText(list, row, 0), cellText(list, row, 1)); },
        stdtext(view_->keywordEdit->text()));
    if (found) {
        QTreeWidgetItem* row = list->topLevelItem(*found);
        list->setCurrentItem(row);
        list->scrollToItem(row);
    }
    // Focus goes to the list whether or not a row was found.
    list->setFocus();
}

void ProjectsPageController::toggleSelectAll(bool checked) {
    if (!listReady()) {
        // The box has already changed state when clicked is emitted, so it is set back. Example: a
        // click that checked it while loading leaves it unchecked.
        view_->selectAll->setChecked(!checked);
        return;
    }
    // The caption names the next action: once all rows are checked it offers 不选所有项目.
    view_->selectAll->setText(checked ? QStringLiteral("不选所有项目")
                                      : QStringLiteral("选择所有项目"));
    QTreeWidget* list = view_->projectList;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        list->topLevelItem(r)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void ProjectsPageController::saveProjectSelection() {
    // Also stops direct calls made while the disabled button would have prevented a click.
    if (!listReady() || saving_) return;
    QWidget* window = view_->window();
    BusyGuard guard(window, "itemSet");
    if (guard.refused()) return;
    std::vector<long long> ids;
    QTreeWidget* list = view_->projectList;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = list->topLevelItem(r);
        // A checked row without a stored value is sent as id 0.
        if (row->checkState(0) == Qt::Checked) ids.push_back(rowValue(row).value_or(0));
    }
    saving_ = true;
    enableSelectionControls();
    const std::string message =
        pb::saveProjectSelection(session_.api(), view_->newProjects->isChecked(), ids);
    // The save blocks; if the window went away meanwhile, nothing on the view is touched.
    if (guard.windowGone()) return;
    saving_ = false;
    // A load may have begun meanwhile: the button follows the list's state.
    enableSelectionControls();
    // The platform's reply text is shown as it came, with a warning icon, whatever the outcome.
    MessageBox::show(window, qtext(message), QStringLiteral("提示"), BoxIcon::Warning);
}

} // namespace pb::ui
