#include "bridge/IntakePositions.h"

#include "base/FileText.h"
#include "base/Hex.h"
#include "base/Number.h"
#include "base/json/JsonText.h"

#include <cstdio>
#include <limits>

namespace pb {

namespace {

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "utf-8";
    case TextEncoding::Gbk:
        return "gbk";
    case TextEncoding::Utf16Le:
        return "utf-16le";
    case TextEncoding::Utf16Be:
        return "utf-16be";
    default:
        return "";
    }
}

TextEncoding encodingNamed(const std::string& name) {
    for (TextEncoding e :
         {TextEncoding::Utf8, TextEncoding::Gbk, TextEncoding::Utf16Le, TextEncoding::Utf16Be})
        if (name == encodingName(e)) return e;
    return TextEncoding::Undecided;
}

// A count or offset as stored: a non-negative 64-bit integer, nothing else.
std::optional<std::int64_t> storedCount(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<RecordMark> markFrom(const Json& value) {
    RecordMark mark;
    // An older client kept the count of lines dealt with.
    if (const auto lines = storedCount(value)) {
        mark.lines = *lines;
        return mark;
    }
    if (!value.is_object()) return std::nullopt;
    const auto offset = value.contains("offset") ? storedCount(value["offset"]) : std::nullopt;
    if (!offset) return std::nullopt;
    mark.offset = *offset;
    const std::string tail = value.value("tail", "");
    if (!isHex(tail) || tail.size() > 2 * kMarkTailBytes ||
        static_cast<std::int64_t>(tail.size() / 2) > mark.offset)
        return std::nullopt;
    mark.tail = fromHex(tail);
    const auto headLength = value.contains("headLength") ? storedCount(value["headLength"])
                                                         : std::optional<std::int64_t>(0);
    const std::string headHash = value.value("headHash", "");
    if (!headLength || *headLength > static_cast<std::int64_t>(kMarkHeadBytes) ||
        *headLength > mark.offset || headHash.size() > 16 || !isHex(headHash))
        return std::nullopt;
    mark.headLength = *headLength;
    mark.headHash = headHash.empty() ? 0 : std::stoull(headHash, nullptr, 16);
    mark.number = value.value("number", "");
    mark.encoding = encodingNamed(value.value("encoding", ""));
    return mark;
}

Json jsonOf(const RecordMark& mark) {
    if (mark.offset < 0) return mark.lines;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(mark.headHash));
    return {{"offset", mark.offset}, {"headLength", mark.headLength},
            {"headHash", hash},      {"tail", toHex(mark.tail)},
            {"number", mark.number}, {"encoding", encodingName(mark.encoding)}};
}

} // namespace

IntakePositions::IntakePositions(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    const auto text = readWholeFile(path_);
    Json doc;
    if (!text || !parseJsonText(*text, doc, false) || !doc.is_object()) return;
    for (auto dir = doc.begin(); dir != doc.end(); ++dir) {
        if (!dir->is_object()) continue;
        for (auto port = dir->begin(); port != dir->end(); ++port) {
            long long number = 0;
            if (!parseInteger(port.key(), number) || number < 1 || number > 4096) continue;
            if (auto mark = markFrom(*port)) marks_[{dir.key(), static_cast<int>(number)}] = *mark;
        }
    }
}

std::optional<RecordMark> IntakePositions::mark(const std::string& directory, int port) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = marks_.find({directory, port});
    if (it == marks_.end()) return std::nullopt;
    return it->second;
}

bool IntakePositions::setMark(const std::string& directory, int port, const RecordMark& mark) {
    long long change = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto [it, added] = marks_.try_emplace({directory, port}, mark);
        if (!added && it->second == mark) return lastSaveOk_;
        it->second = mark;
        change = ++changes_;
    }
    return saveUpTo(change);
}

// Returns once the file holds this change. Writers take turns; a writer
// writes every change made so far, so those waiting behind it for changes it
// covered need not write again: one write serves a burst of ports.
bool IntakePositions::saveUpTo(long long change) {
    if (path_.empty()) return true;
    std::lock_guard<std::mutex> writer(saveLock_);
    if (savedChange_ >= change) return lastSaveOk_;
    Json doc = Json::object();
    long long covered = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& [key, mark] : marks_)
            doc[key.first][std::to_string(key.second)] = jsonOf(mark);
        covered = changes_;
    }
    lastSaveOk_ = writeFileAtomically(path_, dumpCompact(doc));
    savedChange_ = covered;
    return lastSaveOk_;
}

} // namespace pb
