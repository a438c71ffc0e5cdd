// Record files read look by look as they grow: split at any sizes, the looks
// after the first take the same lines, once each and decoded alike, as one
// look at the file's end; and a file's encoding, once decided, stays.
#include "FuzzCheck.h"

#include "bridge/RecordLook.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace pb;
using pb::fuzz::check;

namespace {

// Both readers pass the same number, so only the split into looks differs between them.
const std::string kNumber = "13800000000";

// The path holds the process id, so parallel fuzz processes do not share a file; copying is
// deleted so the file is removed only once.
class ScratchFile {
public:
    ScratchFile() : path_("/tmp/pb-fuzz-record-" + std::to_string(::getpid()) + ".txt") {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }
    // Truncates before writing, so the file holds exactly the bytes given; growing prefixes make
    // it look as if the file grew.
    void write(std::string_view bytes) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string path_;
};

// A port's reading as the intake keeps it: the mark moves over each line taken.
struct Reader {
    // Empty until the first look. After each line it holds that line's markAfter, so the next look
    // resumes after the last line taken.
    std::optional<RecordMark> mark;
    std::vector<std::string> lines;
    bool first = true;

    void look(const std::string& path) {
        const auto look = lookAtRecordFile(path, mark, kNumber, first, false);
        check(look.has_value(), "a file that exists can be looked at");
        if (!first) check(look->start == LookStart::Continued, "a later look continues");
        first = false;
        // Undecided when no look has given a mark yet.
        const TextEncoding before = mark ? mark->encoding : TextEncoding::Undecided;
        // Taken before the lines, so a look that returns no lines still moves the mark.
        mark = look->markBefore;
        for (const RecordLook::Line& line : look->lines) {
            lines.push_back(line.text);
            mark = line.markAfter;
        }
        check(before == TextEncoding::Undecided || mark->encoding == before,
              "a file's encoding, once decided, stays");
    }
};

// Joined with '|' for failure messages only.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "|";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one path serves the whole run and the file is removed at exit.
    static const ScratchFile scratch;
    FuzzedDataProvider in(data, size);
    // One to eight sizes, each reduced modulo the file size plus one and then sorted, so the file
    // only grows. A 10-byte file turns 25 into 25 % 11 = 3, and the whole size is appended last.
    std::vector<std::size_t> sizes(in.ConsumeIntegralInRange<std::size_t>(1, 8));
    for (std::size_t& s : sizes)
        s = in.ConsumeIntegral<std::uint16_t>();
    const std::string file = in.ConsumeRemainingBytesAsString();
    for (std::size_t& s : sizes)
        s %= file.size() + 1;
    std::sort(sizes.begin(), sizes.end());
    sizes.push_back(file.size());
    const std::string_view bytes(file);

    Reader several;
    for (std::size_t s : sizes) {
        scratch.write(bytes.substr(0, s));
        several.look(scratch.path());
    }
    // Same first prefix, then one jump to the whole file.
    Reader once;
    scratch.write(bytes.substr(0, sizes.front()));
    once.look(scratch.path());
    scratch.write(bytes);
    once.look(scratch.path());

    check(several.lines.size() == once.lines.size(), "the same lines, once each",
          joined(several.lines) + " vs " + joined(once.lines));
    // Offsets are always compared. Lines are compared only when both readers settled on the same
    // encoding, since a decision made on a shorter prefix may differ.
    check(several.mark->offset == once.mark->offset, "the looks end at the same mark");
    if (several.mark->encoding == once.mark->encoding)
        check(several.lines == once.lines, "the lines decode alike",
              joined(several.lines) + " vs " + joined(once.lines));
    return 0;
}
