// Starting the real fc14 with its standard output and error in files, for the tests that run it
// as a user would. FC14_PATH is the program, which the test's build names.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// Starts fc14 with `args` and returns its process id (as fork gives it: -1 when it cannot).
inline pid_t StartFc14(const std::vector<std::string>& args, const std::string& out,
                       const std::string& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(FC14_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (std::freopen(out.c_str(), "w", stdout) != nullptr &&
            std::freopen(err.c_str(), "w", stderr) != nullptr) {
            execv(FC14_PATH, argv.data());
        }
        _exit(127);
    }
    return pid;
}
