// The record files in which 叮叮摩卡, 酷卡 and 洗刷刷 keep the SMS of each
// port, one per line, appended at the end: where they lie, how their lines
// end, the SMS text of a line, and where a look at a file starts and how
// many of its new lines it takes.
#pragma once

#include "base/TextEncoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// "接收记录" (kind 1) or "总保存记录" (kinds 2 and 4), in the program's folder.
std::string recordFolder(int kind);
// The port's file in that folder: "COM" + r + "接收.txt" (kind 1) or
// "短信接收记录-COM" + r + ".txt" (kinds 2 and 4).
std::string recordFileName(int kind, int port);
// Fields a line must have; the SMS text is the field at that position and
// every field after it: 6 for kind 1, 4 for kinds 2 and 4.
int minimumFields(int kind);

// The SMS text of a line (without its line end): the fields from the
// minimum one on, joined again with ","; nothing when the line has fewer
// fields (an empty line has one).
std::optional<std::string> smsTextOf(std::string_view line, int minimumFields);

// The complete lines of a piece of a record file. A line ends at a line feed,
// alone or after a carriage return (in UTF-16, at those code units); neither
// belongs to the line. What follows the last line end is a line still being
// written.
struct LineSplit {
    struct Line {
        std::size_t begin = 0; // the line's bytes are [begin, end)
        std::size_t end = 0;
        std::size_t next = 0; // where the next line begins
    };
    std::vector<Line> lines;
    std::size_t complete = 0; // where the last line end stops
};
LineSplit splitCompleteLines(std::string_view bytes, TextEncoding encoding);

inline constexpr std::size_t kMarkTailBytes = 16;
inline constexpr std::size_t kMarkHeadBytes = 256;
// FNV-1a, 64 bits: the fingerprint of a file's first bytes.
std::uint64_t fingerprint(std::string_view bytes);

// How far a port's record file has been dealt with, and for which SIM.
struct RecordMark {
    // Bytes dealt with, always at the end of a line. -1 for a position kept
    // as a count of lines (by an older client): `lines` then.
    std::int64_t offset = -1;
    std::int64_t lines = 0;
    // A hash of the file's first bytes (up to kMarkHeadBytes), and the last
    // bytes before `offset`: a file whose bytes there differ was rewritten
    // or replaced, not grown.
    std::int64_t headLength = 0;
    std::uint64_t headHash = 0;
    std::string tail;
    // The number the lines went up under; empty when not known.
    std::string number;
    // Decided once for the file, from complete lines.
    TextEncoding encoding = TextEncoding::Undecided;

    bool operator==(const RecordMark&) const = default;
};

// How a look at a port's file starts:
enum class LookStart {
    Fresh,       // no mark, or the file was cut, replaced or rewritten: the five newest lines
    Resumed,     // the same SIM's mark from an earlier run: the newest kResumeBacklog lines
    OtherNumber, // another SIM sits on the port now: the five newest lines after the mark
    Continued,   // a later look of this run: every new line
};
inline constexpr int kFirstLookLines = 5;
// A client closed for long must not flood the platform with codes hours old.
inline constexpr int kResumeBacklog = 30;

// `intact`: the mark exists and the file still holds its bytes before it.
LookStart lookStartOf(const std::optional<RecordMark>& mark, bool intact, const std::string& number,
                      bool firstLookOfRun);
// The newest lines a look of this start takes at most; nothing: all.
std::optional<int> newestLinesTaken(LookStart start);

} // namespace pb
