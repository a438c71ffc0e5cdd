// What one exchange with the platform gave: no usable reply (nothing came,
// or what came is not a JSON object), or a reply whose status says whether
// the platform accepted ("0") or refused (anything else, a missing status
// included). The service reads every reply through this one type: "send
// again" is for no usable reply only, never for a refusal.
#pragma once

#include "base/json/JsonDocument.h"

#include <string>
#include <string_view>

namespace pb {

// What the reply of one of the merchant's actions says: whether the platform
// accepted it (status "0") and its message, shown when it did not.
struct Verdict {
    bool succeeded = false;
    std::string message;

    static Verdict of(const JMap& reply);
};

class PlatformReply {
public:
    // No usable reply.
    PlatformReply() = default;
    // The reply text as it came (UTF-8); no usable reply unless it is a JSON object.
    static PlatformReply fromText(std::string_view text);
    static PlatformReply of(JMap document);

    bool answered() const { return answered_; }
    bool accepted() const { return answered_ && status() == "0"; }
    // Empty when no usable reply came, or the reply has no status.
    std::string status() const { return document_.GetString("status"); }
    std::string message() const { return document_.GetString("message"); }
    // The reply's members; an empty document when no usable reply came.
    const JMap& document() const { return document_; }

private:
    JMap document_;
    bool answered_ = false;
};

} // namespace pb
