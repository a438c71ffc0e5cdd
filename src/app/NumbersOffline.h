// Taking the merchant's numbers offline. A stop does it with
// downloadAllMobile; a run that could not (the platform unreachable at the
// stop, or the program killed while the service ran) leaves a note in the
// settings folder, and the next login of the same account takes those
// numbers offline before anything else.
#pragma once

#include "base/json/JsonDocument.h"
#include "net/ApiEnvelope.h"

#include <string>
#include <vector>

namespace pb {

// One downloadAllMobile exchange (token, machineToken), waiting
// `timeoutSeconds` at most (0: 30 seconds).
PlatformReply sendDownloadAllMobile(const ApiContext& api, int timeoutSeconds = 0,
                                    const KeepTrying& keepGoing = {});

struct NumbersLeftOnline {
    std::string userName;
    std::string machineToken; // the run that announced them
};

// The notes in the settings folder ("NumbersOnline.json").
std::vector<NumbersLeftOnline> numbersLeftOnline();
// A service of this run starts: its numbers are about to go online.
bool rememberNumbersOnline(const std::string& userName, const std::string& machineToken);
// The run's numbers went offline.
bool forgetNumbersOnline(const std::string& machineToken);

// After a login: downloadAllMobile for every note of the account (the new
// token, the old run's machineToken); a note is forgotten once the platform
// accepted it (status "0"), and kept for the next login otherwise. Returns
// how many notes were taken care of.
int takeLeftNumbersOffline(const ApiContext& api, const std::string& userName);

} // namespace pb
