// start-probe: starts a program and waits for its first visible top-level
// window with the given title; prints the time that took, then closes the
// window and waits for the program to end.
//
//   start-probe TITLE TIMEOUT_MS PROGRAM [ARGUMENTS...]
//
// Exit code 0 when the window came up in time, 1 when it did not, 2 for a
// program that could not be started.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK takeWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (owner == search->pid && IsWindowVisible(window) && wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring quoted(const wchar_t* argument) {
    return std::wstring(L"\"") + argument + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: start-probe TITLE TIMEOUT_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const wchar_t* title = argv[1];
    const DWORD timeoutMs = static_cast<DWORD>(_wtoi(argv[2]));
    std::wstring commandLine = quoted(argv[3]);
    for (int i = 4; i < argc; ++i)
        commandLine += L" " + quoted(argv[i]);

    LARGE_INTEGER frequency, started, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "start-probe: cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    Search search{process.dwProcessId, title, nullptr};
    double elapsedMs = 0;
    while (!search.found && elapsedMs < timeoutMs &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        Sleep(2);
        EnumWindows(takeWindow, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        elapsedMs = 1000.0 * static_cast<double>(now.QuadPart - started.QuadPart) /
                    static_cast<double>(frequency.QuadPart);
    }
    if (search.found) {
        std::printf("window after %.0f ms\n", elapsedMs);
        PostMessageW(search.found, WM_CLOSE, 0, 0);
    } else {
        std::printf("no window titled as asked within %lu ms\n", timeoutMs);
    }
    std::fflush(stdout);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return search.found ? 0 : 1;
}
