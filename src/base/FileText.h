// Whole files in and out. A write goes to a temporary file beside the target,
// is flushed to the disk and then renamed over it, so a reader finds either
// the old content or the new, never a part of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

// Nothing when the file cannot be read (missing included).
std::optional<std::string> readWholeFile(const std::string& path);
// The file's size; nothing when it does not exist.
std::optional<std::int64_t> fileSize(const std::string& path);
// Up to `length` bytes from `from` on (fewer at the file's end); nothing when
// the file cannot be read.
std::optional<std::string> readFileRange(const std::string& path, std::int64_t from,
                                         std::int64_t length);
bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace pb
