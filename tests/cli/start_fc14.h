// Starting the real fc14 with its standard output and error in files, for the tests that run it
// as a user would, and the empty folder each such test works in. FC14_PATH is the program, which
// the test's build names.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// In a forked child: becomes fc14 with `args`, or ends with 127 when it cannot.
[[noreturn]] inline void ExecFc14(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(FC14_PATH)};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(FC14_PATH, argv.data());
    _exit(127);
}

// Starts fc14 with `args` and returns its process id (as fork gives it: -1 when it cannot).
inline pid_t StartFc14(const std::vector<std::string>& args, const std::string& out,
                       const std::string& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen(out.c_str(), "w", stdout) != nullptr &&
            std::freopen(err.c_str(), "w", stderr) != nullptr) {
            ExecFc14(args);
        }
        _exit(127);
    }
    return pid;
}

// How many files directly in `folder` the process `pid` holds open beyond its standard streams,
// with bytes in them: the files it writes there, named or not (an unnamed one reads as
// "folder/#123 (deleted)").
inline std::size_t FilesBeingWritten(pid_t pid, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // A file may be open on more than one descriptor (an unnamed output and the stream that
    // writes it), so the files are counted, not the descriptors.
    std::set<fs::path> writing;
    std::error_code racing;  // a descriptor may close while it is looked at
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, racing)) {
        const std::string number = entry.path().filename().string();
        if (number == "0" || number == "1" || number == "2") {
            continue;
        }
        const fs::path file = fs::read_symlink(entry.path(), racing);
        if (!racing && file.parent_path() == folder && fs::file_size(entry.path(), racing) > 0 &&
            !racing) {
            writing.insert(file);
        }
    }
    return writing.size();
}

// A new empty folder for the running test: `prefix`, the test's name and the process id, since
// other checkouts on the machine may run the same test at once.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
