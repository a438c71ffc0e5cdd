// The platform's project list and the merchant's choice of projects: the
// reply as a catalogue, the selection sent back, the search cursor of the
// list page and the project search of the create-docking dialog.
#pragma once

#include "net/ApiEnvelope.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct Project {
    long long id = 0;   // "id" read as integer: the row's value and column 0
    std::string idText; // "id" read as text: what the dialog's search matches
    std::string name;
    std::string price; // the merchant price, the reply's text unchanged
};

// One getAllItem reply, read once. Handed around as a shared immutable
// snapshot, so that a search may go on reading one while a newer load
// replaces it.
struct ProjectCatalogue {
    bool succeeded = false;
    std::vector<Project> projects;
    std::set<std::string> selectedIds; // "selected[].id" as text
    bool autoSelect = false;           // "autoSelect" read as integer is 1

    bool isSelected(long long id) const;
};
using CatalogueSnapshot = std::shared_ptr<const ProjectCatalogue>;

// What the dialog searches before any load: an empty, failed catalogue.
CatalogueSnapshot emptyCatalogue();

// getAllItem with the token.
JMap requestProjectList(const ApiContext& api);
ProjectCatalogue catalogueFrom(const JMap& reply);
// Both on the calling (worker) thread.
CatalogueSnapshot fetchProjectCatalogue(const ApiContext& api);

// The itemSet request: token, autoSelect (0 or 1) and the checked ids as a
// list, in that order.
JMap projectSelectionFields(const std::string& token, bool autoSelect,
                            const std::vector<long long>& ids);
// Sends itemSet once (structured) and returns the reply's message, whatever
// the status (empty when no reply came).
std::string saveProjectSelection(const ApiContext& api, bool autoSelect,
                                 const std::vector<long long>& ids);

// How much the project list grows per step while it is filled the first
// time: a twentieth of the projects, at least one.
int growthStep(int projectCount);

// The list page's search: the row of the last hit, 0 at start; it survives
// clicks and reloads.
struct ProjectSearchCursor {
    int row = 0;
};

// Steps the cursor through at most rowCount rows, wrapping after the last,
// and stops at the first row whose id text (column 0) or name (column 1)
// contains the keyword (case-sensitive; an empty keyword is found in every
// non-empty text). The row found, or nothing.
using RowTexts = std::function<std::pair<std::string, std::string>(int row)>;
std::optional<int> findNextProject(ProjectSearchCursor& cursor, int rowCount,
                                   const RowTexts& rowTexts, std::string_view keyword);

// One item of the dialog's project box: its text and its value.
struct ProjectChoice {
    std::string text;
    long long value = 0;
};

// The dialog's search: nothing for an empty keyword (the box stays as it
// is); otherwise the summary line "共查询到N个符合项目" (value 0), then, for a
// keyword of ASCII digits only, the projects whose id text contains it, then
// the projects whose name contains it, each as "[id]name" with the id.
std::optional<std::vector<ProjectChoice>> searchProjects(const ProjectCatalogue& catalogue,
                                                         std::string_view keyword);

} // namespace pb
