// Looks at a record file on disk: what each takes as the file grows, is cut,
// replaced or rewritten, how its lines end, and which encoding they are read in.
#include "bridge/RecordLook.h"

#include "base/Gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pb;

namespace {

std::string line(int i, const std::string& end = "\r\n") {
    return "10086,2019-03-08 12:00:00,COM1,验证码" + std::to_string(i) + end;
}
std::string lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += line(i);
    return encodeGbk(text);
}

class RecordFile : public ::testing::Test {
protected:
    void write(const std::string& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(mode));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    void append(const std::string& bytes) { write(bytes, QIODevice::Append); }

    // A look as the intake makes it; the mark moves past what it took.
    std::vector<std::string> look(const std::string& number = "13800138000",
                                  bool firstOfRun = false, bool takeUnfinished = false) {
        const auto seen = lookAtRecordFile(path, mark, number, firstOfRun, takeUnfinished);
        EXPECT_TRUE(seen.has_value());
        if (!seen) return {};
        last = *seen;
        mark = seen->markBefore;
        std::vector<std::string> texts;
        for (const RecordLook::Line& l : seen->lines) {
            texts.push_back(l.text);
            mark = l.markAfter;
        }
        return texts;
    }
    static std::vector<std::string> codes(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i)
            out.push_back(line(i, ""));
        return out;
    }

    QTemporaryDir dir;
    const std::string path = dir.filePath("短信接收记录-COM1.txt").toStdString();
    std::optional<RecordMark> mark;
    RecordLook last;
};

} // namespace

TEST_F(RecordFile, EachLookReadsFromWhereTheLastEnded) {
    write(lines(1, 12));
    EXPECT_EQ(look(), codes(8, 12)); // a first look: the five newest
    EXPECT_EQ(last.start, LookStart::Fresh);
    append(lines(13, 26));
    EXPECT_EQ(look(), codes(13, 26)); // later: every new line
    EXPECT_EQ(last.start, LookStart::Continued);
    EXPECT_TRUE(look().empty());
    EXPECT_EQ(mark->offset, static_cast<std::int64_t>(lines(1, 26).size()));

    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> taken;
    } cases[] = {
        {"cut shorter than the mark: from its start", lines(1, 3), codes(1, 3)},
        {"replaced by a longer file: the five newest", lines(101, 130), codes(126, 130)},
        {"rewritten in place, as long as before: the five newest",
         lines(201, 203) + lines(104, 130), codes(126, 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        EXPECT_EQ(look(), c.taken);
        EXPECT_EQ(last.start, LookStart::Fresh);
    }
}

TEST_F(RecordFile, AnEarlierRunsMarkResumesForItsOwnNumberOnly) {
    write(lines(1, 3));
    look();
    const RecordMark afterThree = *mark;
    append(lines(4, 50));
    // The same SIM: what came while the client was closed, the newest 30 of it.
    EXPECT_EQ(look("13800138000", true), codes(21, 50));
    EXPECT_EQ(last.start, LookStart::Resumed);
    EXPECT_EQ(last.skipped, 17);
    // Another SIM on the port now: the five newest after the mark, never a
    // line already sent under the other number.
    mark = afterThree;
    EXPECT_EQ(look("13900139000", true), codes(46, 50));
    EXPECT_EQ(last.start, LookStart::OtherNumber);
    mark = afterThree;
    write(lines(1, 5));
    EXPECT_EQ(look("13900139000", true), codes(4, 5));
}

TEST_F(RecordFile, AnOlderClientsCountOfLinesIsFoundInTheFile) {
    write(lines(1, 9));
    mark = RecordMark{.offset = -1, .lines = 3};
    EXPECT_EQ(look("13800138000", true), codes(4, 9));
    EXPECT_EQ(last.start, LookStart::Resumed);
    // A count past the file's end (a hand-edited 3000000000) is a cut file.
    mark = RecordMark{.offset = -1, .lines = 3000000000LL};
    EXPECT_EQ(look("13800138000", true), codes(5, 9));
    EXPECT_EQ(last.start, LookStart::Fresh);
}

TEST_F(RecordFile, LinesEndWithOrWithoutCarriageReturnsAndAHalfWrittenOneWaits) {
    write(encodeGbk(line(1, "\n") + "\r\n" + line(2, "\r\n") + "\n" + line(3, "")));
    EXPECT_EQ(look(), (std::vector<std::string>{line(1, ""), "", line(2, ""), ""}));
    EXPECT_TRUE(last.holding);
    append(encodeGbk("\n"));
    EXPECT_EQ(look(), codes(3, 3));
    EXPECT_FALSE(last.holding);
    // Taken as it stands once the file has stayed so long enough; no "\r" kept.
    append(encodeGbk(line(4, "\r")));
    EXPECT_TRUE(look().empty());
    EXPECT_EQ(look("13800138000", false, true), codes(4, 4));
}

TEST_F(RecordFile, AFileCutInsideACharacterIsReadInItsOwnEncoding) {
    const std::string utf8 = "10086,t,COM1,【腾讯】验证码123456\r\n";
    const std::string gbk = encodeGbk(utf8);
    for (const std::string& bytes : {utf8, gbk}) {
        SCOPED_TRACE(bytes == utf8 ? "UTF-8" : "GBK");
        mark.reset();
        const size_t cut = bytes.find("123456") - 1; // inside 码
        write(bytes + bytes.substr(0, cut));
        EXPECT_EQ(look(), std::vector<std::string>{"10086,t,COM1,【腾讯】验证码123456"});
        append(bytes.substr(cut));
        EXPECT_EQ(look(), std::vector<std::string>{"10086,t,COM1,【腾讯】验证码123456"});
    }
}

TEST_F(RecordFile, TheEncodingIsDecidedOnceAndASCIIDecidesNothing) {
    write("10086,t,COM1,code 1234\r\n");
    EXPECT_EQ(look(), std::vector<std::string>{"10086,t,COM1,code 1234"});
    EXPECT_EQ(mark->encoding, TextEncoding::Undecided);
    // GBK that is valid UTF-8 by chance, in a file that holds GBK.
    append(encodeGbk("10086,t,COM1,杀前1\r\n"));
    EXPECT_EQ(look(), std::vector<std::string>{"10086,t,COM1,杀前1"});
    EXPECT_EQ(mark->encoding, TextEncoding::Gbk);
    append(encodeGbk("10086,t,COM1,通知\r\n"));
    EXPECT_EQ(look(), std::vector<std::string>{"10086,t,COM1,通知"});

    // A UTF-8 file stays UTF-8, whatever a later line looks like.
    mark.reset();
    write("10086,t,COM1,【腾讯】验证码1\r\n");
    look();
    EXPECT_EQ(mark->encoding, TextEncoding::Utf8);
    append("10086,t,COM1,\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(look(), std::vector<std::string>{"10086,t,COM1,été"});
}
