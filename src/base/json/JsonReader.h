// Strict JSON text to a document whose objects keep their keys in order.
#pragma once

#include "base/json/JsonText.h"

#include <string_view>

namespace pb {

// The same document as Json::parse makes (a repeated key keeps the place of
// its first appearance and the value of its last), in time that grows with
// the text: the library's ordered objects look a key up member by member, so
// an object of many keys would take time that grows with their square.
// False for malformed text; `out` is left as it was then.
bool readJson(std::string_view text, Json& out);

} // namespace pb
