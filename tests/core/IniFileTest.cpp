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
    EXPECT_EQ(ini.read("MERCHANTLOGIN", "USERNAME"), "abc");
    ASSERT_TRUE(ini.write("merchantLogin", "userName", "xyz"));
    ASSERT_TRUE(ini.write("merchantLogin", "autoSelect", "dHJ1ZQ=="));
    ASSERT_TRUE(ini.write("third", "k", "v"));
    EXPECT_EQ(ini.read("other", "key"), "1");
    EXPECT_EQ(ini.read("merchantLogin", "userName"), "xyz");
    EXPECT_EQ(ini.read("merchantLogin", "autoSelect"), "dHJ1ZQ==");
    EXPECT_EQ(ini.read("third", "k"), "v");
    EXPECT_EQ(ini.read("merchantLogin", "missing"), "");
    EXPECT_EQ(IniFile(dir.filePath("none.ini").toStdString()).read("a", "b"), "");
    EXPECT_EQ(ini.read("merchantLogin", "autoSelect", 4), "dHJ");
}
