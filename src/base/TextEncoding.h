// Which encoding the modem-pool programs' text files are in, told soundly:
// from complete lines only, once for a file. GBK text is often valid UTF-8
// by chance (every GBK character whose two bytes fall in C2-DF, 80-BF is a
// two-byte UTF-8 sequence: 杀前 reads as "ɱǰ"), so valid UTF-8 alone decides
// nothing; UTF-8 is taken only where the text reads as an SMS would in it.
#pragma once

#include <string>
#include <string_view>

namespace pb {

enum class TextEncoding { Undecided, Utf8, Gbk, Utf16Le, Utf16Be };

// The byte-order mark at the start of a file, or Undecided.
TextEncoding encodingOfByteOrderMark(std::string_view fileStart);
// Its length in bytes (0 without one).
std::size_t byteOrderMarkLength(TextEncoding encoding);

// From complete lines (no half-written last line): ASCII alone decides
// nothing; UTF-8 where the bytes are valid UTF-8 and hold at least one
// character of three or four bytes, every one of them in the ranges an SMS
// plausibly holds (CJK and its punctuation, full-width forms, general
// punctuation and symbols, emoji); else GBK, the programs' own code page.
TextEncoding detectLineEncoding(std::string_view completeLines);

// The bytes as UTF-8; Undecided text is ASCII, and reads as GBK would.
std::string decodeAs(std::string_view bytes, TextEncoding encoding);

// A whole text file to UTF-8 (the number file of 叮叮摩卡): a byte-order mark
// decides, else the rule above over its complete lines.
std::string decodeTextFile(std::string_view bytes);

} // namespace pb
