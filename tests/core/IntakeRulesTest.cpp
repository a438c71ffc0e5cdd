// The SMS intake's rules: which record lines a look takes, the SMS text of a
// line, how far the mark moves while lines go up, the socket's framing and
// messages, and what a reply means.
#include "bridge/IntakePositions.h"
#include "bridge/rules/RecordLines.h"
#include "bridge/rules/SocketSms.h"
#include "bridge/rules/UploadLedger.h"
#include "bridge/rules/UploadOutcome.h"

#include "base/Gbk.h"
#include "base/TextEncoding.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pb;

TEST(RecordLines, FilesAndFields) {
    EXPECT_EQ(recordFolder(1) + "/" + recordFileName(1, 7), "接收记录/COM7接收.txt");
    EXPECT_EQ(recordFolder(4) + "/" + recordFileName(4, 12), "总保存记录/短信接收记录-COM12.txt");
    EXPECT_EQ(smsTextOf("a,b,c,d,e,hello,world", minimumFields(1)), "hello,world");
    EXPECT_EQ(smsTextOf("10086,2019-03-08 12:00:00,COM3,验证码123", minimumFields(2)), "验证码123");
    EXPECT_EQ(smsTextOf("10086,2019-03-08,COM3", minimumFields(4)), std::nullopt);
    EXPECT_EQ(smsTextOf("a,b,c,", minimumFields(4)), std::nullopt); // a trailing "," adds no field
    EXPECT_EQ(smsTextOf("a,b,c,,", minimumFields(4)), "");
    EXPECT_EQ(smsTextOf("", minimumFields(4)), std::nullopt); // an empty line is no SMS
}

