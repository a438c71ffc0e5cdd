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
    : QObject(view), session_(session), view_(view), waitBar_(waitBar), load_(this) {
    connect(view->refreshButton, &QPushButton::clicked, this,
            &ProjectsPageController::loadProjectList);
    connect(view->searchButton, &QPushButton::clicked, this,
            &ProjectsPageController::findNextProject);
    connect(view->selectAll, &QCheckBox::clicked, this, &ProjectsPageController::toggleSelectAll);
    connect(view->saveButton, &QPushButton::clicked, this,
            &ProjectsPageController::saveProjectSelection);
}

void ProjectsPageController::loadProjectList() {
    const ApiContext api = session_.api();
    load_.start(
        [this] {
            runWaitBar(waitBar_);
            view_->projectList->hide();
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
        return;
    }
    QTreeWidget* list = view_->projectList;
    const FeeRates rates = session_.feeRates;
    InPlaceRefill refill;
    refill.count = static_cast<int>(c.projects.size());
    refill.firstFill = !filled_;
    refill.valueOf = [&c](int r) { return c.projects[static_cast<size_t>(r)].id; };
    refill.writeRow = [&c, &rates](QTreeWidgetItem* row, int r) {
        const Project& p = c.projects[static_cast<size_t>(r)];
        setRowTexts(row,
                    {std::to_string(p.id), p.name,
                     formatUserPrice(p.price, PriceKind::Project, rates), p.price, "接收验证码"});
    };
    refill.everyRow = [&c](QTreeWidgetItem* row, int r) {
        const bool selected = c.isSelected(c.projects[static_cast<size_t>(r)].id);
        row->setCheckState(0, selected ? Qt::Checked : Qt::Unchecked);
    };
    refillByValue(list, refill);
    if (list->topLevelItemCount() > 0) list->scrollToItem(list->topLevelItem(0));
    view_->newProjects->setChecked(c.autoSelect);
    filled_ = true;
    view_->refreshButton->setEnabled(true);
    list->show();
    waitBar_->hide();
}

void ProjectsPageController::findNextProject() {
    QTreeWidget* list = view_->projectList;
    const auto found = pb::findNextProject(
        cursor_, list->topLevelItemCount(),
        [list](int row) { return std::pair(cellText(list, row, 0), cellText(list, row, 1)); },
        stdtext(view_->keywordEdit->text()));
    if (found) {
        QTreeWidgetItem* row = list->topLevelItem(*found);
        list->setCurrentItem(row);
        list->scrollToItem(row);
    }
    list->setFocus();
}

void ProjectsPageController::toggleSelectAll(bool checked) {
    view_->selectAll->setText(checked ? QStringLiteral("不选所有项目")
                                      : QStringLiteral("选择所有项目"));
    QTreeWidget* list = view_->projectList;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        list->topLevelItem(r)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void ProjectsPageController::saveProjectSelection() {
    QWidget* window = view_->window();
    BusyGuard guard(window, "itemSet", view_->saveButton);
    if (guard.refused()) return;
    std::vector<long long> ids;
    QTreeWidget* list = view_->projectList;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = list->topLevelItem(r);
        if (row->checkState(0) == Qt::Checked) ids.push_back(rowValue(row).value_or(0));
    }
    const std::string message =
        pb::saveProjectSelection(session_.api(), view_->newProjects->isChecked(), ids);
    if (guard.windowGone()) return;
    MessageBox::show(window, qtext(message), QStringLiteral("提示"), BoxIcon::Warning);
}

} // namespace pb::ui
