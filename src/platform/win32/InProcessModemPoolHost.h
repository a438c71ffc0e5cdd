// Windows: the Win32 backend in the client's own process. The service asks
// from several threads (detection, the number worker); one request runs at
// a time, as through the helper's pipe.
#pragma once

#include "platform/win32/Win32ModemPool.h"

#include <atomic>
#include <mutex>

namespace pb::win32 {

class InProcessModemPoolHost : public ModemPoolHost {
public:
    long findProcessByName(const std::string& name) override;
    WindowId findVisibleWindowOfProcess(long pid) override;
    std::vector<WindowId> listDescendantWindows(WindowId window) override;
    std::string windowClassName(WindowId window) override;
    std::string executablePathOf(long pid) override;
    bool attach(WindowId window, const std::string& expectedClass) override;
    int itemCount() override;
    std::string itemText(int row, int column, int bufferSize = 260) override;
    std::optional<std::vector<std::string>> readCells(int rows, const std::vector<int>& columns,
                                                      int bufferSize = 260) override;
    bool attachedProgramGone() override;
    // The program's own path: this process opens Windows paths.
    std::string localPathOf(const std::string& windowsPath) override { return windowsPath; }
    // A request already waiting for the program ends with its time-out (five
    // seconds at most); later ones answer "nothing" at once.
    void interrupt() override { interrupted_ = true; }

private:
    std::atomic<bool> interrupted_{false};
    std::mutex lock_;
    Win32ModemPool pool_;
};

} // namespace pb::win32
