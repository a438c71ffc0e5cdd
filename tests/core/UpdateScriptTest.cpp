#include "app/Credentials.h"
#include "app/Update.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pb;

// The clean-up script of Windows, as the old executable's site writes it.
TEST(UpdateCleanupScript, IsFiveLinesThatWaitThenDeleteTheProgramThenThemselves) {
    EXPECT_EQ(cleanupScriptText("C:\\卡商\\", "poolbridge.exe"),
              "  Dim fso\r\n"
              "  Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
              "  Wscript.Sleep(1000)\r\n"
              "  fso.DeleteFile(\"C:\\卡商\\poolbridge.exe\")\r\n"
              "  fso.DeleteFile(\"C:\\卡商\\tem.vbs\")");
}

// An older client's "Qirra.ini" is copied into a settings folder that has
// none yet, the first of the candidates that exists; a folder with its own
// file takes nothing.
TEST(SettingsCarryOver, TakesTheFirstEarlierFileOnlyIntoAnEmptyFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("POOLBRIDGE_CONFIG_DIR", dir.filePath("settings").toUtf8());
    auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString first = dir.filePath("first.ini"), second = dir.filePath("second.ini");
    ASSERT_TRUE(writeFile(second, "[merchantLogin]\r\nautoSelect=dHJ1ZQ==\r\n"));
    EXPECT_FALSE(carryOverSettings({}));
    EXPECT_TRUE(carryOverSettings({first.toStdString(), second.toStdString()}));
    EXPECT_TRUE(readRememberedLogin().remembered);

    ASSERT_TRUE(writeFile(first, "[merchantLogin]\r\nautoSelect=ZmFsc2U=\r\n"));
    EXPECT_FALSE(carryOverSettings({first.toStdString()}));
    EXPECT_TRUE(readRememberedLogin().remembered);
    qunsetenv("POOLBRIDGE_CONFIG_DIR");
}
