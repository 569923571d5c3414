// Runs the real fc14 program: its error paths, its WAV header, the length options, and where a
// render's bytes go: a device or a pipe in place, a file only when complete, never the input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "builder/module_builder.h"
#include "replay/module_format.h"

namespace {

namespace fs = std::filesystem;
using namespace fc14build;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// One voice plays a square wave from the first row on; the sequence has one row of full
// 32-row patterns at the default speed of 3 ticks a row.
std::vector<std::uint8_t> OneRowModule() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}}};
    parts.patterns = {{{24, 0}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, 100);
    return BuildModule(parts).bytes;
}

constexpr std::uintmax_t kShortWav = 44 + 2 * 1000;

class Fc14Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("fc14_cli_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteAll(dir_ / "tune.fc4", OneRowModule());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts fc14 with args through the shell, after the shell words in `prefix` (environment
    // assignments, a umask, a cd). Its standard error goes to the folder's "stderr", its standard
    // output to "stdout" or, given one, to the descriptor `stdoutFd`.
    pid_t Start(const std::string& args, const std::string& prefix = "", int stdoutFd = -1) const {
        std::string command =
            prefix + "exec " + std::string(FC14_PATH) + " " + args + " 2>" + Path("stderr");
        if (stdoutFd < 0) {
            command += " >" + Path("stdout");
        }
        const pid_t pid = fork();
        if (pid == 0) {
            if (stdoutFd >= 0) {
                dup2(stdoutFd, STDOUT_FILENO);
            }
            execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
            _exit(127);
        }
        return pid;
    }
    // Waits for a started fc14; returns its status as a shell tells it, 128 plus the signal
    // for a program that a signal ended.
    static int Wait(pid_t pid) {
        int raw = 0;
        if (pid < 0 || waitpid(pid, &raw, 0) != pid) {
            return -1;
        }
        return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
    Outcome Fc14(const std::string& args, const std::string& prefix = "") const {
        const int status = Wait(Start(args, prefix));
        return {status, ReadAll(dir_ / "stdout"), ReadAll(dir_ / "stderr")};
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The test's own names in `folder` (the test's folder by default), without the captured
    // streams.
    std::set<std::string> Listing(const std::string& folder = "") const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / folder)) {
            names.insert(entry.path().filename().string());
        }
        names.erase("stdout");
        names.erase("stderr");
        return names;
    }
    // Renders the first 1000 samples of the test's module, a WAV of kShortWav bytes.
    Outcome RenderShort(const std::string& output, const std::string& prefix = "") const {
        return Fc14("render " + Path("tune.fc4") + " -o " + output + " --samples 1000", prefix);
    }

    fs::path dir_;
};

