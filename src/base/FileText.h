// Whole files in and out. A write goes to a temporary file beside the target,
// is flushed to the disk and then renamed over it, so a reader finds either
// the old content or the new, never a part of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pb {

// Nothing when the file cannot be read (missing included).
std::optional<std::string> readWholeFile(const std::string& path);
bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace pb
