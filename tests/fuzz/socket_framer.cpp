// The socket's framing: TCP may cut the stream anywhere, so the messages must
// be the same however the stream is split into reads.
#include "FuzzCheck.h"

#include "base/Gbk.h"
#include "bridge/rules/SocketSms.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace pb;
using pb::fuzz::check;

namespace {

// The cuts must be sorted and no larger than the stream. For a 10-byte stream, cuts {3,3,7} feed
// [0,3), then an empty piece, then [3,7) and [7,10). finish() then flushes any message still held.
std::vector<std::string> frame(std::string_view stream, const std::vector<std::size_t>& cuts) {
    SmsStreamFramer framer;
    std::vector<std::string> messages;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        for (std::string& m : framer.feed(stream.substr(at, cut - at)))
            messages.push_back(std::move(m));
        at = cut;
    }
    for (std::string& m : framer.feed(stream.substr(at)))
        messages.push_back(std::move(m));
    if (auto last = framer.finish()) messages.push_back(std::move(*last));
    return messages;
}

std::string joined(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages)
        text += m + "|";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Zero to twelve cuts; with none, the split read matches the whole read trivially.
    std::vector<std::size_t> cuts(in.ConsumeIntegralInRange<std::size_t>(0, 12));
    for (std::size_t& cut : cuts)
        cut = in.ConsumeIntegral<std::uint16_t>();
    const std::string stream = in.ConsumeRemainingBytesAsString();
    // Each cut lands in 0..size inclusive, so equal cuts and cuts at the end give empty feeds.
    for (std::size_t& cut : cuts)
        cut = stream.empty() ? 0 : cut % (stream.size() + 1);
    std::sort(cuts.begin(), cuts.end());

    const std::vector<std::string> whole = frame(stream, {});
    const std::vector<std::string> split = frame(stream, cuts);
    check(split == whole, "the same messages however the stream is split",
          joined(whole) + " vs " + joined(split));

    // Messages follow one another: together they are the stream from its first mark.
    std::string together;
    for (const std::string& m : whole) {
        // A message is never empty and starts with '+'.
        check(!m.empty() && m.front() == '+', "a message starts at a mark", m);
        together += m;
    }
    // The joined messages must be a suffix of the stream: bytes before the first mark may be
    // dropped, but none after it are lost or reordered.
    check(stream.size() >= together.size() &&
              stream.compare(stream.size() - together.size(), together.size(), together) == 0,
          "the messages are the stream's end, in order");

    // What the socket makes of each message, as ModemSocket reads it.
    for (const std::string& m : whole) {
        // Decoded from GBK before parsing, matching what the socket does with each message.
        const std::string text = decodeGbk(m);
        if (const auto sms = parseSocketSms(text)) {
            check(isValidUtf8(sms->port) && isValidUtf8(sms->number) && isValidUtf8(sms->text),
                  "an SMS read from the socket is valid UTF-8");
            check(!sms->received || isValidDateTime(*sms->received),
                  "an SMS's time is a valid date-time when it has one");
        }
    }
    return 0;
}
