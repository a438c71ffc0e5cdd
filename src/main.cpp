// poolbridge: the card merchant's client. Everything lives in the libraries;
// this file only reads the command line and starts the window flow.
#include "app/Credentials.h"
#include "app/Deployment.h"
#include "app/SettingsFolder.h"
#include "net/CertificateChecks.h"
#include "ui/shell/AppShell.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
void printHelp() {
    std::printf(
        "usage: poolbridge [--server URL] [--location-server URL] [--[no-]verify-certificates]\n"
        "\n"
        "  --server URL           the platform's address (route list, version check, first\n"
        "                         base URL). Without it POOLBRIDGE_SERVER is used, else the\n"
        "                         built-in default %s\n"
        "  --location-server URL  the phone-number location service. Without it\n"
        "                         POOLBRIDGE_LOCATION_SERVER is used, else the platform's address\n"
        "  --verify-certificates, --no-verify-certificates\n"
        "                         check (or not) the HTTPS server's certificate and name, which\n"
        "                         keeps the password and the login token from a man in the\n"
        "                         middle. Without either POOLBRIDGE_VERIFY_CERTIFICATES=1/0 is\n"
        "                         used, else the built-in default (now: %s)\n"
        "  --help                 this text\n"
        "\n"
        "The remembered login is kept in %s\n"
        "(folder: %s).\n",
        pb::defaultServerAddress().c_str(), pb::certificateChecksOn() ? "on" : "off",
        pb::settingsFilePath().c_str(), pb::settingsFolderRule().c_str());
}
} // namespace

// Options are read and applied one by one before Qt starts, and later ones override earlier ones.
// For example, "--verify-certificates --no-verify-certificates" leaves checks off.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printHelp();
            return 0;
        }
        // A bare --server with no value after it fails both this test and the "--server=" test. As
        // the last argument it is reported as unknown and the program exits with 2.
        if (!std::strcmp(argv[i], "--server") && i + 1 < argc) {
            pb::setDefaultServerAddress(argv[++i]);
        } else if (!std::strncmp(argv[i], "--server=", 9)) {
            pb::setDefaultServerAddress(argv[i] + 9);
        } else if (!std::strcmp(argv[i], "--verify-certificates")) {
            pb::setCertificateChecks(true);
        } else if (!std::strcmp(argv[i], "--no-verify-certificates")) {
            pb::setCertificateChecks(false);
        } else if (!std::strcmp(argv[i], "--location-server") && i + 1 < argc) {
            pb::setLocationServerAddress(argv[++i]);
        } else if (!std::strncmp(argv[i], "--location-server=", 18)) {
            pb::setLocationServerAddress(argv[i] + 18);
        } else {
            // The first unknown argument ends the program before any window is made.
            std::fprintf(stderr, "poolbridge: unknown argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    // Created only after parsing, so any Qt-specific option on the command line has already been
    // refused as unknown.
    QApplication app(argc, argv);
    pb::ui::AppShell shell;
    // Started from the event loop, so that an exit during the login window's
    // creation (no route list, an update) ends the loop it belongs to.
    QTimer::singleShot(0, &shell, &pb::ui::AppShell::startUp);
    // Returns the exit code with which the window flow ends the loop.
    return app.exec();
}
