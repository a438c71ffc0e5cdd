/*
 * Supplies the per-kind layout of the SMS record files (folder, file name and field count) and
 * what a reader of them needs. That covers the SMS text of a line and splitting into complete
 * lines, which leaves a partly written last line alone. It also covers a fingerprint of the file's
 * head and how many new lines a look takes, where lookStartOf's result is what newestLinesTaken
 * maps to a count.
 */
#include "bridge/rules/RecordLines.h"

#include "base/Text.h"

namespace pb {

std::string recordFolder(int kind) {
    return kind == 1 ? "接收记录" : "总保存记录";
}

std::string recordFileName(int kind, int port) {
    const std::string r = std::to_string(port);
    return kind == 1 ? "COM" + r + "接收.txt" : "短信接收记录-COM" + r + ".txt";
}

int minimumFields(int kind) {
    return kind == 1 ? 6 : 4;
}

std::optional<std::string> smsTextOf(std::string_view line, int minimum) {
    const std::vector<std::string> fields = splitText(line, ",");
    // e.g. minimum 4 and "a,b,c,hi,there": five fields, so the text is fields[3] "hi" plus
    // ",there", giving "hi,there"; commas inside the SMS survive because the later fields are
    // rejoined.
    if (minimum < 1 || static_cast<int>(fields.size()) < minimum) return std::nullopt;
    std::string text = fields[static_cast<size_t>(minimum - 1)];
    for (size_t i = static_cast<size_t>(minimum); i < fields.size(); ++i)
        text += "," + fields[i];
    return text;
}

LineSplit splitCompleteLines(std::string_view bytes, TextEncoding encoding) {
    LineSplit split;
    const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    const std::size_t unit = wide ? 2 : 1;
    // The code unit at i: its low byte is where an ASCII character shows.
    auto codeUnit = [&](std::size_t i) -> unsigned {
        if (!wide) return static_cast<unsigned char>(bytes[i]);
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return encoding == TextEncoding::Utf16Le ? a | (b << 8) : (a << 8) | b;
    };
    std::size_t begin = 0;
    // Stepping by whole code units keeps a UTF-16 line feed from matching a byte inside another
    // character; an odd trailing byte is never read.
    for (std::size_t i = 0; i + unit <= bytes.size(); i += unit) {
        if (codeUnit(i) != '\n') continue;
        std::size_t end = i;
        // The begin + unit check keeps a line feed at a line's start from looking back into the
        // previous line's bytes.
        if (end >= begin + unit && codeUnit(end - unit) == '\r') end -= unit;
        split.lines.push_back({begin, end, i + unit});
        begin = i + unit;
    }
    // Bytes after `complete` are an unfinished line, left for the next look.
    split.complete = begin;
    return split;
}

std::uint64_t fingerprint(std::string_view bytes) {
    // The FNV-1a 64-bit offset basis and prime.
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ULL;
    }
    return hash;
}

LookStart lookStartOf(const std::optional<RecordMark>& mark, bool intact, const std::string& number,
                      bool firstLookOfRun) {
    if (!mark || !intact) return LookStart::Fresh;
    // An empty stored number is unknown, so it never counts as a change of SIM.
    if (!mark->number.empty() && mark->number != number) return LookStart::OtherNumber;
    return firstLookOfRun ? LookStart::Resumed : LookStart::Continued;
}

std::optional<int> newestLinesTaken(LookStart start) {
    switch (start) {
    case LookStart::Fresh:
    case LookStart::OtherNumber:
        return kFirstLookLines;
    case LookStart::Resumed:
        return kResumeBacklog;
    case LookStart::Continued:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace pb
