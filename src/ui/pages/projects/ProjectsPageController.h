// Page 项目管理's behaviour: the project list loaded in the background and
// refilled in place a slice at a time, the search, check-all and saving the
// selection. It keeps the last project list reply as a shared immutable
// catalogue, which the create-docking dialog searches.
#pragma once

#include "business/ProjectList.h"
#include "ui/kit/ListFill.h"
#include "ui/kit/ListLoad.h"

#include <QObject>

class QProgressBar;

namespace pb {
struct Session;
}

namespace pb::ui {

class ProjectsPageView;

class ProjectsPageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view; `waitBar` is the main window's 等待框.
    ProjectsPageController(Session& session, ProjectsPageView* view, QProgressBar* waitBar);

    // 刷新项目按钮: fetches the list on a worker and refills it. Asked again
    // while a load runs, it joins that load.
    void loadProjectList();
    // The first visit of the page: loads when the list has no rows.
    void loadIfEmpty();
    void findNextProject(); // 搜索按钮
    // 新项目框1, after the click, and 确定设置按钮: both act only while a
    // loaded list is shown (before, an empty choice would replace the
    // merchant's choice on the platform), and are disabled otherwise.
    void toggleSelectAll(bool checked);
    void saveProjectSelection();
    // The fee rates have come or changed: every user price is written anew.
    void showUserPrices();

    // The last completed reply, successful or not; empty before the first.
    CatalogueSnapshot catalogue() const { return catalogue_; }
    bool listFilled() const { return filled_; }
    bool loading() const { return load_.running() || fill_.running(); }

private:
    void applyProjectList(CatalogueSnapshot catalogue);
    // Whether the list shows what a load brought, complete.
    bool listReady() const;
    void enableSelectionControls();

    Session& session_;
    ProjectsPageView* view_;
    QProgressBar* waitBar_;
    ListLoad load_;
    ListFill fill_;
    ListFill prices_;
    CatalogueSnapshot catalogue_ = emptyCatalogue();
    bool filled_ = false;
    bool saving_ = false;
    ProjectSearchCursor cursor_;
};

} // namespace pb::ui
