/*
 * Checks that IniFile reads and writes keys in a file while leaving the rest of the file alone.
 * The first test covers lookups that ignore case, replacing and adding keys and sections, empty
 * results for missing keys and files, and a length limit. The second writes the raw bytes of a
 * mixed-encoding file, changes one key per case, and compares the whole file byte for byte.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pb;

TEST(IniFile, WritesKeepOtherSectionsAndKeys) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Qirra.ini").toStdString();
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[other]\r\nkey=1\r\n\r\n[merchantLogin]\r\nuserName=abc\r\n");
    }
    IniFile ini(path);
    EXPECT_EQ(ini.read("merchantLogin", "userName"), "abc");
    // Section and key names match whatever their case.
    EXPECT_EQ(ini.read("MERCHANTLOGIN", "USERNAME"), "abc");
    ASSERT_TRUE(ini.write("merchantLogin", "userName", "xyz"));
    // A key absent from its section is added, and the next write adds a section absent from the
    // file.
    ASSERT_TRUE(ini.write("merchantLogin", "autoSelect", "dHJ1ZQ=="));
    ASSERT_TRUE(ini.write("third", "k", "v"));
    EXPECT_EQ(ini.read("other", "key"), "1");
    EXPECT_EQ(ini.read("merchantLogin", "userName"), "xyz");
    EXPECT_EQ(ini.read("merchantLogin", "autoSelect"), "dHJ1ZQ==");
    EXPECT_EQ(ini.read("third", "k"), "v");
    EXPECT_EQ(ini.read("merchantLogin", "missing"), "");
    EXPECT_EQ(IniFile(dir.filePath("none.ini").toStdString()).read("a", "b"), "");
    // A limit of 4 returns three characters of "dHJ1ZQ==", one fewer than the number passed.
    EXPECT_EQ(ini.read("merchantLogin", "autoSelect", 4), "dHJ");
}

// Writing one key leaves every other line as the bytes it was, whatever they
// hold: GB18030's four-byte characters (which GBK cannot write back), stray
// bytes, bare line feeds and a last line without its line break.
TEST(IniFile, AWriteKeepsEveryOtherLineByteForByte) {
    const std::string before = "[merchantLogin]\r\n"
                               "note=\x81\x30\x81\x30 and \x95\x32\x82\x36\r\n" // U+0080, U+20000
                               "userName=abc\r\n"
                               "stray=a\xFF\x80z\r\n"
                               "[\xB9\xE3\xB6\xAB]\n" // [广东]
                               "k=\xB9\xE3\xFF\n"
                               "last=1";
    // Each case names a key to set to "xyz" and the exact bytes the file must then hold. A present
    // key is changed in place, and a new key goes after its section's last line, before the next
    // header. The UTF-8 name 广东 finds its header written as GBK bytes. A new section is appended
    // once a CRLF closes the unterminated last line.
    struct Case {
        const char* section;
        const char* key;
        std::string after;
    } cases[] = {
        {"merchantLogin", "userName",
         "[merchantLogin]\r\nnote=\x81\x30\x81\x30 and \x95\x32\x82\x36\r\nuserName=xyz\r\n"
         "stray=a\xFF\x80z\r\n[\xB9\xE3\xB6\xAB]\nk=\xB9\xE3\xFF\nlast=1"},
        {"merchantLogin", "autoSelect",
         "[merchantLogin]\r\nnote=\x81\x30\x81\x30 and \x95\x32\x82\x36\r\nuserName=abc\r\n"
         "stray=a\xFF\x80z\r\nautoSelect=xyz\r\n[\xB9\xE3\xB6\xAB]\nk=\xB9\xE3\xFF\nlast=1"},
        {"广东", "last",
         "[merchantLogin]\r\nnote=\x81\x30\x81\x30 and \x95\x32\x82\x36\r\nuserName=abc\r\n"
         "stray=a\xFF\x80z\r\n[\xB9\xE3\xB6\xAB]\nk=\xB9\xE3\xFF\nlast=xyz"},
        {"third", "k",
         "[merchantLogin]\r\nnote=\x81\x30\x81\x30 and \x95\x32\x82\x36\r\nuserName=abc\r\n"
         "stray=a\xFF\x80z\r\n[\xB9\xE3\xB6\xAB]\nk=\xB9\xE3\xFF\nlast=1\r\n[third]\r\nk=xyz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        QTemporaryDir dir;
        const QString path = dir.filePath("Qirra.ini");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before.data(), static_cast<qint64>(before.size()));
        }
        IniFile ini(path.toStdString());
        ASSERT_TRUE(ini.write(c.section, c.key, "xyz"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), c.after);
        EXPECT_EQ(ini.read(c.section, c.key), "xyz");
        // The note's GB18030 four-byte characters are read back as UTF-8 in every case.
        EXPECT_EQ(ini.read("merchantLogin", "note"), "\xC2\x80 and \xF0\xA0\x80\x80");
    }
}
