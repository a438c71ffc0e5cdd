/*
 * Tests the shell's login window against the simulated platform: blank input refused locally, a
 * refused login, and credentials remembered in the settings INI file. submit fills the account,
 * the password and the remember box, clicks login and settles. ini reads one key of the
 * merchantLogin section. Each test calls start() first, and calls it again whenever it checks what
 * a fresh start fills in.
 */
#include "ui/ShellFixture.h"

#include "app/Credentials.h"
#include "base/Gbk.h"
#include "base/IniFile.h"
#include "ui/shell/ShellWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

using namespace pb;
using namespace pb::test;

namespace {

class Login : public ShellFixture {
protected:
    // An ASSERT in this void helper returns only from the helper, not from the calling test.
    void submit(const QString& account, const QString& password, bool remember) {
        ui::LoginWindow* login = shell->loginWindow();
        ASSERT_NE(login, nullptr);
        login->accountEdit->setText(account);
        login->passwordEdit->setText(password);
        login->rememberBox->setChecked(remember);
        login->loginButton->click();
        settle();
    }
    std::string ini(const char* key) {
        return IniFile(settingsFilePath()).read("merchantLogin", key);
    }
};

} // namespace

// Both blank-looking accounts are refused with the required-fields box and send no login request.
// The button stays enabled for another try.
TEST_F(Login, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
    start();
    for (const QString& account : {QString("   "), QString("\xE3\x80\x80 ")}) {
        submit(account, "pw", false);
        ASSERT_TRUE(ui::MessageBox::last());
        EXPECT_EQ(ui::MessageBox::last()->text, "必填项不能为空");
        EXPECT_EQ(ui::MessageBox::last()->title, "Error");
        EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::None);
    }
    EXPECT_TRUE(sim.requestsFor("login").empty());
    EXPECT_TRUE(shell->loginWindow()->loginButton->isEnabled());
}

TEST_F(Login, RefusedLoginShowsThePlatformsMessageAndAllowsAnotherTry) {
    start();
    submit("demo", "wrong", false);
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "账号或密码错误");
    EXPECT_EQ(ui::MessageBox::last()->title, "信息：");
    EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::Warning);
    EXPECT_TRUE(shell->loginWindow()->loginButton->isEnabled());
    EXPECT_EQ(shell->session().token, "");
    // A refused login writes no settings file at all.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsFilePath())));
}

// The agreement box starts unchecked and is not required. The account is sent with its leading
// space, encoded as %20.
TEST_F(Login, LeadingSpacesAndUncheckedAgreementStillLogIn) {
    sim.state().addAccount(" lead", "pw", 0);
    start();
    EXPECT_FALSE(shell->loginWindow()->agreeBox->isChecked());
    submit(" lead", "pw", false);
    EXPECT_EQ(shell->loginWindow(), nullptr);
    EXPECT_NE(shell->noticeWindow(), nullptr);
    EXPECT_EQ(sim.requestsFor("login")[0].body.substr(0, 18), "userName=%20lead&p");
}

TEST_F(Login, RememberedCredentialsAreFilledOnTheNextStart) {
    sim.state().addAccount("商户一", "密码123", 0);
    start();
    submit("商户一", "密码123", true);
    ASSERT_NE(shell->noticeWindow(), nullptr);
    // Stored values are base64 of the GBK bytes. The stored password equals the one sent in the
    // request, which carries it URL-encoded.
    EXPECT_EQ(ini("userName"), base64OfGbk("商户一"));
    EXPECT_EQ(ini("password"), "w9zC6zEyMw==");
    EXPECT_EQ(ini("autoSelect"), base64OfGbk("true"));
    EXPECT_EQ(sim.requestsFor("login")[0].body,
              "userName=%E5%95%86%E6%88%B7%E4%B8%80&password=w9zC6zEyMw%3D%3D&from=merchant");
    namespace fs = std::filesystem;
    // The settings directory is readable, writable and searchable by its owner only; the file is
    // read and write for its owner only.
    EXPECT_EQ(fs::status(settingsDirectory()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(settingsFilePath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    start();
    ui::LoginWindow* login = shell->loginWindow();
    EXPECT_EQ(login->accountEdit->text(), "商户一");
    EXPECT_EQ(login->passwordEdit->text(), "密码123");
    EXPECT_TRUE(login->rememberBox->isChecked());

    // Logging in with remember off sets autoSelect to false but keeps the stored account; the next
    // start then fills in nothing.
    submit("商户一", "密码123", false);
    EXPECT_EQ(ini("autoSelect"), base64OfGbk("false"));
    EXPECT_EQ(ini("userName"), base64OfGbk("商户一")); // kept, only no longer filled in
    start();
    EXPECT_EQ(shell->loginWindow()->accountEdit->text(), "");
    EXPECT_FALSE(shell->loginWindow()->rememberBox->isChecked());
}

TEST_F(Login, RegisterLinkOpensTheBaseUrlWithTheRegistrationPath) {
    start();
    // Pressed once before and once after route 2 is chosen. The first press opens
    // base/register.html, the second base/line3/register.html.
    emit shell->loginWindow()->registerLink->pressed();
    emit shell->loginWindow()->routeBox->activated(2);
    emit shell->loginWindow()->registerLink->pressed();
    EXPECT_EQ(openedUrls, (std::vector<std::string>{sim.baseUrl() + "register.html",
                                                    sim.baseUrl() + "line3/register.html"}));
}
