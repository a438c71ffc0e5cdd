#include "bridge/RecordLook.h"

#include "base/FileText.h"

#include <algorithm>

namespace pb {

namespace {

constexpr std::int64_t kFirstWindow = 64 * 1024;
constexpr std::int64_t kScanChunk = 1024 * 1024;

// The file's first bytes: its byte-order mark, and what a mark compares.
std::string headOf(const std::string& path) {
    return readFileRange(path, 0, kMarkHeadBytes).value_or(std::string());
}

// An older client's position counts lines: the offset after that many line
// ends, found once; nothing when the file has fewer lines (it was cut).
std::optional<std::int64_t> offsetAfterLines(const std::string& path, std::int64_t lines,
                                             std::int64_t size, TextEncoding encoding) {
    std::int64_t at = static_cast<std::int64_t>(byteOrderMarkLength(encoding));
    while (lines > 0 && at < size) {
        const auto chunk = readFileRange(path, at, std::min(kScanChunk, size - at));
        if (!chunk || chunk->empty()) return std::nullopt;
        const LineSplit split = splitCompleteLines(*chunk, encoding);
        if (static_cast<std::int64_t>(split.lines.size()) >= lines)
            return at + static_cast<std::int64_t>(split.lines[static_cast<size_t>(lines - 1)].next);
        lines -= static_cast<std::int64_t>(split.lines.size());
        if (split.complete == 0) return std::nullopt; // a line longer than a chunk: give up
        at += static_cast<std::int64_t>(split.complete);
    }
    return lines == 0 ? std::optional<std::int64_t>(at) : std::nullopt;
}

// The mark resolved against the file as it is: its offset known, and
// whether the file still holds the bytes before it.
bool resolveMark(const std::string& path, const std::string& head, std::int64_t size,
                 RecordMark& mark) {
    if (mark.offset < 0) {
        const TextEncoding encoding = mark.encoding != TextEncoding::Undecided
                                          ? mark.encoding
                                          : encodingOfByteOrderMark(head);
        const auto offset = offsetAfterLines(path, mark.lines, size, encoding);
        if (!offset) return false;
        mark.offset = *offset;
        const std::int64_t from = std::max<std::int64_t>(0, mark.offset - kMarkTailBytes);
        const auto tail = readFileRange(path, from, mark.offset - from);
        if (!tail) return false;
        mark.tail = *tail;
        return true;
    }
    if (mark.offset > size) return false;
    if (static_cast<std::int64_t>(head.size()) < mark.headLength ||
        fingerprint(std::string_view(head).substr(0, static_cast<size_t>(mark.headLength))) !=
            mark.headHash)
        return false;
    const std::int64_t tailFrom = mark.offset - static_cast<std::int64_t>(mark.tail.size());
    if (tailFrom < 0) return false;
    const auto tail = readFileRange(path, tailFrom, static_cast<std::int64_t>(mark.tail.size()));
    return tail && *tail == mark.tail;
}

} // namespace

std::optional<RecordLook> lookAtRecordFile(const std::string& path,
                                           const std::optional<RecordMark>& mark,
                                           const std::string& number, bool firstLookOfRun,
                                           bool takeUnfinished) {
    const auto size = fileSize(path);
    if (!size) return std::nullopt;
    const std::string head = headOf(path);
    RecordMark known = mark.value_or(RecordMark{});
    const bool intact = mark && resolveMark(path, head, *size, known);
    RecordLook look;
    look.size = *size;
    look.start = lookStartOf(mark, intact, number, firstLookOfRun);

    TextEncoding encoding = intact ? known.encoding : TextEncoding::Undecided;
    std::int64_t base = intact ? known.offset : 0;
    const TextEncoding marked = encodingOfByteOrderMark(head);
    if (marked != TextEncoding::Undecided) {
        encoding = marked;
        base = std::max(base, static_cast<std::int64_t>(byteOrderMarkLength(marked)));
    }
    const std::int64_t bom = static_cast<std::int64_t>(byteOrderMarkLength(marked));
    const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;

    // Read from the end, window by window, until the window holds the lines
    // the look may take (the first line of a window that does not start at
    // the base may have begun before it, and is not one of them).
    const std::optional<int> limit = newestLinesTaken(look.start);
    std::int64_t window = limit ? kFirstWindow : *size - base;
    std::string bytes;
    std::int64_t from = base;
    std::int64_t prefixFrom = base;
    LineSplit split;
    std::size_t firstLine = 0;
    for (;;) {
        from = std::max(base, *size - window);
        if (wide && (from - bom) % 2 != 0) ++from;
        prefixFrom = std::max<std::int64_t>(0, from - static_cast<std::int64_t>(kMarkTailBytes));
        const auto read = readFileRange(path, prefixFrom, *size - prefixFrom);
        if (!read) return std::nullopt;
        bytes = *read;
        const std::string_view piece = std::string_view(bytes).substr(
            static_cast<size_t>(std::min<std::int64_t>(from - prefixFrom, bytes.size())));
        split = splitCompleteLines(piece, encoding);
        firstLine = from > base ? 1 : 0;
        const std::size_t whole =
            split.lines.size() > firstLine ? split.lines.size() - firstLine : 0;
        if (!limit || from == base || static_cast<int>(whole) > *limit) break;
        window *= 4;
    }
    const std::string_view piece = std::string_view(bytes).substr(
        static_cast<size_t>(std::min<std::int64_t>(from - prefixFrom, bytes.size())));
    const std::int64_t pieceAt = from;

    // The encoding, decided once for the file, from complete lines only.
    const std::size_t decideFrom = firstLine && !split.lines.empty() ? split.lines.front().next : 0;
    if (encoding == TextEncoding::Undecided && split.complete > decideFrom)
        encoding = detectLineEncoding(piece.substr(decideFrom, split.complete - decideFrom));

    std::vector<LineSplit::Line> lines(
        split.lines.begin() + static_cast<long>(std::min(firstLine, split.lines.size())),
        split.lines.end());
    if (split.complete < piece.size()) {
        if (takeUnfinished)
            lines.push_back({split.complete, piece.size(), piece.size()});
        else
            look.holding = true;
    }
    // A line's mark: its end, with the bytes before it.
    auto markAt = [&](std::int64_t offset) {
        RecordMark m;
        m.offset = offset;
        const std::int64_t tailFrom =
            std::max(prefixFrom, offset - static_cast<std::int64_t>(kMarkTailBytes));
        m.tail = bytes.substr(static_cast<size_t>(tailFrom - prefixFrom),
                              static_cast<size_t>(offset - tailFrom));
        m.headLength = std::min<std::int64_t>(offset, static_cast<std::int64_t>(head.size()));
        m.headHash =
            fingerprint(std::string_view(head).substr(0, static_cast<size_t>(m.headLength)));
        m.number = number;
        m.encoding = encoding;
        return m;
    };
    std::size_t first = 0;
    if (limit && static_cast<int>(lines.size()) > *limit) {
        first = lines.size() - static_cast<size_t>(*limit);
        look.skipped = static_cast<int>(first);
    }
    // Before the first taken line; with none, where the read began (the base:
    // a window that does not start there always holds lines).
    look.markBefore = markAt(
        first < lines.size() ? pieceAt + static_cast<std::int64_t>(lines[first].begin) : pieceAt);
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view raw = piece.substr(lines[i].begin, lines[i].end - lines[i].begin);
        std::string text = decodeAs(raw, encoding);
        // A line that never got its line break may still end in a carriage return.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        look.lines.push_back(
            {std::move(text), markAt(pieceAt + static_cast<std::int64_t>(lines[i].next))});
    }
    return look;
}

} // namespace pb