TEST_F(Fc14Cli, HelpAndVersionSucceed) {
    const Outcome help = Fc14("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("fc14 render IN -o OUT.wav"), std::string::npos);
    const Outcome version = Fc14("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("fc14 ", 0), 0u);
}

TEST_F(Fc14Cli, UsageMistakesFailWithAMessage) {
    const std::vector<std::string> mistakes = {
        "",
        "dance",
        "render " + Path("tune.fc4"),
        "render -o " + Path("a.wav"),
        "render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --samples 10 --loops 2",
        "render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --loops 0",
        "render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --seconds -1",
        "render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --samples 12x",
        "render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --fast",
        "info",
        "play",
        "play " + Path("tune.fc4") + " -o " + Path("a.wav"),
        "play " + Path("tune.fc4") + " --raw",
        "play " + Path("tune.fc4") + " --mute 5",
        "play " + Path("tune.fc4") + " --loops 0 --fade 2",
        "render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --mute 1,,2",
    };
    for (const std::string& args : mistakes) {
        const Outcome run = Fc14(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.err.rfind("fc14: ", 0), 0u) << args;
        EXPECT_FALSE(fs::exists(dir_ / "a.wav")) << args;
    }
}

TEST_F(Fc14Cli, BadInputsNameTheFileAndTheReasonAndLeaveNoOutput) {
    WriteAll(dir_ / "text.fc4", std::vector<std::uint8_t>(300, 'x'));
    WriteAll(dir_ / "empty.fc4", {});
    std::vector<std::uint8_t> shortModule = OneRowModule();
    shortModule.resize(192);
    WriteAll(dir_ / "short.fc4", shortModule);
    std::vector<std::uint8_t> noRow = OneRowModule();
    PutBigEndian(noRow, fc14::kSequenceLengthField, 4, 12);
    WriteAll(dir_ / "norow.fc4", noRow);

    struct Case {
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing.fc4",
         "fc14: cannot read " + Path("missing.fc4") + ": No such file or directory\n"},
        {"text.fc4", "fc14: " + Path("text.fc4") + ": not a Future Composer 1.4 module\n"},
        {"empty.fc4", "fc14: " + Path("empty.fc4") + ": the file is empty\n"},
        {"short.fc4", "fc14: " + Path("short.fc4") +
                          ": too short for a Future Composer 1.4 module (192 bytes; its header "
                          "and first row need 193)\n"},
        {"norow.fc4",
         "fc14: " + Path("norow.fc4") + ": the module's sequence holds no whole row\n"},
    };
    for (const Case& c : cases) {
        for (const std::string command : {"render", "info"}) {
            const std::string args = command + " " + Path(c.file) +
                                     (command == "render" ? " -o " + Path("out.wav") : "");
            const Outcome run = Fc14(args);
            EXPECT_EQ(run.status, 1) << args;
            EXPECT_EQ(run.err, c.message) << args;
            EXPECT_TRUE(run.out.empty()) << args;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 7)
        << "only the inputs and the captured streams may be left";
}

TEST_F(Fc14Cli, AFailedRenderKeepsAnExistingOutputAsItWas) {
    std::ofstream(dir_ / "keep.wav") << "keep";
    const Outcome run = Fc14("render " + Path("missing.fc4") + " -o " + Path("keep.wav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadAll(dir_ / "keep.wav"), "keep");

    const Outcome unwritable =
        Fc14("render " + Path("tune.fc4") + " -o " + Path("no/such/dir/a.wav"));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err.rfind("fc14: cannot write " + Path("no/such/dir/a.wav") + ": ", 0),
              0u);
}

// Device nodes of the test's own stand in for /dev/null and /dev/full: a device is written in
// place and stays a device, and one that takes nothing fails the render with the reason.
TEST_F(Fc14Cli, ADeviceIsWrittenInPlaceAndStaysADevice) {
    struct Case {
        std::string name;
        unsigned minor;  // of the memory devices, major 1
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"null", 3, 0, ""},
        {"full", 7, 1, "fc14: cannot write " + Path("full") + ": No space left on device\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(mknod(Path(c.name).c_str(), S_IFCHR | 0666, makedev(1, c.minor)), 0)
            << c.name << ": " << std::strerror(errno);
        const std::set<std::string> before = Listing();
        const Outcome run = RenderShort(Path(c.name));
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir_ / c.name))) << c.name;
        EXPECT_EQ(Listing(), before) << c.name;
    }
}

// A named pipe takes the render as its reader drains it, a good deal more than the pipe holds
// at once, and stays a pipe.
TEST_F(Fc14Cli, ANamedPipeIsWrittenInPlaceForItsReader) {
    const std::string render = "render " + Path("tune.fc4") + " --samples 100000 -o ";
    ASSERT_EQ(Fc14(render + Path("file.wav")).status, 0);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0666), 0) << std::strerror(errno);
    // Opened without waiting for a writer, so that a pipe replaced instead of opened leaves no
    // reader blocked for ever: the wait for data then gives up after ten seconds.
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    std::string received;
    std::thread drain([reader, &received] {
        pollfd ready{.fd = reader, .events = POLLIN, .revents = 0};
        while (poll(&ready, 1, 10000) > 0) {
            char chunk[4096];
            const ssize_t n = read(reader, chunk, sizeof chunk);
            if (n == 0) {
                break;  // the writer has closed the pipe
            }
            if (n > 0) {
                received.append(chunk, static_cast<std::size_t>(n));
            }
        }
    });
    const Outcome run = Fc14(render + Path("pipe"));
    drain.join();
    close(reader);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string wav = ReadAll(dir_ / "file.wav");
    EXPECT_EQ(received.size(), wav.size());
    EXPECT_TRUE(received == wav) << "the pipe's reader got other bytes than the file";
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "pipe")));
}

