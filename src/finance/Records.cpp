/*
 * Builds the getRecord request fields and turns the reply's data list into numbered rows of texts.
 * The income and withdrawal pages share both. A caller chooses the record type and the members to
 * read; recordRows reads the members in that order for each element.
 */
#include "finance/Records.h"

namespace pb {

JMap recordQueryFields(const std::string& token, const std::string& type,
                       const std::string& beginDate, const std::string& endDate) {
    JMap fields;
    fields.CreateByDatas({{"token", token}, {"type", type}});
    // If only one date is given, neither is sent.
    if (!beginDate.empty() && !endDate.empty()) {
        fields.Setter("beginDate", beginDate);
        fields.Setter("endDate", endDate);
    }
    return fields;
}

JMap queryRecords(const ApiContext& api, const std::string& type, const std::string& beginDate,
                  const std::string& endDate) {
    return callFormApi(api, "getRecord", recordQueryFields(api.token, type, beginDate, endDate));
}

std::vector<std::vector<std::string>> recordRows(const JMap& reply,
                                                 const std::vector<const char*>& members) {
    std::vector<std::vector<std::string>> rows;
    const int count = reply.Count("//data");
    rows.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        // The reply's elements are addressed from 1, matching the row number put in column 0.
        const std::string prefix = "//data[" + std::to_string(i) + "].";
        std::vector<std::string> row{std::to_string(i)};
        for (const char* member : members)
            row.push_back(reply.GetString(prefix + member));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace pb
