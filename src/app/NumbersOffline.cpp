/*
 * Keeps a JSON list of runs whose numbers may still be online, and replays downloadAllMobile for
 * them. rememberNumbersOnline and forgetNumbersOnline each read the whole list, change it and
 * write it back whole, so the file is the only shared state. takeLeftNumbersOffline walks the list
 * and sends the request with the new login's token and each old run's machineToken. It forgets a
 * note only after the platform accepted the request.
 */
#include "app/NumbersOffline.h"

#include "app/Credentials.h"
#include "base/FileText.h"
#include "base/json/JsonText.h"

#include <algorithm>

namespace pb {

namespace {

std::string notesPath() {
    return settingsDirectory() + "/NumbersOnline.json";
}

// Every change replaces the whole file through writeFileAtomically; there is no partial update of
// single notes.
bool writeNotes(const std::vector<NumbersLeftOnline>& notes) {
    if (!ensureSettingsDirectory()) return false;
    Json list = Json::array();
    for (const NumbersLeftOnline& n : notes)
        list.push_back({{"userName", n.userName}, {"machineToken", n.machineToken}});
    return writeFileAtomically(notesPath(), dumpCompact(list));
}

} // namespace

PlatformReply sendDownloadAllMobile(const ApiContext& api, int timeoutSeconds,
                                    const KeepTrying& keepGoing) {
    JMap fields;
    fields.CreateByDatas({{"token", api.token}, {"machineToken", api.machineToken}});
    return callFormApiReply(api, "downloadAllMobile", fields, timeoutSeconds, keepGoing);
}

std::vector<NumbersLeftOnline> numbersLeftOnline() {
    std::vector<NumbersLeftOnline> notes;
    const auto text = readWholeFile(notesPath());
    Json list;
    // A missing, unparsable or non-array file reads as no notes, so the next rememberNumbersOnline
    // writes a fresh list over it.
    if (!text || !parseJsonText(*text, list, false) || !list.is_array()) return notes;
    for (const Json& n : list) {
        if (!n.is_object()) continue;
        NumbersLeftOnline note{n.value("userName", ""), n.value("machineToken", "")};
        // Entries without a machineToken are dropped, since both forgetting and the offline
        // request key on it; an empty userName is kept.
        if (!note.machineToken.empty()) notes.push_back(std::move(note));
    }
    return notes;
}

bool rememberNumbersOnline(const std::string& userName, const std::string& machineToken) {
    std::vector<NumbersLeftOnline> notes = numbersLeftOnline();
    // One note per machineToken: remembering the same run twice writes nothing and reports
    // success.
    for (const NumbersLeftOnline& n : notes)
        if (n.machineToken == machineToken) return true;
    notes.push_back({userName, machineToken});
    return writeNotes(notes);
}

bool forgetNumbersOnline(const std::string& machineToken) {
    std::vector<NumbersLeftOnline> notes = numbersLeftOnline();
    const size_t before = notes.size();
    std::erase_if(notes,
                  [&](const NumbersLeftOnline& n) { return n.machineToken == machineToken; });
    // When nothing matched, the file is left untouched and the call reports success.
    return notes.size() == before || writeNotes(notes);
}

int takeLeftNumbersOffline(const ApiContext& api, const std::string& userName) {
    int done = 0;
    for (const NumbersLeftOnline& note : numbersLeftOnline()) {
        // Only notes of this account from other runs are replayed; the current run's own note is
        // skipped.
        if (note.userName != userName || note.machineToken == api.machineToken) continue;
        ApiContext old = api;
        old.machineToken = note.machineToken;
        if (!sendDownloadAllMobile(old).accepted()) continue;
        forgetNumbersOnline(note.machineToken);
        ++done;
    }
    return done;
}

} // namespace pb
