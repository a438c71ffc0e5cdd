// LoginWindow's behaviour: the creation handler (skin, route list,
// remembered credentials, client identity, update check), the login and the
// two links.
#pragma once

#include <QObject>

namespace pb {
struct RouteList;
struct UpdateOffer;
} // namespace pb

namespace pb::ui {

class AppShell;
class LoginWindow;

class LoginController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the window.
    LoginController(AppShell& shell, LoginWindow* window);

    // False when the creation did not end with a window to show: the
    // program ended (no route list, an update), or the window went meanwhile.
    bool runCreation();
    void login();

private:
    // Fills the route box; without a route list the program ends (false).
    bool applyRoutes(const RouteList& routes);
    // True when a newer version was offered: it is installed and the program ends.
    bool takeUpdate(const UpdateOffer& offer);

    AppShell& shell_;
    LoginWindow* window_;
};

} // namespace pb::ui
