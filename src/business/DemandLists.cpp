/*
 * Fetches the two demand lists with a form of token and machineToken, and turns each reply into
 * rows of strings. fetchDemand sends the request, and demandListFrom reads the verdict and then
 * each data element.
 */
#include "business/DemandLists.h"

namespace pb {

namespace {

DemandList fetchDemand(const ApiContext& api, const char* action,
                       const std::vector<const char*>& fields) {
    JMap request;
    request.CreateByDatas({{"token", api.token}, {"machineToken", api.machineToken}});
    return demandListFrom(callFormApi(api, action, request), fields);
}

} // namespace

DemandList demandListFrom(const JMap& reply, const std::vector<const char*>& fields) {
    DemandList list;
    static_cast<Verdict&>(list) = Verdict::of(reply);
    // A failed reply keeps its verdict and has no rows.
    if (!list.succeeded) return list;
    const int count = reply.Count("//data");
    list.rows.reserve(static_cast<size_t>(count));
    // Elements are addressed from 1, as in "//data[1].name", so row i's first cell is i as text.
    for (int i = 1; i <= count; ++i) {
        std::vector<std::string> row{std::to_string(i)};
        for (const char* field : fields)
            row.push_back(reply.GetString("//data[" + std::to_string(i) + "]." + field));
        list.rows.push_back(std::move(row));
    }
    return list;
}

DemandList fetchHotProjects(const ApiContext& api) {
    return fetchDemand(api, "getHotItem", {"id", "name", "percent", "created", "selected"});
}

DemandList fetchDockingRequests(const ApiContext& api) {
    return fetchDemand(api, "getRegisterCode",
                       {"itemId", "itemName", "times", "price", "date", "created"});
}

} // namespace pb