// A symbolic link is followed: the file it names gets the render, in that file's own folder,
// and the link stays as it was; a link to a file not there yet makes the file.
TEST_F(Fc14Cli, ASymbolicLinkStaysALinkToTheRender) {
    ASSERT_EQ(RenderShort(Path("plain.wav")).status, 0);
    const std::string wav = ReadAll(dir_ / "plain.wav");
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "old.wav") << "old";
    std::ofstream(dir_ / "sub" / "deep.wav") << "old";
    struct Case {
        std::string link;
        std::string target;  // what the link holds
        std::string file;    // where the render must land
    };
    const std::vector<Case> cases = {
        {"same-folder.wav", "old.wav", "old.wav"},
        {"into-sub.wav", "sub/deep.wav", "sub/deep.wav"},
        {"chain.wav", "into-sub.wav", "sub/deep.wav"},
        {"sub/up.wav", "../up.wav", "up.wav"},
        {"dangling.wav", "sub/new.wav", "sub/new.wav"},
        {"absolute.wav", Path("old.wav"), "old.wav"},
    };
    for (const Case& c : cases) {
        fs::create_symlink(c.target, dir_ / c.link);
    }
    for (const Case& c : cases) {
        fs::remove(dir_ / c.file);
        const Outcome run = RenderShort(Path(c.link));
        ASSERT_EQ(run.status, 0) << c.link << ": " << run.err;
        ASSERT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
        EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.target) << c.link;
        EXPECT_TRUE(ReadAll(dir_ / c.file) == wav)
            << c.link << ": " << c.file << " is not the render";
    }
    EXPECT_EQ(Listing(), (std::set<std::string>{"tune.fc4", "plain.wav", "old.wav", "up.wav", "sub",
                                                "same-folder.wav", "into-sub.wav", "chain.wav",
                                                "dangling.wav", "absolute.wav"}));
    EXPECT_EQ(Listing("sub"), (std::set<std::string>{"deep.wav", "new.wav", "up.wav"}));
}

// The module itself, under any of its names, is refused before a byte is written.
TEST_F(Fc14Cli, TheInputIsNeverTheOutput) {
    const std::vector<std::uint8_t> module = OneRowModule();
    fs::create_hard_link(dir_ / "tune.fc4", dir_ / "hard.fc4");
    fs::create_symlink("tune.fc4", dir_ / "link.fc4");
    const std::set<std::string> before = Listing();
    const std::string inFolder = "cd " + dir_.string() + " && ";
    struct Case {
        std::string prefix;
        std::string input;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"", Path("tune.fc4"), Path("tune.fc4")},   {inFolder, "tune.fc4", "tune.fc4"},
        {inFolder, "tune.fc4", "./tune.fc4"},       {inFolder, Path("tune.fc4"), "tune.fc4"},
        {"", Path("tune.fc4"), Path("./tune.fc4")}, {"", Path("tune.fc4"), Path("hard.fc4")},
        {"", Path("tune.fc4"), Path("link.fc4")},   {"", Path("link.fc4"), Path("tune.fc4")},
    };
    for (const Case& c : cases) {
        WriteAll(dir_ / "tune.fc4", module);  // whatever an earlier case did to it
        const Outcome run = Fc14("render " + c.input + " -o " + c.output, c.prefix);
        const std::string what = c.input + " -o " + c.output;
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.err, "fc14: cannot write " + c.output + ": it is the input file\n") << what;
        EXPECT_TRUE(ReadAll(dir_ / "tune.fc4") == std::string(module.begin(), module.end()))
            << what << ": the module was overwritten";
        EXPECT_EQ(Listing(), before) << what;
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.fc4")) << what;
    }
}

