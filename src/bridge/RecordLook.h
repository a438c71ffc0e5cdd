// One look at a port's record file: only what was added since the port's
// mark is read, from where the last look ended. A file that is shorter than
// the mark, or whose bytes before it changed (cut, rotated, replaced), is
// read again from its start as a first look. A first look, and one bounded
// by the backlog of a resumed run, reads the file from its end, window by
// window, so its memory is bounded by the lines it takes, not by the file.
#pragma once

#include "bridge/rules/RecordLines.h"

#include <optional>
#include <string>
#include <vector>

namespace pb {

struct RecordLook {
    struct Line {
        std::string text; // decoded, without its line end; empty lines too
        RecordMark markAfter;
    };
    LookStart start = LookStart::Fresh;
    // Where the mark stands before the first taken line (the lines a limit
    // passed over lie behind it).
    RecordMark markBefore;
    std::vector<Line> lines;
    int skipped = 0;       // older lines a limit passed over
    bool holding = false;  // a last line without its line break waits
    std::int64_t size = 0; // the file's size as read
};

// Nothing when the file does not exist or cannot be read. `takeUnfinished`:
// a last line without its line break is taken as it stands (the file stayed
// unchanged long enough).
std::optional<RecordLook> lookAtRecordFile(const std::string& path,
                                           const std::optional<RecordMark>& mark,
                                           const std::string& number, bool firstLookOfRun,
                                           bool takeUnfinished);

} // namespace pb
