// A modem-pool machine in the caller's own process: programs by process name,
// each with one visible window holding a list view of the kind's class, whose
// cells its owner sets at any time; the program can be told to stop
// answering. For the engine's tests and benchmarks that need no Wine.
#pragma once

#include "bridge/ModemPool.h"
#include "bridge/ModemPoolHost.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pb::sim {

// Window ids encode the program's pid: its visible window is pid*10, and its two descendants are
// pid*10+1 (a Static) and pid*10+2 (the list view). pid 101, for example, gives 1010, 1011 and
// 1012. lock_ guards the program map, the attachment, answering_ and the pass count; the search
// delay and count are atomics read outside it.
class FakeModemPool : public ModemPoolHost {
public:
    struct Program {
        long pid = 0;
        std::string listClass;
        std::string executablePath;                 // a Windows path
        std::string localDirectory;                 // what the program's directory is here
        std::vector<std::vector<std::string>> rows; // five cells a row, GBK bytes
    };

    // Starts a program of the kind with rows of (port cell, number cell); a
    // program started again is a new process with a new window.
    void run(int kind, const std::vector<std::pair<std::string, std::string>>& rows = {},
             const std::string& localDirectory = {}) {
        std::lock_guard<std::mutex> guard(lock_);
        const ModemPoolProgram* p = modemPoolProgram(kind);
        Program program;
        program.pid = nextPid_++;
        // The fake list view takes the last of the kind's accepted list classes.
        program.listClass = p->listClasses.back();
        program.executablePath = "C:\\Modem\\" + p->processName;
        program.localDirectory = localDirectory;
        // Programs are keyed by process name, so a second run of a kind replaces the first. The
        // old pid then no longer resolves, and a reader attached to it sees the program as gone.
        programs_[p->processName] = program;
        setRowsLocked(kind, rows);
    }

    void setRows(int kind, const std::vector<std::pair<std::string, std::string>>& rows) {
        std::lock_guard<std::mutex> guard(lock_);
        setRowsLocked(kind, rows);
    }

    void quit(int kind) {
        std::lock_guard<std::mutex> guard(lock_);
        // Erasing the program makes its pid unknown, so attachedProgramGone turns true for an
        // attached reader.
        programs_.erase(modemPoolProgram(kind)->processName);
    }

    // While set, the attached program answers no list-view request.
    void setAnswering(bool answering) {
        std::lock_guard<std::mutex> guard(lock_);
        answering_ = answering;
    }

    int passesRead() const {
        std::lock_guard<std::mutex> guard(lock_);
        return passesRead_;
    }

    // A search that takes its time, as a Wine helper starting up does.
    void setSearchDelay(std::chrono::milliseconds delay) { searchDelay_ = delay; }
    int searches() const { return searches_; }

