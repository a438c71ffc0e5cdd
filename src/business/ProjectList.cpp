/*
 * Reads the getAllItem reply into an immutable, shared catalogue of projects and selected ids. It
 * builds and sends the itemSet request that saves the merchant's choice. It also serves two
 * searches: a wrapping cursor search over the list page's rows, and a filter of the catalogue for
 * the create-docking dialog's box. The catalogue is passed around as a shared_ptr to a const
 * object, so a finished load replaces the pointer without touching a snapshot a search still
 * reads. The cursor belongs to the caller and is advanced in place.
 */
#include "business/ProjectList.h"

#include "business/CreateDocking.h"

#include <algorithm>

namespace pb {

namespace {

// Builds the path of member `suffix` in the i-th data element, counted from 1.
std::string element(int i, const char* suffix) {
    return "//data[" + std::to_string(i) + "]." + suffix;
}

// The dialog's test: both texts non-empty and the keyword a substring.
bool occursIn(std::string_view keyword, std::string_view text) {
    // Unlike the list page's search, an empty keyword matches nothing here.
    return !keyword.empty() && !text.empty() && text.find(keyword) != std::string_view::npos;
}

} // namespace

bool ProjectCatalogue::isSelected(long long id) const {
    // Selected ids are held as reply text, so the integer id is compared by its decimal text.
    return selectedIds.count(std::to_string(id)) > 0;
}

CatalogueSnapshot emptyCatalogue() {
    // A function-local static is built once. Every call returns the same snapshot.
    static const CatalogueSnapshot empty = std::make_shared<const ProjectCatalogue>();
    return empty;
}

JMap requestProjectList(const ApiContext& api) {
    JMap fields;
    fields.CreateByDatas({{"token", api.token}});
    return callFormApi(api, "getAllItem", fields);
}

ProjectCatalogue catalogueFrom(const JMap& reply) {
    ProjectCatalogue catalogue;
    catalogue.succeeded = replySucceeded(reply);
    // A failed reply gives an empty catalogue with autoSelect false.
    if (!catalogue.succeeded) return catalogue;
    const int selected = reply.Count("//selected");
    for (int i = 1; i <= selected; ++i)
        catalogue.selectedIds.insert(reply.GetString("//selected[" + std::to_string(i) + "].id"));
    const int count = reply.Count("//data");
    catalogue.projects.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        Project p;
        p.id = reply.GetInt(element(i, "id"));
        // The id is read twice: as an integer for row values and as text for the dialog's
        // substring search.
        p.idText = reply.GetString(element(i, "id"));
        p.name = reply.GetString(element(i, "name"));
        p.price = reply.GetString(element(i, "price"));
        catalogue.projects.push_back(std::move(p));
    }
    catalogue.autoSelect = reply.GetInt("autoSelect") == 1;
    return catalogue;
}

CatalogueSnapshot fetchProjectCatalogue(const ApiContext& api) {
    // Wrapping the result as const shared data lets a reader holding the previous snapshot keep it
    // alive while this one replaces it.
    return std::make_shared<const ProjectCatalogue>(catalogueFrom(requestProjectList(api)));
}

JMap projectSelectionFields(const std::string& token, bool autoSelect,
                            const std::vector<long long>& ids) {
    JList data;
    // The ids go into the list in the order given.
    for (long long id : ids)
        data.Appender(id);
    JMap fields;
    fields.CreateByDatas({{"token", token}, {"autoSelect", autoSelect ? 1 : 0}, {"data", data}});
    return fields;
}

std::string saveProjectSelection(const ApiContext& api, bool autoSelect,
                                 const std::vector<long long>& ids) {
    const JMap reply = callStructuredApi(api, "itemSet",
                                         projectSelectionFields(api.token, autoSelect, ids), false);
    return reply.GetString("message");
}

int growthStep(int projectCount) {
    // For example, 45 projects give a step of 2, and 10 projects give 0, which is raised to 1.
    return std::max(projectCount / 20, 1);
}

std::optional<int> findNextProject(ProjectSearchCursor& cursor, int rowCount,
                                   const RowTexts& rowTexts, std::string_view keyword) {
    // An empty keyword is found in every non-empty text.
    auto found = [keyword](const std::string& text) {
        return !text.empty() && text.find(keyword) != std::string::npos;
    };
    // The loop checks at most rowCount rows, so a keyword with no hit ends instead of cycling. A
    // rowCount of 0 leaves the cursor unchanged and returns nothing.
    for (int tries = 0; tries < rowCount; ++tries) {
        // The cursor moves before the check, so the last hit is checked last and a repeated search
        // moves on to the next hit. A cursor left past the end by a smaller reload wraps to row 0.
        if (++cursor.row >= rowCount) cursor.row = 0;
        const auto [idText, name] = rowTexts(cursor.row);
        if (found(idText) || found(name)) return cursor.row;
    }
    return std::nullopt;
}

std::optional<std::vector<ProjectChoice>> searchProjects(const ProjectCatalogue& catalogue,
                                                         std::string_view keyword) {
    if (keyword.empty()) return std::nullopt;
    // Slot 0 is kept for the summary line, which is filled in last.
    std::vector<ProjectChoice> items(1);
    auto add = [&items](const Project& p) {
        items.push_back({"[" + p.idText + "]" + p.name, p.id});
    };
    // A project whose id and name both contain a digit keyword is added twice and counted twice.
    if (digitsOf(keyword) == keyword)
        for (const Project& p : catalogue.projects)
            if (occursIn(keyword, p.idText)) add(p);
    for (const Project& p : catalogue.projects)
        if (occursIn(keyword, p.name)) add(p);
    // One is subtracted to leave out the summary slot: three hits give "共查询到3个符合项目".
    items[0].text = "共查询到" + std::to_string(items.size() - 1) + "个符合项目";
    return items;
}

} // namespace pb
