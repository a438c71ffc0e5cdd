// The HTTP facility's text handling: header names, the cookie merge and the
// body decoded by a page's declared charset.
#include "FuzzCheck.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "net/HttpRequest.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace pb;
using pb::fuzz::check;

namespace {

// Normalising header names twice must change nothing, and every line left after normalising must
// hold a colon.
void checkHeaders(const std::string& lines) {
    const std::string once = normaliseHeaderNames(lines);
    check(normaliseHeaderNames(once) == once, "normalised header names stay as they are", once);
    for (const std::string& line : splitText(once, "\r\n"))
        check(line.find(':') != std::string::npos, "every header line has its colon", line);
}

// Merging must change nothing on a second pass, whether with the same returned cookies or with the
// merged string itself, and no "; "-separated item may end in "=deleted".
void checkCookies(const std::string& sent, const std::string& returned) {
    const std::string merged = mergeCookies(sent, returned);
    check(mergeCookies(merged, returned) == merged,
          "merging the same returned cookies again changes nothing", merged);
    check(mergeCookies(merged, merged) == merged, "a merge with itself changes nothing", merged);
    for (const std::string& item : splitText(merged, "; "))
        check(!endsWith(item, "=deleted"), "deleted cookies drop out", merged);
}

// applyDeclaredCharset may return the body unchanged; anything it changes must be valid UTF-8.
void checkBody(const std::string& body) {
    const std::string text = applyDeclaredCharset(body);
    check(text == body || isValidUtf8(text), "a decoded page is valid UTF-8");
    const size_t first = body.find_first_not_of(" \t\r\n");
    // A body whose first non-blank character is { or [ must come back untouched, whatever charset
    // it declares.
    if (first != std::string::npos && (body[first] == '{' || body[first] == '['))
        check(text == body, "a JSON reply is never decoded by a meta tag");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The input is consumed in order: up to 1024 bytes of headers, two cookie strings of up to 512
    // bytes each, and the rest as the body.
    const std::string headers = in.ConsumeRandomLengthString(1024);
    const std::string sent = in.ConsumeRandomLengthString(512);
    const std::string returned = in.ConsumeRandomLengthString(512);
    const std::string body = in.ConsumeRemainingBytesAsString();
    checkHeaders(headers);
    checkCookies(sent, returned);
    checkBody(body);

    HttpRequestParams params;
    // The parity of the header length picks the method, so both GET and POST requests get built.
    params.method = headers.size() % 2 ? kPost : kGet;
    params.extraHeaders = headers;
    params.cookiesIn = sent;
    const std::string request = buildRequestHeaders(params);
    // "Cookie:" is matched without regard to case, so any capitalisation of the header name
    // passes.
    check(sent.empty() || containsNoCase(request, "Cookie:"),
          "the cookies sent are in the headers");
    return 0;
}
