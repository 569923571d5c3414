// A batch's threads and lock on POSIX systems, with the standard library's threads.
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_platform.h"

namespace fc14tool {

unsigned CoreCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

void RunOnThreads(unsigned count, const std::function<void()>& work,
                  const std::function<void()>& tick) {
    // The last thread to end wakes the calling one, so that a batch ends when its work does.
    std::mutex lock;
    std::condition_variable ended;
    unsigned running = count;
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        threads.emplace_back([&] {
            work();
            const std::lock_guard<std::mutex> held(lock);
            if (--running == 0) {
                ended.notify_one();
            }
        });
    }
    std::unique_lock<std::mutex> held(lock);
    while (!ended.wait_for(held, std::chrono::milliseconds(200), [&] { return running == 0; })) {
        held.unlock();
        tick();
        held.lock();
    }
    held.unlock();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void WithBatchLock(const std::function<void()>& step) {
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    step();
}

unsigned StandardErrorColumns() {
    if (isatty(STDERR_FILENO) == 0) {
        return 0;
    }
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

}  // namespace fc14tool
