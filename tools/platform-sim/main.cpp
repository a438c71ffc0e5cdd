// platform-sim: the verification-code platform on this machine, for the
// demo and for tests driven from scripts.
#include "PlatformSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
// The signal handler sets only this flag, and the main loop polls it; volatile sig_atomic_t keeps
// that write and read well defined.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}
} // namespace

int main(int argc, char** argv) {
    int port = 18080;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            // atoi gives 0 for non-numeric text, which the usage text lists as "any free port".
            port = std::atoi(argv[++i]);
        } else {
            std::printf("usage: platform-sim [--port N]   (default 18080, 0 for any free port)\n"
                        "Serves the platform on 127.0.0.1 with demo data.\n"
                        "Demo account: demo / demo123.\n"
                        "Faults: GET /_sim/fault?action=login&kind=notjson&count=2\n"
                        "Requests seen: GET /_sim/requests\n"
                        "Numbers online and their announces: GET /_sim/numbers\n"
                        "SMS taken: GET /_sim/sms\n");
            // Any other argument, including a trailing "--port" with no value, lands here and
            // prints the usage; the exit status is 0 only for "--help", otherwise 2.
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    pb::sim::PlatformSim sim;
    if (!sim.start(port)) {
        std::fprintf(stderr, "platform-sim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // The URL goes out flushed so a driving script can read the real address, for example the port
    // picked when 0 was given.
    std::printf("%s\n", sim.baseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Polling every 100 ms means stop() runs within about that long after SIGINT or SIGTERM.
    while (!gStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.stop();
    return 0;
}