// Names beside the target belong to someone else: a stale "a.wav.partial", and a link planted
// under such a name to steer the write elsewhere, are left as they are.
TEST_F(Fc14Cli, FilesBesideTheTargetAreLeftAlone) {
    std::ofstream(dir_ / "a.wav.partial") << "stale";
    std::ofstream(dir_ / "victim") << "victim";
    fs::create_symlink(dir_ / "victim", dir_ / "b.wav.partial");
    for (const std::string target : {"a.wav", "b.wav"}) {
        const Outcome run = RenderShort(Path(target));
        EXPECT_EQ(run.status, 0) << target << ": " << run.err;
        EXPECT_EQ(fs::file_size(dir_ / target), kShortWav) << target;
    }
    EXPECT_EQ(ReadAll(dir_ / "a.wav.partial"), "stale");
    EXPECT_TRUE(ReadAll(dir_ / "victim") == "victim") << "the planted link steered the write";
    EXPECT_TRUE(fs::is_symlink(dir_ / "b.wav.partial"));
    EXPECT_EQ(Listing(), (std::set<std::string>{"tune.fc4", "a.wav", "a.wav.partial", "b.wav",
                                                "b.wav.partial", "victim"}));
}

// The file is written under a short name of its own, so a name as long as a folder allows works.
TEST_F(Fc14Cli, ANameAsLongAsTheFolderAllowsIsWritten) {
    const std::string name = std::string(246, 'n') + ".wav";  // 250 bytes, NAME_MAX is 255
    const Outcome run = RenderShort(Path(name));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Listing(), (std::set<std::string>{"tune.fc4", name}));
    EXPECT_EQ(fs::file_size(dir_ / name), kShortWav);
}

// A file that is replaced keeps its mode; a new one gets what the umask leaves of 0666, as a
// new file of any program does.
TEST_F(Fc14Cli, TheWrittenFileKeepsItsModeOrTakesTheUmasks) {
    struct Case {
        std::string name;
        std::optional<mode_t> existing;
        std::string umask;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"group.wav", 0640, "022", 0640},
        {"everyone.wav", 0666, "022", 0666},
        {"new.wav", std::nullopt, "027", 0640},
        {"shared.wav", std::nullopt, "002", 0664},
    };
    for (const Case& c : cases) {
        if (c.existing) {
            std::ofstream(dir_ / c.name) << "old";
            ASSERT_EQ(chmod(Path(c.name).c_str(), *c.existing), 0);
        }
        const Outcome run = RenderShort(Path(c.name), "umask " + c.umask + "; ");
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        struct stat written {};
        ASSERT_EQ(stat(Path(c.name).c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(written.st_size, static_cast<off_t>(kShortWav)) << c.name;
    }
}

// Ctrl-C or the system's request to end, in the middle of a long render, leaves neither the
// temporary file nor the target, and the program ends as that signal ends a program.
TEST_F(Fc14Cli, ASignalledRenderLeavesNothingBehind) {
    const std::set<std::string> before = Listing();
    // True once a file the render made in the folder holds bytes; gives up after ten seconds.
    const auto waitForWriting = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            std::error_code racing;  // the file may go while it is looked at
            for (const fs::directory_entry& entry : fs::directory_iterator(dir_, racing)) {
                const std::string name = entry.path().filename().string();
                if (!before.contains(name) && name != "stdout" && name != "stderr" &&
                    entry.file_size(racing) > 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    for (const int signal : {SIGINT, SIGTERM}) {
        const pid_t render = Start("render " + std::string(DEMO_MODULE) + " -o " +
                                   Path("long.wav") + " --seconds 3000");
        ASSERT_GT(render, 0);
        EXPECT_TRUE(waitForWriting()) << "signal " << signal;
        kill(render, signal);
        EXPECT_EQ(Wait(render), 128 + signal) << "signal " << signal;
        EXPECT_EQ(Listing(), before) << "signal " << signal;
    }
}

// Binary samples would garble a terminal: -o - on one is refused with a hint, and nothing
// reaches the terminal.
TEST_F(Fc14Cli, StandardOutputOnATerminalIsRefused) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0) << std::strerror(errno);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0) << std::strerror(errno);
    const int status =
        Wait(Start("render " + Path("tune.fc4") + " -o - --samples 100", "", terminal));
    ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
    char shown[512];
    const ssize_t bytes = read(master, shown, sizeof shown);
    close(terminal);
    close(master);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadAll(dir_ / "stderr"),
              "fc14: cannot write to standard output: it is a terminal; redirect it to a file or "
              "a program, or name a file with -o\n");
    EXPECT_LT(bytes, 1) << "bytes reached the terminal";
}

