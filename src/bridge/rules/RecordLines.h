// The record files in which 叮叮摩卡, 酷卡 and 洗刷刷 keep the SMS of each
// port, one per line, and which lines one look at a file takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pb {

// "接收记录" (kind 1) or "总保存记录" (kinds 2 and 4), in the program's folder.
std::string recordFolder(int kind);
// The port's file in that folder: "COM" + r + "接收.txt" (kind 1) or
// "短信接收记录-COM" + r + ".txt" (kinds 2 and 4).
std::string recordFileName(int kind, int port);
// Fields a line must have; the SMS text is the field at that position and
// every field after it: 6 for kind 1, 4 for kinds 2 and 4.
int minimumFields(int kind);

// Line n (from 1) of the text split at CR LF, a trailing empty piece dropped;
// empty below 1 or past the last line.
std::string lineAt(std::string_view text, int n);
// The lines of a record text once its line breaks are trimmed: the pieces
// between CR LF, less a last one that is empty.
int recordLineCount(std::string_view text);

// The lines one look takes: first..last (from 1), none when first > last.
struct LookRange {
    int first = 1;
    int last = 0;
    bool empty() const { return first > last; }
};
// `position` is how many lines of the file were dealt with before; nothing
// when the port's file was never looked at. A first look takes at most the
// five newest lines; a later look takes every new line (a slow platform must
// not make SMS be skipped); a file that became shorter is taken from its
// first line on.
LookRange lookRange(int lineCount, std::optional<int> position);

// The SMS text of a record line: the fields from the minimum one on, joined
// again with ","; nothing when the line has fewer fields.
std::optional<std::string> smsTextOf(std::string_view line, int minimumFields);

} // namespace pb
