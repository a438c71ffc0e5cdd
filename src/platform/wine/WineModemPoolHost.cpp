/*
 * Runs the Win32 list-view queries inside a helper executable started under the Wine loader, one
 * text line per request and one line per reply. Every public query goes through ask, which
 * serialises requests under lock_, starts the helper on first use and, when a request gets no
 * reply, starts it once more and re-sends the last attachment. The replies are the words after
 * "ok": decimal numbers, or hex that fromHex turns back into text. The loader and helper paths
 * come from environment variables first, then fixed places, and interrupt makes pending and later
 * requests fail.
 */
#include "platform/wine/WineModemPoolHost.h"

#include "base/Hex.h"
#include "base/Number.h"
#include "base/Text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

// Copied entry by entry into the helper's environment in Helper::start.
extern char** environ;

#ifndef POOLBRIDGE_BUILD_HELPER
// The build may define this as its own copy of the helper, the last place findWineHelper looks.
#define POOLBRIDGE_BUILD_HELPER ""
#endif

namespace pb {

namespace {

namespace fs = std::filesystem;

// Splits on any run of whitespace, so no word is ever empty.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// An empty path is refused before access is asked about it.
bool executable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// Directories are tried in PATH order and the first executable match wins; empty when none has
// one.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    for (const std::string& dir : splitText(path ? path : "", ":"))
        if (executable(dir + "/" + name)) return dir + "/" + name;
    return {};
}

// Empty when the /proc/self/exe link cannot be read.
std::string selfDirectory() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

} // namespace

// A set but empty POOLBRIDGE_WINE counts as unset; an empty result makes Helper::start refuse.
std::string findWineLoader() {
    if (const char* wine = std::getenv("POOLBRIDGE_WINE"); wine && *wine) return wine;
    // The 64-bit loader, directly: Debian's "wine" wrapper tries the 32-bit
    // one first, which machines without 32-bit support cannot start.
    if (executable("/usr/lib/wine/wine64")) return "/usr/lib/wine/wine64";
    // wine64 on PATH is preferred, then wine.
    std::string found = onPath("wine64");
    return found.empty() ? onPath("wine") : found;
}

std::string findWineHelper() {
    if (const char* helper = std::getenv("POOLBRIDGE_WINE_HELPER"); helper && *helper)
        return helper;
    const std::string beside = selfDirectory() + "/poolbridge-wine-helper.exe";
    if (fs::exists(beside)) return beside;
    return fs::exists(POOLBRIDGE_BUILD_HELPER) ? POOLBRIDGE_BUILD_HELPER : std::string();
}

// The helper process with its two pipes; ended (and reaped) on destruction.
class WineModemPoolHost::Helper {
public:
    // Returns null on a missing path, a failed pipe or a failed spawn, closing on each of these
    // paths every descriptor it opened. The pipes are close-on-exec, so the child keeps only the
    // two ends duplicated onto its stdin and stdout.
    static std::unique_ptr<Helper> start(const std::string& wine, const std::string& helper) {
        if (wine.empty() || helper.empty()) return nullptr;
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0) return nullptr;
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return nullptr;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // The programs' texts are GBK: Wine takes its ANSI code page from the locale.
        std::vector<std::string> env;
        // Every inherited LC_ALL is dropped so that the one appended below is the only one.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
        env.emplace_back("LC_ALL=zh_CN.UTF-8");
        // Wine's debug output stays off unless the caller chose a WINEDEBUG.
        if (!std::getenv("WINEDEBUG")) env.emplace_back("WINEDEBUG=-all");
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // Copies, because argv needs mutable char pointers.
        std::string wineArg = wine, helperArg = helper;
        char* argv[] = {wineArg.data(), helperArg.data(), nullptr};
        pid_t pid = -1;
        // The loader is started by its path, with no PATH search, and is given the helper as its
        // argument.
        int rc = posix_spawn(&pid, wine.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        if (rc != 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            return nullptr;
        }
        auto h = std::unique_ptr<Helper>(new Helper);
        h->pid_ = pid;
        h->in_ = toChild[1];
        h->out_ = fromChild[0];
        return h;
    }