TEST_F(Fc14Cli, WavHeaderDescribesMono22050Hz16BitPcm) {
    const Outcome run =
        Fc14("render " + Path("tune.fc4") + " -o " + Path("a.wav") + " --samples 1000");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string wav = ReadAll(dir_ / "a.wav");
    ASSERT_EQ(wav.size(), 44u + 2000u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndian(wav, 4, 4), 36u + 2000u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(wav, 16, 4), 16u);
    EXPECT_EQ(LittleEndian(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(LittleEndian(wav, 22, 2), 1u);  // mono
    EXPECT_EQ(LittleEndian(wav, 24, 4), 22050u);
    EXPECT_EQ(LittleEndian(wav, 28, 4), 44100u);
    EXPECT_EQ(LittleEndian(wav, 32, 2), 2u);
    EXPECT_EQ(LittleEndian(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(LittleEndian(wav, 40, 4), 2000u);
    EXPECT_FALSE(fs::exists(dir_ / "a.wav.partial"));
}

TEST_F(Fc14Cli, RawFileAndStandardOutputCarryTheSameSamplesAsTheWav) {
    const std::string tune = Path("tune.fc4");
    ASSERT_EQ(Fc14("render " + tune + " -o " + Path("a.wav") + " --samples 3000").status, 0);
    ASSERT_EQ(Fc14("render " + tune + " -o " + Path("a.raw") + " --samples 3000 --raw").status, 0);
    const Outcome piped = Fc14("render " + tune + " -o - --samples 3000 --raw");
    ASSERT_EQ(piped.status, 0);
    const std::string samples = ReadAll(dir_ / "a.wav").substr(44);
    EXPECT_EQ(ReadAll(dir_ / "a.raw"), samples);
    EXPECT_EQ(piped.out, samples);
    EXPECT_NE(samples, std::string(samples.size(), '\0')) << "the square wave must sound";
}

// The tool renders in the program's fixed calls of 16384 samples and cuts the last one, so a
// shorter render is always the start of a longer one, across call boundaries too.
TEST_F(Fc14Cli, AShorterRenderIsThePrefixOfALongerOne) {
    const std::string tune = Path("tune.fc4");
    ASSERT_EQ(Fc14("render " + tune + " -o " + Path("long.raw") + " --raw --samples 40000").status,
              0);
    ASSERT_EQ(Fc14("render " + tune + " -o " + Path("short.raw") + " --raw --samples 20000").status,
              0);
    EXPECT_EQ(ReadAll(dir_ / "long.raw").substr(0, 40000), ReadAll(dir_ / "short.raw"));
}

// At 3 ticks a row the first row is read in tick 3; the 33rd row step, in tick 99, takes every
// voice from the one row back to row 0, so a pass is 98 ticks, and the second ends 96 later.
TEST_F(Fc14Cli, LengthOptionsGiveTheirSampleCounts) {
    struct Case {
        std::string option;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {"", 98 * 441},           {"--loops 2", 194 * 441},
        {"--seconds 1.5", 33075}, {"--samples 16385", 16385},
        {"--samples 0", 0},
    };
    for (const Case& c : cases) {
        const Outcome run =
            Fc14("render " + Path("tune.fc4") + " -o " + Path("a.raw") + " --raw " + c.option);
        ASSERT_EQ(run.status, 0) << c.option << ": " << run.err;
        EXPECT_EQ(fs::file_size(dir_ / "a.raw"), 2 * c.samples) << c.option;
    }
}

// The demo's four voices all sound within its first two seconds. Voices 1 and 3 muted must give
// exactly voice 2 alone plus voice 4 alone, in the mixer's 16-bit sum, and the fade must leave
// everything before its last second as it was.
TEST_F(Fc14Cli, RenderMutesVoicesAndFadesTheEndForAFile) {
    const auto render = [this](const std::string& options) {
        const Outcome run =
            Fc14("render " + std::string(DEMO_MODULE) + " -o - --raw --samples 44100 " + options);
        EXPECT_EQ(run.status, 0) << options << ": " << run.err;
        EXPECT_EQ(run.out.size(), 88200u) << options;
        return run.out;
    };
    const std::string oneAndThree = render("--mute 1,3");
    const std::string two = render("--mute 1,3,4");
    const std::string four = render("--mute 3,1,2");
    ASSERT_NE(two, std::string(two.size(), '\0'));
    ASSERT_NE(four, std::string(four.size(), '\0'));
    for (std::size_t at = 0; at + 1 < oneAndThree.size(); at += 2) {
        const auto sum =
            static_cast<std::uint16_t>(LittleEndian(two, at, 2) + LittleEndian(four, at, 2));
        ASSERT_EQ(LittleEndian(oneAndThree, at, 2), sum) << "sample " << at / 2;
    }
    const std::string whole = render("");
    EXPECT_NE(whole, oneAndThree);
    EXPECT_EQ(render("--mute 1,2,3,4"), std::string(whole.size(), '\0'));
    const std::string faded = render("--fade 1");
    EXPECT_EQ(faded.substr(0, 44100), whole.substr(0, 44100));
    EXPECT_NE(faded.substr(44100), whole.substr(44100));
}

TEST_F(Fc14Cli, InfoTellsWhatTheTuneUses) {
    const Outcome run = Fc14("info " + Path("tune.fc4"));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string line :
         {"sequence rows: 1\n", "initial speed: 3 ticks per row\n", "one pass: 0:01 (98 ticks)\n",
          "patterns used: 0-1\n", "volume sequences used: 0\n", "frequency sequences used: 0\n",
          "  1: empty\n", "waveforms used: 0 (16 words)\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
    }
}

// SDL's disk driver stands in for a sound card: it takes the device's stream at the device's
// pace and writes it to a file. What it received must be the render, with nothing but the
// silence a device plays before the first and after the last queued sample around it.
TEST_F(Fc14Cli, PlaySendsTheRenderedSamplesToTheSoundDevice) {
    const std::string tune = Path("tune.fc4");
    ASSERT_EQ(
        Fc14("render " + tune + " -o " + Path("render.raw") + " --raw --samples 30000").status, 0);
    const Outcome run = Fc14("play " + tune + " --samples 30000",
                             "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Path("device.raw") + " ");
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string rendered = ReadAll(dir_ / "render.raw");
    const std::string played = ReadAll(dir_ / "device.raw");
    const std::size_t firstSound = rendered.find_first_not_of('\0');
    ASSERT_NE(firstSound, std::string::npos);
    const std::size_t start = played.find_first_not_of('\0');
    ASSERT_NE(start, std::string::npos) << "the device received silence only";
    ASSERT_GE(start, firstSound);
    const std::size_t offset = start - firstSound;
    ASSERT_EQ(offset % 2, 0u);
    ASSERT_GE(played.size(), offset + rendered.size());
    EXPECT_EQ(played.substr(offset, rendered.size()), rendered);
    EXPECT_EQ(played.find_first_not_of('\0', offset + rendered.size()), std::string::npos);
}

}  // namespace
