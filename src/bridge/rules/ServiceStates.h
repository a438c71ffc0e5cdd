// The service's states as the screen shows them: pane 1 of the status bar
// and the start and stop buttons. The main window may close only while no
// service runs or stops.
#pragma once

namespace pb {

enum class ServiceState { Idle, Running, Stopping, Stopped };

struct ServiceStateLook {
    const char* paneText;
    bool startEnabled;
    bool stopEnabled;
    const char* stopCaption;
};

ServiceStateLook lookOf(ServiceState state);

inline bool mayCloseIn(ServiceState state) {
    return state == ServiceState::Idle || state == ServiceState::Stopped;
}

} // namespace pb
