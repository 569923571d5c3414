// A batch's threads and lock on Windows, with the system's own: the cross compiler's standard
// library has no threads.
#include <windows.h>

#include <vector>

#include "batch_platform.h"

namespace fc14tool {

namespace {

DWORD WINAPI RunWork(LPVOID work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

unsigned CoreCount() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors > 0 ? system.dwNumberOfProcessors : 1;
}

void RunOnThreads(unsigned count, const std::function<void()>& work,
                  const std::function<void()>& tick) {
    std::vector<HANDLE> threads;
    for (unsigned i = 0; i < count; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, RunWork, const_cast<std::function<void()>*>(&work),
                                     0, nullptr);
        if (thread != nullptr) {
            threads.push_back(thread);
        }
    }
    if (threads.empty()) {
        work();  // no thread could be had: the calling one does it all
        return;
    }
    // WaitForMultipleObjects takes at most 64 handles: each is waited for in turn.
    for (HANDLE thread : threads) {
        while (WaitForSingleObject(thread, 200) == WAIT_TIMEOUT) {
            tick();
        }
        CloseHandle(thread);
    }
}

void WithBatchLock(const std::function<void()>& step) {
    // A critical section, which every Windows has; made in place by the first caller, before
    // the batch's threads start.
    struct Lock {
        CRITICAL_SECTION section;
        Lock() { InitializeCriticalSection(&section); }
    };
    static Lock lock;
    EnterCriticalSection(&lock.section);
    step();
    LeaveCriticalSection(&lock.section);
}

unsigned StandardErrorColumns() {
    // The progress line is redrawn with the terminal escapes that a console takes once asked to;
    // a console too old for them gets the plain lines.
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    DWORD mode = 0;
    if (GetConsoleScreenBufferInfo(console, &screen) == 0 || GetConsoleMode(console, &mode) == 0 ||
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        return 0;
    }
    return static_cast<unsigned>(screen.srWindow.Right - screen.srWindow.Left + 1);
}

}  // namespace fc14tool