    long findProcessByName(const std::string& name) override {
        // Only searches for the first listed program are counted and delayed. The sleep happens
        // before the lock is taken, so other calls are not held up by it.
        if (name == modemPoolPrograms().front().processName) {
            ++searches_;
            std::this_thread::sleep_for(searchDelay_.load());
        }
        std::lock_guard<std::mutex> guard(lock_);
        auto it = programs_.find(name);
        return it == programs_.end() ? -1 : it->second.pid;
    }
    WindowId findVisibleWindowOfProcess(long pid) override {
        std::lock_guard<std::mutex> guard(lock_);
        return programOf(pid) ? static_cast<WindowId>(pid * 10) : 0;
    }
    std::vector<WindowId> listDescendantWindows(WindowId window) override {
        return {window + 1, window + 2};
    }
    std::string windowClassName(WindowId window) override {
        std::lock_guard<std::mutex> guard(lock_);
        const Program* p = programOf(static_cast<long>(window / 10));
        if (!p) return {};
        // The last digit 2 marks the list view; any other window of a known program reports
        // Static.
        return window % 10 == 2 ? p->listClass : std::string("Static");
    }
    std::string executablePathOf(long pid) override {
        std::lock_guard<std::mutex> guard(lock_);
        const Program* p = programOf(pid);
        return p ? p->executablePath : std::string();
    }
    bool attach(WindowId window, const std::string& expectedClass) override {
        // windowClassName takes lock_ itself, so it is called before the guard; the mutex is not
        // recursive.
        if (windowClassName(window) != expectedClass) return false;
        std::lock_guard<std::mutex> guard(lock_);
        attachedPid_ = static_cast<long>(window / 10);
        return true;
    }
    bool attachedProgramGone() override {
        std::lock_guard<std::mutex> guard(lock_);
        // This is false before any attach, and true once the attached pid has been quit or
        // replaced by a rerun.
        return attachedPid_ != 0 && !programOf(attachedPid_);
    }
    int itemCount() override {
        std::lock_guard<std::mutex> guard(lock_);
        const Program* p = attached();
        // -1 stands for no answer, whether nothing is attached or setAnswering(false) is in force.
        return p && answering_ ? static_cast<int>(p->rows.size()) : -1;
    }
    std::string itemText(int row, int column, int = 260) override {
        std::lock_guard<std::mutex> guard(lock_);
        const Program* p = attached();
        if (!p || !answering_ || row < 0 || row >= static_cast<int>(p->rows.size())) return {};
        return column >= 0 && column < 5
                   ? p->rows[static_cast<size_t>(row)][static_cast<size_t>(column)]
                   : "";
    }
    std::optional<std::vector<std::string>> readCells(int rows, const std::vector<int>& columns,
                                                      int = 260) override {
        std::lock_guard<std::mutex> guard(lock_);
        const Program* p = attached();
        if (!p || !answering_) return std::nullopt;
        // Only reads that got an answer count as passes.
        ++passesRead_;
        std::vector<std::string> cells;
        // Cells come back row-major, for example row 0's columns then row 1's. Rows past the
        // program's rows, or columns outside 0..4, give empty strings, so the result always holds
        // rows*columns.size() cells.
        for (int r = 0; r < rows; ++r)
            for (int c : columns)
                cells.push_back(r < static_cast<int>(p->rows.size()) && c >= 0 && c < 5
                                    ? p->rows[static_cast<size_t>(r)][static_cast<size_t>(c)]
                                    : std::string());
        return cells;
    }
    std::string localPathOf(const std::string&) override {
        std::lock_guard<std::mutex> guard(lock_);
        const Program* p = attached();
        // The argument is ignored; the answer is the attached program's directory as passed to
        // run.
        return p ? p->localDirectory : std::string();
    }

private:
    const Program* programOf(long pid) const {
        for (const auto& [name, p] : programs_)
            if (p.pid == pid) return &p;
        return nullptr;
    }
    const Program* attached() const { return attachedPid_ ? programOf(attachedPid_) : nullptr; }

    void setRowsLocked(int kind, const std::vector<std::pair<std::string, std::string>>& rows) {
        auto it = programs_.find(modemPoolProgram(kind)->processName);
        // Setting rows for a kind that is not running does nothing.
        if (it == programs_.end()) return;
        const ModemPoolProgram* p = modemPoolProgram(kind);
        it->second.rows.clear();
        for (const auto& [port, number] : rows) {
            // Cells that are not filled read "-". A negative port or number column in the kind's
            // description falls back to column 0 or column 3.
            std::vector<std::string> cells(5, "-");
            cells[static_cast<size_t>(p->portColumn < 0 ? 0 : p->portColumn)] = port;
            cells[static_cast<size_t>(p->numberColumn < 0 ? 3 : p->numberColumn)] = number;
            it->second.rows.push_back(cells);
        }
    }

    // These two atomics are read without lock_, in findProcessByName before it locks.
    std::atomic<std::chrono::milliseconds> searchDelay_{std::chrono::milliseconds(0)};
    std::atomic<int> searches_{0};
    mutable std::mutex lock_;
    std::map<std::string, Program> programs_;
    long attachedPid_ = 0;
    long nextPid_ = 101;
    bool answering_ = true;
    int passesRead_ = 0;
};

} // namespace pb::sim
