// Files that cannot be played at all, given to the real fc14: each gets one clear sentence that
// names the file and the reason, and neither command leaves anything behind.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string output;  // standard output and standard error together
};

Outcome RunFc14(const std::string& arguments) {
    // The oversized file asks for a block no allocator gives; the sanitizer build then returns
    // none, as the plain allocator does, instead of stopping the program.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:allocator_may_return_null=1\" '" +
                                std::string(FC14_PROGRAM) + "' " + arguments + " 2>&1";
    Outcome outcome{-1, {}};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        outcome.output.append(chunk, n);
    }
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::set<std::string> Listing(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class FileFailures : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("fc14-file-failures-" + std::to_string(static_cast<long>(getpid())));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// A socket in the file system: open() refuses to read it, for root as for anyone, where a file
// without read permission would still be readable by root.
void MakeSocket(const fs::path& path) {
    const int handle = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(handle, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(handle);
}

TEST_F(FileFailures, EachNamesTheFileAndTheReasonAndLeavesNothingBehind) {
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    std::string policy;
    overcommit >> policy;
    // With overcommit always on, a 2 TiB block would be handed out and the read would go on for
    // hours: this machine cannot show the failure.
    ASSERT_NE(policy, "1") << "vm.overcommit_memory is 1";

    fs::create_directory(dir_ / "folder.fc4");
    MakeSocket(dir_ / "socket.fc4");
    // Sparse: it takes no room on the disk, and is far larger than any module. It begins as a
    // module does, so that only its size stands in the way; the one of zeros is no module, and
    // is told so from its first bytes, never read whole.
    {
        std::ofstream huge(dir_ / "huge.fc4", std::ios::binary);
        huge << "FC14";
    }
    fs::resize_file(dir_ / "huge.fc4", std::uintmax_t{1} << 41);
    std::ofstream(dir_ / "zeros.fc4").close();
    fs::resize_file(dir_ / "zeros.fc4", std::uintmax_t{1} << 41);
    // Kernel attribute files report 4096 bytes and hold a few digits: the first bytes tell that
    // it is no module, whatever its size says.
    const fs::path shortRead = "/sys/kernel/uevent_seqnum";
    ASSERT_TRUE(fs::exists(shortRead)) << "no sysfs on this machine";

    struct Case {
        fs::path file;
        std::string message;  // the whole line
    };
    const auto cannotRead = [](const fs::path& file, const std::string& reason) {
        return Case{file, "fc14: cannot read " + file.string() + ": " + reason + "\n"};
    };
    const auto noModule = [](const fs::path& file) {
        return Case{file, "fc14: " + file.string() + ": not a Future Composer 1.4 module\n"};
    };
    const std::vector<Case> cases = {
        cannotRead(dir_ / "folder.fc4", "Is a directory"),
        // Devices and sockets are never opened: /dev/zero would never end.
        cannotRead(dir_ / "socket.fc4", "not a regular file or a pipe"),
        cannotRead("/dev/zero", "not a regular file or a pipe"),
        cannotRead("/dev/null", "not a regular file or a pipe"),
        // Refused by its size, unread: no module comes near 16 MiB.
        Case{dir_ / "huge.fc4", "fc14: " + (dir_ / "huge.fc4").string() +
                                    ": too large for a Future Composer 1.4 module (2199023255552 "
                                    "bytes; a module is at most 16 MiB, 16777216 bytes)\n"},
        noModule(dir_ / "zeros.fc4"),
        noModule(shortRead),
    };
    const std::set<std::string> inputs = Listing(dir_);
    for (const Case& c : cases) {
        const std::string& expected = c.message;
        for (const std::string& arguments :
             {"info '" + c.file.string() + "'",
              "render '" + c.file.string() + "' -o '" + (dir_ / "out.wav").string() + "'"}) {
            if (fs::is_directory(c.file) && arguments.starts_with("info")) {
                continue;  // info lists a folder's files, as play plays them
            }
            const Outcome run = RunFc14(arguments);
            EXPECT_EQ(run.status, 1) << arguments;
            EXPECT_TRUE(run.output.ends_with(expected)) << arguments << "\n" << run.output;
            EXPECT_EQ(run.output.find("fc14:"), run.output.size() - expected.size()) << run.output;
            EXPECT_EQ(Listing(dir_), inputs) << arguments;
        }
    }
}

}  // namespace
