// The SMS intake's rules: which record lines a look takes, the SMS text of a
// line, the socket's framing and messages, and what a reply means.
#include "bridge/IntakePositions.h"
#include "bridge/rules/RecordLines.h"
#include "bridge/rules/SocketSms.h"
#include "bridge/rules/UploadOutcome.h"

#include "base/Gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pb;

TEST(RecordLines, FilesLinesAndFields) {
    EXPECT_EQ(recordFolder(1) + "/" + recordFileName(1, 7), "接收记录/COM7接收.txt");
    EXPECT_EQ(recordFolder(4) + "/" + recordFileName(4, 12), "总保存记录/短信接收记录-COM12.txt");
    EXPECT_EQ(lineAt("a\r\nb\r\nc\r\n", 2), "b");
    EXPECT_EQ(lineAt("a\r\nb", 3), "");
    EXPECT_EQ(lineAt("a\r\nb", 0), "");
    EXPECT_EQ(recordLineCount("a\r\nb\r\nc"), 3);
    EXPECT_EQ(recordLineCount("a\r\nb\r\n\r\n"), 2); // a last empty piece does not count

    EXPECT_EQ(smsTextOf("a,b,c,d,e,hello,world", minimumFields(1)), "hello,world");
    EXPECT_EQ(smsTextOf("10086,2019-03-08 12:00:00,COM3,验证码123", minimumFields(2)), "验证码123");
    EXPECT_EQ(smsTextOf("10086,2019-03-08,COM3", minimumFields(4)), std::nullopt);
    EXPECT_EQ(smsTextOf("a,b,c,", minimumFields(4)), std::nullopt); // a trailing "," adds no field
    EXPECT_EQ(smsTextOf("a,b,c,,", minimumFields(4)), "");
}

TEST(RecordLines, WhatALookTakes) {
    struct Case {
        const char* what;
        int lines;
        std::optional<int> position;
        int first, last;
    } cases[] = {
        {"first look at 12 lines: the five newest", 12, std::nullopt, 8, 12},
        {"first look at 3 lines: all", 3, std::nullopt, 1, 3},
        {"a later look at 14 lines", 14, 12, 13, 14},
        {"a later look after 30 new lines: all of them", 42, 12, 13, 42},
        {"nothing new", 12, 12, 13, 12},
        {"the file became shorter: from its first line", 3, 20, 1, 3},
        {"shorter and still long: every line", 9, 20, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LookRange range = lookRange(c.lines, c.position);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
}

TEST(SocketSms, TheStreamIsFramedIntoMessages) {
    const std::string a = "+NEW_SMS:COM5┇13800000005┇10086┇2019-03-08 12:00:00┇one";
    const std::string b = "+NEW_SMS:COM6┇13800000006┇10086┇2019-03-08 12:00:01┇two";
    SmsStreamFramer framer;
    // Two messages in one read: the first is complete, the second is held.
    EXPECT_EQ(framer.feed(a + b), std::vector<std::string>{a});
    EXPECT_TRUE(framer.holding());
    EXPECT_EQ(framer.flush(), b);
    EXPECT_FALSE(framer.holding());
    // One message in two reads, the mark itself cut.
    EXPECT_TRUE(framer.feed(a.substr(0, 4)).empty());
    EXPECT_TRUE(framer.feed(a.substr(4, 20)).empty());
    // Complete only once the next mark has come whole.
    EXPECT_TRUE(framer.feed(a.substr(24) + b.substr(0, 3)).empty());
    EXPECT_EQ(framer.feed(b.substr(3)), std::vector<std::string>{a});
    EXPECT_EQ(framer.flush(), b);
    // What comes before a mark belongs to no message.
    EXPECT_EQ(framer.feed("junk\r\n" + a + "\r\n" + b), std::vector<std::string>{a + "\r\n"});
    framer.flush();
    // The program's other reports end an SMS too, and are not SMS themselves.
    const std::string report = "+PORT_STATE:COM5┇ready";
    EXPECT_EQ(framer.feed(a + report + b), (std::vector<std::string>{a, report}));
    EXPECT_EQ(parseSocketSms(report), std::nullopt);
    EXPECT_EQ(framer.flush(), b);
    // "+86" in a text is no mark.
    const std::string text = a + " +86 138:00";
    EXPECT_TRUE(framer.feed(text).empty());
    EXPECT_EQ(framer.flush(), text);
    EXPECT_TRUE(framer.feed("no mark at all").empty());
    EXPECT_EQ(framer.flush(), std::nullopt);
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

TEST(IntakePositions, KeptAcrossRunsByDirectoryAndPort) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("positions.json").toStdString();
    {
        IntakePositions positions(file);
        EXPECT_EQ(positions.position("C:\\Modem\\", 3), std::nullopt);
        EXPECT_TRUE(positions.setPosition("C:\\Modem\\", 3, 12));
        EXPECT_TRUE(positions.setPosition("D:\\猫池\\", 3, 4));
    }
    IntakePositions again(file);
    EXPECT_EQ(again.position("C:\\Modem\\", 3), 12);
    EXPECT_EQ(again.position("D:\\猫池\\", 3), 4);
    EXPECT_EQ(again.position("C:\\Modem\\", 4), std::nullopt);
    QFile garbled(QString::fromStdString(file));
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
    garbled.write("{not json");
    garbled.close();
    EXPECT_EQ(IntakePositions(file).position("C:\\Modem\\", 3), std::nullopt);
}
