// What a batch needs of the platform: threads, one lock, the number of cores, and whether and
// how wide standard error is a terminal (batch_posix.cpp, batch_windows.cpp).
#pragma once

#include <functional>

namespace fc14tool {

// The cores the machine has, at least 1.
unsigned CoreCount();

// Runs `work` on `count` threads at once and returns when every one has returned; calls `tick`
// on the calling thread about five times a second meanwhile.
void RunOnThreads(unsigned count, const std::function<void()>& work,
                  const std::function<void()>& tick);

// Runs `step` holding the batch's one lock.
void WithBatchLock(const std::function<void()>& step);

// The columns of standard error when it is a terminal; 0 when it is not.
unsigned StandardErrorColumns();

}  // namespace fc14tool