TEST(RecordLines, LinesEndAtALineFeedWithOrWithoutACarriageReturn) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::string unfinished;
    } cases[] = {
        {"CR LF", "a\r\nbb\r\n", {"a", "bb"}, ""},
        {"LF alone", "a\nbb\n", {"a", "bb"}, ""},
        {"mixed, with empty lines", "a\r\n\r\n\nb\n", {"a", "", "", "b"}, ""},
        {"a last line without its end", "a\r\nb", {"a"}, "b"},
        {"a line end cut after its CR", "a\r", {}, "a\r"},
        {"a CR inside a line stays", "a\rb\n", {"a\rb"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineSplit split = splitCompleteLines(c.bytes, TextEncoding::Gbk);
        std::vector<std::string> lines;
        for (const auto& line : split.lines)
            lines.push_back(c.bytes.substr(line.begin, line.end - line.begin));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(c.bytes.substr(split.complete), c.unfinished);
    }
    // UTF-16: the line end is a code unit, not a byte.
    const std::string wide("a\0\r\0\n\0\x0A\x4E\n\0", 10); // "a", CR LF, "丁" (U+4E0A), LF
    const LineSplit split = splitCompleteLines(wide, TextEncoding::Utf16Le);
    ASSERT_EQ(split.lines.size(), 2u);
    EXPECT_EQ(decodeAs(wide.substr(split.lines[1].begin, 2), TextEncoding::Utf16Le), "上");
}

TEST(UploadLedger, TheMarkMovesOverTheDonePrefixOnly) {
    // Lines taken at offsets 10, 20, 30, 40; each step settles one (by the
    // order it was taken in) and expects where the durable mark moves.
    struct Step {
        int settle;
        std::optional<std::int64_t> moved;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::size_t left;
    } cases[] = {
        {"in order", {{0, 10}, {1, 20}, {2, 30}, {3, 40}}, 0},
        {"a later line first waits for the one before",
         {{1, std::nullopt}, {2, std::nullopt}, {0, 30}, {3, 40}},
         0},
        {"the last first, then the gap closes at once",
         {{3, std::nullopt}, {1, std::nullopt}, {0, 20}, {2, 40}},
         0},
        {"a line never answered holds the mark before it",
         {{1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt}},
         4},
        {"settled twice moves nothing more", {{0, 10}, {0, std::nullopt}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UploadLedger ledger;
        std::vector<UploadLedger::Ticket> tickets;
        for (std::int64_t offset : {10, 20, 30, 40})
            tickets.push_back(ledger.take(RecordMark{.offset = offset}));
        for (const Step& step : c.steps) {
            const auto moved = ledger.settle(tickets[static_cast<size_t>(step.settle)]);
            EXPECT_EQ(moved ? std::optional<std::int64_t>(moved->offset) : std::nullopt, step.moved)
                << "settling line " << step.settle;
        }
        EXPECT_EQ(ledger.size(), c.left);
    }
    // Cleared (the lines are read again): what was on its way moves nothing.
    UploadLedger ledger;
    const auto first = ledger.take(RecordMark{.offset = 10});
    ledger.clear();
    const auto next = ledger.take(RecordMark{.offset = 10});
    EXPECT_EQ(ledger.settle(first), std::nullopt);
    ASSERT_TRUE(ledger.settle(next));
}

TEST(TextEncoding, DecidedFromCompleteLinesWithoutTakingGbkForUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8 Chinese", "【腾讯】验证码123456\r\n", TextEncoding::Utf8},
        {"UTF-8 with a middle dot", "张·三 验证码\n", TextEncoding::Utf8},
        {"GBK that is not UTF-8", encodeGbk("验证码123\r\n"), TextEncoding::Gbk},
        {"ASCII alone decides nothing", "code 1234\r\n", TextEncoding::Undecided},
        {"Latin letters alone: GBK", "\xC3\xA9t\xC3\xA9\n", TextEncoding::Gbk},
        {"a UTF-8 character cut off", "\xE3\x80", TextEncoding::Gbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detectLineEncoding(c.bytes), c.encoding);
    }
    // GBK texts whose every character is a valid two-byte UTF-8 sequence.
    for (const char* text : {"杀前1", "删拥", "泄露", "注录", "通知", "值态", "杀前证通知"}) {
        SCOPED_TRACE(text);
        const std::string gbk = encodeGbk(text);
        ASSERT_TRUE(isValidUtf8(gbk)); // the trap: valid UTF-8 by chance
        EXPECT_EQ(detectLineEncoding(gbk), TextEncoding::Gbk);
        EXPECT_EQ(decodeTextFile("COM1 " + gbk + "\r\n"), "COM1 " + std::string(text) + "\r\n");
    }
    // A byte-order mark decides; a half-written last line decides nothing.
    EXPECT_EQ(encodingOfByteOrderMark("\xEF\xBB\xBF"
                                      "abc"),
              TextEncoding::Utf8);
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF" + encodeGbk("杀前")), "ɱǰ");
    const std::string cut = std::string("COM1 张三\r\nCOM2 李四").substr(0, 19); // inside 李
    EXPECT_EQ(decodeTextFile(cut).substr(0, 13), "COM1 张三\r\n");
}

namespace {
// Messages as 新酷卡 sends them: GBK.
std::string sms(const std::string& port, const std::string& text) {
    return encodeGbk("+NEW_SMS:" + port + "┇13800000005┇10086┇2019-03-08 12:00:00┇" + text);
}
std::vector<std::string> framed(SmsStreamFramer& framer, const std::vector<std::string>& reads) {
    std::vector<std::string> out;
    for (const std::string& read : reads)
        for (std::string& m : framer.feed(read))
            out.push_back(std::move(m));
    if (auto last = framer.finish()) out.push_back(*last);
    return out;
}
} // namespace

TEST(SocketSms, TheStreamIsFramedIntoMessages) {
    const std::string a = sms("COM5", "one");
    const std::string b =
        sms("COM6", "回复+TD:退订，验证码1234"); // "+TD:" in a text starts nothing
    const std::string report = encodeGbk("\r\n+PORT_STATE:COM5┇ready");
    SmsStreamFramer framer;
    // Two messages in one read: the first is complete, the second is held
    // until the stream is quiet, and then goes as it has its five parts.
    EXPECT_EQ(framer.feed(a + b), std::vector<std::string>{a});
    EXPECT_EQ(framer.flush(), b);
    EXPECT_FALSE(framer.holding());
    // A report of the program at the start of a line ends an SMS; it is no SMS.
    // (The line end before it is the SMS's, which the parser leaves out.)
    EXPECT_EQ(framer.feed(a + report + b),
              (std::vector<std::string>{a + "\r\n", report.substr(2)}));
    EXPECT_EQ(parseSocketSms(decodeGbk(report.substr(2))), std::nullopt);
    EXPECT_FALSE(isUnreadableSms(decodeGbk(report.substr(2))));
    EXPECT_EQ(framer.flush(), b);
    // What comes before a mark belongs to no message.
    EXPECT_EQ(framed(framer, {"junk" + a}), std::vector<std::string>{a});
    EXPECT_TRUE(framed(framer, {"no mark at all +86"}).empty());

    // However the stream is cut into reads, the same messages come out.
    const std::string stream = a + b + report + a;
    const std::vector<std::string> whole = framed(framer, {stream});
    ASSERT_EQ(whole, (std::vector<std::string>{a, b + "\r\n", report.substr(2), a}));
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_EQ(framed(framer, {stream.substr(0, cut), stream.substr(cut)}), whole);
    }
    std::vector<std::string> bytes;
    for (char c : stream)
        bytes.emplace_back(1, c);
    EXPECT_EQ(framed(framer, bytes), whole);
}

// Where a message starts depends on the bytes before it, never on where a
// read ended: a report word cut by a read still starts its report, and a "+"
// that follows text on its line starts nothing when it opens the next read.
TEST(SocketSms, FramingDoesNotDependOnWhereReadsEnd) {
    const std::string a = sms("COM5", "one");
    const std::string b = sms("COM6", "two");
    const std::string word = "+" + std::string(40, 'A') + "_STATE:";
    const std::string report = word + encodeGbk("COM5┇ready") + "\r\n";
    struct Case {
        std::string stream;
        std::vector<std::string> messages;
    } cases[] = {
        {"\r\n" + report + a + b, {report, a, b}},
        {report + a, {report, a}},
        {"junk\n" + word + "x" + a, {word + "x", a}},
        {"junk" + word + "x" + a, {a}},
        {"x+NEW_SMX:" + a, {a}},
        {"x\r+NEW_SM+NEW_SMS:1" + a, {"+NEW_SMS:1", a}},
        {a + "\r\n" + report + b, {a + "\r\n", report, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stream));
        SmsStreamFramer framer;
        ASSERT_EQ(framed(framer, {c.stream}), c.messages);
        for (size_t cut = 1; cut < c.stream.size(); ++cut) {
            SCOPED_TRACE(cut);
            ASSERT_EQ(framed(framer, {c.stream.substr(0, cut), c.stream.substr(cut)}), c.messages);
        }
        std::vector<std::string> bytes;
        for (char ch : c.stream)
            bytes.emplace_back(1, ch);
        EXPECT_EQ(framed(framer, bytes), c.messages);
    }
}

TEST(SocketSms, AMessageShortOfItsPartsWaitsForTheRest) {
    const std::string a = sms("COM5", "验证码1234");
    SmsStreamFramer framer;
    // Half of it, then the stream is quiet for a while (300 ms, say): held.
    EXPECT_TRUE(framer.feed(a.substr(0, 20)).empty());
    EXPECT_EQ(framer.flush(), std::nullopt);
    EXPECT_TRUE(framer.holding());
    EXPECT_TRUE(framer.feed(a.substr(20)).empty());
    EXPECT_EQ(framer.flush(), a);
    // Cut short for good (the next message starts, or the connection ends):
    // an SMS that cannot be read, and says so.
    const auto cut = framer.feed(a.substr(0, 20) + a);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_TRUE(isUnreadableSms(decodeGbk(cut[0])));
    EXPECT_EQ(framer.finish(), a);
    // A line end after the text is no part of it.
    const auto withEnd = parseSocketSms(decodeGbk(a) + "\r\n");
    ASSERT_TRUE(withEnd.has_value());
    EXPECT_EQ(withEnd->text, "验证码1234");
}

TEST(SocketSms, MessagesAndTheirAge) {
    const DateTime now{2019, 3, 8, 12, 10, 0};
    struct Case {
        std::string message;
        bool parsed;
        bool stale;
    } cases[] = {
        {"+NEW_SMS:COM5┇N┇S┇2019-03-08 12:09:00┇hello", true, false}, // a minute ago
        {"+NEW_SMS:COM5┇N┇S┇2019-03-08 12:00:00┇hello", true, true},  // ten minutes ago
        {"+NEW_SMS:COM5┇N┇S┇2019-03-08 12:05:00┇hello", true, true},  // exactly 300 s
        {"+NEW_SMS:COM5┇N┇S┇2019-03-08 12:05:01┇hello", true, false},
        {"+NEW_SMS:COM5┇N┇S┇2019-03-09 08:00:00┇hello", true, false}, // in the future
        {"+NEW_SMS:COM5┇N┇S┇昨天┇hello", true, true},                 // unreadable time
        {"+NEW_SMS:COM5┇N┇S┇2019-03-08 12:09:00┇a┇b", false, false},  // six parts
        {"COM5┇N┇S┇2019-03-08 12:09:00┇hello", false, false},         // no mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto sms = parseSocketSms(c.message);
        ASSERT_EQ(sms.has_value(), c.parsed);
        if (!sms) continue;
        EXPECT_EQ(sms->port, "COM5");
        EXPECT_EQ(sms->number, "N");
        EXPECT_EQ(sms->text, "hello");
        EXPECT_EQ(isStale(*sms, now), c.stale);
    }
    // The wire is GBK: "┇" is A9 AB there.
    EXPECT_EQ(encodeGbk("┇"), "\xA9\xAB");
}

TEST(UploadOutcome, RepliesAndTheirLogLines) {
    const auto ok =
        PlatformReply::fromText(R"({"status":"0","message":"ok","price":"0.5","balance":"12.3"})");
    UploadOutcome up = uploadOutcome(ok, "COM5", "13800000005", "验证码,123");
    EXPECT_EQ(up.kind, UploadOutcome::Kind::Uploaded);
    EXPECT_EQ(up.logLine, "[ok] [+0.5元] COM5 13800000005 验证码,123");
    EXPECT_EQ(up.balancePane, "余额：12.3元");

    // A reply without a status is the platform's answer too: sent again it
    // would be refused again, for ever.
    struct Case {
        const char* reply;
        UploadOutcome::Kind kind;
        const char* logLine;
    } cases[] = {
        {R"({"status":"1","message":"号码不在线"})", UploadOutcome::Kind::Refused,
         "[号码不在线] COM5 N t"},
        {R"({"message":"忙"})", UploadOutcome::Kind::Refused, "[忙] COM5 N t"},
        {"", UploadOutcome::Kind::Retry, "[] COM5 N t"},
        {"<html>502</html>", UploadOutcome::Kind::Retry, "[] COM5 N t"},
        {"[1,2]", UploadOutcome::Kind::Retry, "[] COM5 N t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        up = uploadOutcome(PlatformReply::fromText(c.reply), "COM5", "N", "t");
        EXPECT_EQ(up.kind, c.kind);
        EXPECT_EQ(up.logLine, c.logLine);
    }
}

TEST(DateTimeText, ReadingDateTimes) {
    struct Case {
        const char* text;
        std::optional<DateTime> value;
    } cases[] = {
        {"2019-03-08 12:05:07", DateTime{2019, 3, 8, 12, 5, 7}},
        {"2019/3/8 9:05", DateTime{2019, 3, 8, 9, 5, 0}},
        {" 2019-03-08 ", DateTime{2019, 3, 8, 0, 0, 0}},
        {"2019-02-30 10:00:00", std::nullopt},
        {"2019-03-08T12:05:07", std::nullopt},
        {"2019-03/08", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = parseDateTimeText(c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_EQ(secondsOfDateTime(*value), secondsOfDateTime(*c.value));
        }
    }
    EXPECT_EQ(secondsOfDateTime({1970, 1, 2, 0, 0, 1}), 86401);
    EXPECT_EQ(secondsOfDateTime({2019, 3, 8, 12, 0, 0}) -
                  secondsOfDateTime({2019, 2, 28, 12, 0, 0}),
              8 * 86400);
}

TEST(IntakePositions, MarksKeptAcrossRunsAndCheckedWhenReadBack) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("positions.json").toStdString();
    const RecordMark mark{.offset = 3000000000LL,
                          .tail = "12\r\n",
                          .number = "13800138000",
                          .encoding = TextEncoding::Gbk};
    {
        IntakePositions positions(file);
        EXPECT_EQ(positions.mark("C:\\Modem\\", 3), std::nullopt);
        EXPECT_TRUE(positions.setMark("C:\\Modem\\", 3, mark));
        EXPECT_TRUE(positions.setMark("D:\\猫池\\", 3, RecordMark{.offset = 0}));
    }
    IntakePositions again(file);
    EXPECT_EQ(again.mark("C:\\Modem\\", 3), mark); // 64-bit offsets
    EXPECT_EQ(again.mark("D:\\猫池\\", 3)->offset, 0);
    EXPECT_EQ(again.mark("C:\\Modem\\", 4), std::nullopt);

    // What an older client wrote (a count of lines) is read as such; what
    // no client writes is left out.
    struct Case {
        const char* entry;
        std::optional<RecordMark> mark;
    } cases[] = {
        {"12", RecordMark{.offset = -1, .lines = 12}},
        {"3000000000", RecordMark{.offset = -1, .lines = 3000000000LL}},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"\"7\"", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {R"({"offset":-1,"tail":""})", std::nullopt},
        {R"({"offset":2,"tail":"0a0a0a"})", std::nullopt}, // a tail longer than the offset
        {R"({"offset":5,"tail":"zz"})", std::nullopt},
        {R"({"offset":5,"tail":"0d0a","number":"1","encoding":"utf-8"})",
         RecordMark{.offset = 5, .tail = "\r\n", .number = "1", .encoding = TextEncoding::Utf8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QFile written(QString::fromStdString(file));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write((std::string(R"({"C:\\Modem\\":{"3":)") + c.entry + "}}").c_str());
        written.close();
        EXPECT_EQ(IntakePositions(file).mark("C:\\Modem\\", 3), c.mark);
    }
    QFile garbled(QString::fromStdString(file));
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
    garbled.write("{not json");
    garbled.close();
    EXPECT_EQ(IntakePositions(file).mark("C:\\Modem\\", 3), std::nullopt);
}
