/*
 * Reads and writes one key of a private-profile file by splitting it into raw lines with their
 * breaks and decoding each line only to match headers and keys, case-insensitively. A read returns
 * the first matching key. A write replaces that line's bytes or inserts a new line in the first
 * matching section, appending the section when there is none, and saves the whole file through
 * QSaveFile.
 */
#include "base/IniFile.h"

#include "base/Gbk.h"
#include "base/Text.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace pb {

namespace {

// A line of the file as its bytes, with the line break it ended with (none
// for a last line without one). Lines are compared and read as text, but
// only the written one is made anew: GBK cannot write back GB18030's
// four-byte characters or a stray byte, and another line must not change.
struct Line {
    std::string bytes;
    std::string end;
    std::string text() const { return decodeGbk(bytes); }
};

std::vector<Line> readLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A missing or unreadable file gives no lines: a read finds nothing and a write starts a new
    // file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = file.readAll();
    const std::string_view bytes(all.constData(), static_cast<size_t>(all.size()));
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        // A CR right before the LF goes into the line's end, so "a=1\r\n" gives bytes "a=1" and
        // end "\r\n", while a bare LF line keeps "\n".
        const size_t feed = bytes.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(start)), {}});
            break;
        }
        const size_t stop = feed > start && bytes[feed - 1] == '\r' ? feed - 1 : feed;
        lines.push_back({std::string(bytes.substr(start, stop - start)),
                         std::string(bytes.substr(stop, feed + 1 - stop))});
        start = feed + 1;
    }
    return lines;
}

std::string trimBoth(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    // A trailing CR is trimmed as well, so a stray one at a line's end does not reach a key or
    // value.
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool isSectionLine(const std::string& line, std::string* name) {
    std::string t = trimBoth(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    if (name) *name = trimBoth(t.substr(1, t.size() - 2));
    return true;
}

bool keyOf(const std::string& line, std::string& key, std::string& value) {
    // Splits at the first '=', so "url=a=b" has key "url" and value "a=b"; a line without '=' is
    // no key.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = trimBoth(line.substr(0, eq));
    value = trimBoth(line.substr(eq + 1));
    return true;
}

} // namespace

std::string IniFile::read(const std::string& section, const std::string& key,
                          size_t bufferSize) const {
    std::string current;
    bool inSection = false;
    for (const Line& raw : readLines(path_)) {
        const std::string line = raw.text();
        if (isSectionLine(line, &current)) {
            // Each header sets inSection anew, so keys of a matching section that appears again
            // later are found too.
            inSection = toLowerAscii(current) == toLowerAscii(section);
            continue;
        }
        std::string k, v;
        if (inSection && keyOf(line, k, v) && toLowerAscii(k) == toLowerAscii(key)) {
            // bufferSize 4 turns "abcdef" into "abc"; 0 cuts nothing.
            if (bufferSize > 0 && v.size() > bufferSize - 1) v.resize(bufferSize - 1);
            return v;
        }
    }
    return {};
}

bool IniFile::write(const std::string& section, const std::string& key, const std::string& value) {
    std::vector<Line> lines = readLines(path_);
    const Line written{encodeGbk(key + "=" + value), "\r\n"};
    std::string current;
    bool inSection = false;
    bool sectionSeen = false;
    bool done = false;
    size_t insertAt = lines.size();
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        const std::string line = lines[i].text();
        if (isSectionLine(line, &current)) {
            // The first matching section ends at the next header; later copies of it are not
            // searched.
            if (inSection) {
                insertAt = i;
                break;
            }
            inSection = toLowerAscii(current) == toLowerAscii(section);
            sectionSeen = sectionSeen || inSection;
            if (inSection) insertAt = i + 1;
            continue;
        }
        std::string k, v;
        if (inSection) {
            if (keyOf(line, k, v) && toLowerAscii(k) == toLowerAscii(key)) {
                // Only the bytes change; the line keeps the break it had.
                lines[i].bytes = written.bytes;
                done = true;
            } else if (!trimBoth(line).empty()) {
                // The new key goes after the section's last non-blank line, ahead of any blank
                // lines that close it.
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (!sectionSeen) {
            // The header goes at the end with the key right after it.
            lines.push_back({encodeGbk("[" + section + "]"), "\r\n"});
            insertAt = lines.size();
        }
        lines.insert(lines.begin() + static_cast<long>(insertAt), written);
    }
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
        bytes += lines[i].bytes;
        // A line that had none gets a line break once another follows it.
        bytes += lines[i].end.empty() && i + 1 < lines.size() ? "\r\n" : lines[i].end;
    }
    QSaveFile file(QString::fromStdString(path_));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit();
}

} // namespace pb
