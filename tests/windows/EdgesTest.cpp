// The Windows edges of the floors, where they differ from Linux: the
// settings folder and the carry-over of an older client's "Qirra.ini", the
// self-update's clean-up script, and the system's crypto.
#include "app/Credentials.h"
#include "app/SettingsFolder.h"
#include "app/Update.h"
#include "base/Gbk.h"
#include "base/IniFile.h"
#include "net/ApiEnvelope.h"
#include "net/SystemCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

using namespace pb;

namespace {

// An older client's settings file at `path`, holding a remembered login.
void writeEarlierSettings(const std::string& path, const std::string& userName) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    IniFile ini(path);
    ini.write("merchantLogin", "userName", base64OfGbk(userName));
    ini.write("merchantLogin", "password", base64OfGbk("密码1"));
    ini.write("merchantLogin", "autoSelect", base64OfGbk("true"));
}

class SettingsCarryOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configDir.isValid());
        qputenv("POOLBRIDGE_CONFIG_DIR", configDir.filePath("PoolBridge").toUtf8());
        earlier = earlierSettingsFiles();
        ASSERT_EQ(earlier.size(), 2u); // the VirtualStore copy, then the Windows directory
        removeEarlier();
    }
    void TearDown() override {
        removeEarlier();
        qunsetenv("POOLBRIDGE_CONFIG_DIR");
    }
    void removeEarlier() {
        for (const std::string& file : earlier)
            QFile::remove(QString::fromStdString(file));
    }

    QTemporaryDir configDir;
    std::vector<std::string> earlier;
};

} // namespace

TEST(SettingsFolder, IsTheUsersApplicationData) {
    wchar_t appData[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    EXPECT_EQ(QString::fromStdString(userSettingsFolder()),
              QString::fromWCharArray(appData) + "\\PoolBridge");

    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::vector<std::string> earlier = earlierSettingsFiles();
    ASSERT_EQ(earlier.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(earlier[0])
                    .endsWith("\\VirtualStore\\windows\\Qirra.ini", Qt::CaseInsensitive))
        << earlier[0];
    EXPECT_EQ(QString::fromStdString(earlier[1]), QString::fromWCharArray(windows) + "\\Qirra.ini");
}

// The older client's file in the Windows directory is read once: the login
// it remembered fills the login window, from the new folder on.
TEST_F(SettingsCarryOver, TheWindowsDirectorysFileIsCarriedOverOnce) {
    writeEarlierSettings(earlier[1], "商户甲");
    const RememberedLogin login = readRememberedLogin();
    EXPECT_TRUE(login.remembered);
    EXPECT_EQ(login.userName, "商户甲");
    EXPECT_EQ(login.password, "密码1");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(settingsFilePath())));

    // Changes to the old file no longer matter; the old file stays as it was.
    writeEarlierSettings(earlier[1], "商户乙");
    EXPECT_EQ(readRememberedLogin().userName, "商户甲");
    EXPECT_EQ(textFromBase64Gbk(IniFile(earlier[1]).read("merchantLogin", "userName")), "商户乙");
}

TEST_F(SettingsCarryOver, TheVirtualStoreCopyIsTheUsersOwnAndComesFirst) {
    writeEarlierSettings(earlier[1], "管理员的");
    writeEarlierSettings(earlier[0], "用户的");
    EXPECT_EQ(readRememberedLogin().userName, "用户的");
}

TEST_F(SettingsCarryOver, ANewFolderWithItsOwnFileTakesNothing) {
    ASSERT_TRUE(writeRememberedLogin(false, "", ""));
    writeEarlierSettings(earlier[1], "商户甲");
    EXPECT_FALSE(readRememberedLogin().remembered);
}

TEST(UpdateOnWindows, TheNewBuildIsAnExe) {
    EXPECT_EQ(updateFileName({"1.5", "http://127.0.0.1/x", "client"}), "clientv1.5.exe");
}

// The clean-up script is written hidden, as GBK, beside the old executable,
// and started through the shell. (Wine 8's script host does not implement
// WScript.Sleep, so the deletion itself is not awaited here.)
TEST(UpdateOnWindows, TheCleanupScriptIsWrittenHiddenAndStarted) {
    QTemporaryDir runDir(QDir::tempPath() + "/更新-XXXXXX");
    ASSERT_TRUE(runDir.isValid());
    const QString oldExecutable = runDir.filePath("poolbridge.exe");
    {
        QFile file(oldExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString script = runDir.filePath("tem.vbs");
    // A hidden script of an earlier update is replaced.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(currentUpdateSite().startCleanup(oldExecutable.toStdString()));
        const DWORD attributes = GetFileAttributesW(script.toStdWString().c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    }
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string runPath = QDir::toNativeSeparators(runDir.path()).toStdString() + "\\";
    EXPECT_EQ(file.readAll().toStdString(),
              encodeGbk(cleanupScriptText(runPath, "poolbridge.exe")));
}

TEST(SystemCrypto, Md5AndRandomBytes) {
    struct Case {
        const char* data;
        const char* md5;
    };
    for (const Case& c :
         {Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
          Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
          Case{"0123456789ABCDEF0123456789ABCDEF", "5392fad6bee373074dbd3edfae6506f2"}})
        EXPECT_EQ(md5LowerHex(c.data), c.md5) << c.data;
    unsigned char a[16] = {}, b[16] = {};
    ASSERT_TRUE(systemRandomBytes(a, sizeof a));
    ASSERT_TRUE(systemRandomBytes(b, sizeof b));
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    const std::string token = makeMachineToken();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
}