    // Asks the helper to quit and closes both pipes, then polls for its exit 20 times at 10 ms,
    // about 200 ms in all, before killing it and reaping it with a blocking wait.
    ~Helper() {
        if (in_ >= 0) {
            static const char quit[] = "quit\n";
            (void)!::write(in_, quit, sizeof quit - 1);
            ::close(in_);
        }
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0) {
            for (int i = 0; i < 20; ++i) {
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
                ::usleep(10'000);
            }
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // One line out, one line back; nothing when the helper is gone or silent.
    std::optional<std::string> request(const std::string& line, std::chrono::milliseconds timeout,
                                       const std::atomic<bool>& interrupted) {
        // Loops over partial writes; a failed write means the helper's end is closed.
        const std::string out = line + "\n";
        size_t sent = 0;
        while (sent < out.size()) {
            ssize_t n = ::write(in_, out.data() + sent, out.size() - sent);
            if (n <= 0) return std::nullopt;
            sent += static_cast<size_t>(n);
        }
        // One deadline covers all the reads of this request.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Lines already buffered are taken first; anything after the first newline stays in
            // buffer_ for the next request.
            size_t lf = buffer_.find('\n');
            if (lf != std::string::npos) {
                std::string reply = buffer_.substr(0, lf);
                buffer_.erase(0, lf + 1);
                // A trailing CR is dropped, so CRLF and LF endings give the same reply.
                if (!reply.empty() && reply.back() == '\r') reply.pop_back();
                return reply;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || interrupted) return std::nullopt;
            // In slices, so that an interrupted wait ends promptly.
            pollfd p{out_, POLLIN, 0};
            // Each wait is at most 100 ms: with a 15000 ms timeout that is up to 150 slices,
            // checking interrupted between them.
            const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            // A failed poll, an interrupted one included, ends the request.
            if (rc < 0) return std::nullopt;
            if (rc == 0) continue;
            char chunk[65536];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            // End-of-file or a read error: the helper is gone.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t pid() const { return pid_; }
    // Set after the first "ok"; ask then waits replyTimeout instead of startTimeout.
    bool answered = false;

private:
    Helper() = default;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

WineModemPoolHost::WineModemPoolHost(WineSetup setup) : setup_(std::move(setup)) {
    // Writing to a dead helper then returns an error instead of ending this process.
    signal(SIGPIPE, SIG_IGN);
    if (setup_.wine.empty()) setup_.wine = findWineLoader();
    if (setup_.helper.empty()) setup_.helper = findWineHelper();
}

WineModemPoolHost::~WineModemPoolHost() = default;

// Locked because ask may be replacing helper_ at the same time.
long WineModemPoolHost::helperPid() {
    std::lock_guard<std::mutex> guard(lock_);
    return helper_ ? static_cast<long>(helper_->pid()) : -1;
}

// At most two attempts. A refusal (a reply not starting with "ok") is final, but no reply at all
// discards the helper and starts a new one. "ok 12" gives "12" and a bare "ok" gives an empty
// string.
std::optional<std::string> WineModemPoolHost::ask(const std::string& line) {
    // Checked before the lock, so an interrupted caller does not wait behind a running request.
    if (interrupted_) return std::nullopt;
    std::lock_guard<std::mutex> guard(lock_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!helper_) {
            helper_ = Helper::start(setup_.wine, setup_.helper);
            if (!helper_) return std::nullopt; // no Wine or no helper: nothing to find
            ++starts_;
            if (attachedWindow_) {
                // A restarted helper knows no attachment: make it again.
                auto again = helper_->request("attach " + std::to_string(attachedWindow_) + " " +
                                                  toHex(attachedClass_),
                                              setup_.startTimeout, interrupted_);
                // A failed re-attachment does not stop the request; it only keeps the longer start
                // timeout.
                helper_->answered = again.has_value();
            }
        }
        auto reply = helper_->request(
            line, helper_->answered ? setup_.replyTimeout : setup_.startTimeout, interrupted_);
        if (reply && startsWith(*reply, "ok")) {
            helper_->answered = true;
            return reply->size() > 3 ? reply->substr(3) : std::string();
        }
        if (reply) return std::nullopt; // the helper refused the request itself
        // The reset runs Helper's destructor, which ends and reaps the old process.
        helper_.reset();                // dead or silent: start a fresh one once
        // No second start after an interrupt.
        if (interrupted_) break;
    }
    return std::nullopt;
}

// The name is sent as hex so that spaces in it cannot split the line's words; -1 is returned on no
// reply or a non-number.
long WineModemPoolHost::findProcessByName(const std::string& name) {
    auto reply = ask("pid " + toHex(name));
    long long pid = -1;
    return reply && parseInteger(trimSpaces(*reply), pid) ? static_cast<long>(pid) : -1;
}

WindowId WineModemPoolHost::findVisibleWindowOfProcess(long pid) {
    auto reply = ask("window " + std::to_string(pid));
    // strtoull gives 0 for text that is no number, so 0 stands for both no reply and no window.
    return reply ? std::strtoull(reply->c_str(), nullptr, 10) : 0;
}

std::vector<WindowId> WineModemPoolHost::listDescendantWindows(WindowId window) {
    std::vector<WindowId> out;
    // The reply is space-separated decimal window ids.
    if (auto reply = ask("children " + std::to_string(window)))
        for (const std::string& w : words(*reply))
            out.push_back(std::strtoull(w.c_str(), nullptr, 10));
    return out;
}

std::string WineModemPoolHost::windowClassName(WindowId window) {
    auto reply = ask("class " + std::to_string(window));
    return reply ? fromHex(trimSpaces(*reply)) : std::string();
}

std::string WineModemPoolHost::executablePathOf(long pid) {
    auto reply = ask("path " + std::to_string(pid));
    return reply ? fromHex(trimSpaces(*reply)) : std::string();
}

// The lock is taken only after ask returns, because ask holds lock_ itself. A success is recorded
// so that ask can repeat it after a restart.
bool WineModemPoolHost::attach(WindowId window, const std::string& expectedClass) {
    auto reply = ask("attach " + std::to_string(window) + " " + toHex(expectedClass));
    if (!reply) return false;
    std::vector<std::string> w = words(*reply);
    if (w.empty() || w[0] != "1") return false;
    std::lock_guard<std::mutex> guard(lock_);
    attachedWindow_ = window;
    attachedClass_ = expectedClass;
    // The 32-bit layout is assumed only when the second word is exactly "32".
    attached32_ = w.size() > 1 && w[1] == "32";
    return true;
}

int WineModemPoolHost::itemCount() {
    auto reply = ask("count");
    long long n = 0;
    // -1 on no reply or an unparsable count.
    return reply && parseInteger(trimSpaces(*reply), n) ? static_cast<int>(n) : -1;
}

bool WineModemPoolHost::attachedProgramGone() {
    auto reply = ask("gone");
    // No reply counts as not gone.
    return reply && trimSpaces(*reply) == "1";
}

std::string WineModemPoolHost::itemText(int row, int column, int bufferSize) {
    auto reply = ask("cell " + std::to_string(row) + " " + std::to_string(column) + " " +
                     std::to_string(bufferSize));
    // A failed request gives the same empty string as an empty cell.
    return reply ? fromHex(trimSpaces(*reply)) : std::string();
}

std::optional<std::vector<std::string>>
WineModemPoolHost::readCells(int rows, const std::vector<int>& columns, int bufferSize) {
    return cellsRequest("cells", rows, columns, bufferSize);
}

std::optional<std::vector<std::string>>
WineModemPoolHost::readCellsOneByOne(int rows, const std::vector<int>& columns, int bufferSize) {
    return cellsRequest("slowcells", rows, columns, bufferSize);
}

std::optional<std::vector<std::string>>
WineModemPoolHost::cellsRequest(const std::string& verb, int rows, const std::vector<int>& columns,
                                int bufferSize) {
    // Nothing to read is an empty success, and the helper is not asked.
    if (rows <= 0 || columns.empty()) return std::vector<std::string>();
    // The line is the verb, the row count, the buffer size, then the columns: "cells 2 260 0 3"
    // must bring back 2 × 2 = 4 hex words.
    std::string line = verb + " " + std::to_string(rows) + " " + std::to_string(bufferSize);
    for (int c : columns)
        line += " " + std::to_string(c);
    const auto reply = ask(line);
    if (!reply) return std::nullopt;
    std::vector<std::string> texts;
    for (const std::string& w : words(*reply))
        texts.push_back(fromHex(w));
    // A short answer is no pass at all.
    if (texts.size() != static_cast<size_t>(rows) * columns.size()) return std::nullopt;
    return texts;
}

std::string WineModemPoolHost::localPathOf(const std::string& windowsPath) {
    // The path is hex both ways, so spaces in it survive the word-split protocol.
    auto reply = ask("local " + toHex(windowsPath));
    return reply ? fromHex(trimSpaces(*reply)) : std::string();
}

} // namespace pb
