// Runs the real fc14 program: its help and its error paths, the inputs it reads (files, pipes,
// standard input), its WAV header, the length options, info's text and JSON, and where a
// render's bytes go: a device or a pipe in place, a file only when complete, never the input.
#include <ebur128.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "builder/module_builder.h"
#include "decoded_sound.h"
#include "replay/module_format.h"
#include "start_fc14.h"
#include "zantor/zantor.h"

using namespace zantor;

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

// The bytes of samples in a WAV file of the short render, 1000 mono samples.
constexpr std::size_t kShortWavData = 2 * 1000;

// The samples of the WAV file at `path`, its chunks checked to add up to its size; empty for a
// file that is none.
std::string WavData(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return fc14test::WavSamples(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Asks `done` every few milliseconds until it holds or `limit` has passed; returns whether it
// held, so that a fault shows as a failed check instead of a test that hangs.
template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// fc14 running in the background with its output in files, for a test that acts while it runs;
// killed at the end if it has not ended by then.
class Background {
  public:
    Background(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
        : pid_(StartFc14(args, out.string(), err.string())) {}
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    ~Background() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The exit status once it has ended, or -1 when it is still running after `limit`.
    int Wait(std::chrono::seconds limit) {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended) {
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
};

class Fc14Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = FreshTestFolder("fc14_cli_");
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
    // Runs another program's command line, its output captured as fc14's is.
    Outcome Shell(const std::string& command) const {
        const std::string captured = command + " >" + Path("stdout") + " 2>" + Path("stderr");
        const int status = std::system(captured.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir_ / "stdout"),
                ReadAll(dir_ / "stderr")};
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
    // Renders the first 1000 samples of the test's module, a WAV of kShortWavData bytes of
    // samples.
    Outcome RenderShort(const std::string& output, const std::string& prefix = "") const {
        return Fc14("render " + Path("tune.fc4") + " -o " + output + " --samples 1000", prefix);
    }

    fs::path dir_;
};

TEST_F(Fc14Cli, HelpAndVersionSucceed) {
    const Outcome help = Fc14("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("fc14 render IN [-o OUT]"), std::string::npos);
    const Outcome version = Fc14("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("fc14 ", 0), 0u);
}

// Each command's help, wherever --help stands and whatever else is there, is that command's
// own: its synopsis first, and a line for every option it takes.
TEST_F(Fc14Cli, EachCommandPrintsItsOwnHelp) {
    struct Case {
        std::string args;
        std::string synopsis;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"render --help",
         "usage: fc14 render IN [-o OUT]",
         {"-o OUT", "--raw", "--seconds S", "--samples N", "--loops N", "--mute VOICES",
          "--fade S"}},
        {"render " + Path("tune.fc4") + " --fast -h", "usage: fc14 render", {}},
        {"info --help", "usage: fc14 info [--json] IN", {"--json"}},
        {"info -h " + Path("tune.fc4"), "usage: fc14 info", {}},
        {"play --help",
         "usage: fc14 play FILE...",
         {"--seconds S", "--samples N", "--loops N", "--mute VOICES", "--fade S", "--volume P",
          "--shuffle", "--seed N", "--repeat", "--recursive", "--quiet"}},
    };
    for (const Case& c : cases) {
        const Outcome run = Fc14(c.args);
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_EQ(run.err, "") << c.args;
        EXPECT_EQ(run.out.rfind(c.synopsis, 0), 0u) << c.args << ":\n" << run.out;
        for (const std::string& option : c.options) {
            EXPECT_NE(run.out.find("\n  " + option), std::string::npos) << c.args << ": " << option;
        }
    }
}

// A mistake gets one line that names it and points to the help of the command it was made in,
// never the whole usage.
TEST_F(Fc14Cli, UsageMistakesFailWithOneLineThatPointsToTheHelp) {
    const std::string tune = Path("tune.fc4");
    const std::string render = "render " + tune + " -o " + Path("a.wav");
    const std::vector<std::pair<std::string, std::string>> mistakes = {
        {"", ""},
        {"dance", ""},
        {"render -", "render"},
        {"render -o " + Path("a.wav"), "render"},
        {render + " --samples 10 --loops 2", "render"},
        {render + " --loops 0", "render"},
        {render + " --seconds -1", "render"},
        {render + " --samples 12x", "render"},
        {render + " --fast", "render"},
        {render + " --mute 1,,2", "render"},
        {render + " -o " + Path("b.wav"), "render"},
        {render + " --mute 1 --mute 2", "render"},
        {render + " --mute 1,1", "render"},
        {"info", "info"},
        {"info --json", "info"},
        {"info --jsn " + tune, "info"},
        {"info --json --json " + tune, "info"},
        {"play", "play"},
        {"play " + tune + " -o " + Path("a.wav"), "play"},
        {"play " + tune + " --raw", "play"},
        {"play " + tune + " --mute 5", "play"},
        {"play " + tune + " --loops 0 --fade 2", "play"},
    };
    for (const auto& [args, command] : mistakes) {
        const Outcome run = Fc14(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.err.rfind("fc14: ", 0), 0u) << args;
        const std::string pointer =
            "; see fc14 " + (command.empty() ? "" : command + " ") + "--help\n";
        EXPECT_TRUE(run.err.ends_with(pointer)) << args << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
        EXPECT_FALSE(fs::exists(dir_ / "a.wav")) << args;
    }
    EXPECT_EQ(Fc14("info --jsn " + tune).err, "fc14: unknown option --jsn; see fc14 info --help\n");
    EXPECT_EQ(Fc14(render + " -o " + Path("b.wav")).err,
              "fc14: -o is given twice; see fc14 render --help\n");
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
// place and stays a device, and one that takes nothing fails the render with the system's
// reason, in every format, an encoder's too.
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
        for (const std::string format : {"", " --format flac", " --format ogg"}) {
            SCOPED_TRACE(c.name + format);
            const Outcome run = RenderShort(Path(c.name) + format);
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.err, c.err);
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir_ / c.name)));
            EXPECT_EQ(Listing(), before);
        }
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
        EXPECT_EQ(WavData(dir_ / target).size(), kShortWavData) << target;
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
    EXPECT_EQ(WavData(dir_ / name).size(), kShortWavData);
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
        EXPECT_EQ(WavData(dir_ / c.name).size(), kShortWavData) << c.name;
    }
}

// Ctrl-C or the system's request to end, in the middle of a long render, leaves neither the
// temporary file nor the target, and the program ends as that signal ends a program. SIGKILL,
// which nothing can catch, leaves nothing either, on the machine's temporary folder and on a
// tmpfs alike, and a file the render was to replace stays whole.
TEST_F(Fc14Cli, ASignalledRenderLeavesNothingBehind) {
    std::vector<fs::path> folders = {dir_};
    const fs::path shared = "/dev/shm/fc14-cli-" + std::to_string(getpid());
    if (fs::is_directory("/dev/shm")) {
        fs::remove_all(shared);
        fs::create_directories(shared);
        folders.push_back(shared);
    }
    for (const fs::path& folder : folders) {
        std::ofstream(folder / "kept.wav", std::ios::binary) << "the file before";
        const std::set<std::string> before = Listing(folder.string());
        for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
            for (const char* target : {"long.wav", "kept.wav"}) {
                SCOPED_TRACE(folder.string() + " " + target + " " + std::to_string(signal));
                const pid_t render = Start("render " + std::string(DEMO_MODULE) + " -o " +
                                           (folder / target).string() + " --seconds 3000");
                ASSERT_GT(render, 0);
                EXPECT_TRUE(WaitFor([&] { return FilesBeingWritten(render, folder) > 0; },
                                    std::chrono::seconds(20)));
                kill(render, signal);
                EXPECT_EQ(Wait(render), 128 + signal);
                EXPECT_EQ(Listing(folder.string()), before);
                EXPECT_EQ(ReadAll(folder / "kept.wav"), "the file before");
            }
        }
    }
    fs::remove_all(shared);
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
    // The canonical 44-byte header and the samples; the tags come after them.
    ASSERT_GT(wav.size(), 44u + 2000u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndian(wav, 4, 4), wav.size() - 8);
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
    const std::string samples = WavData(dir_ / "a.wav");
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
        {"", 98 * 441},
        {"--loops 2", 194 * 441},
        {"--seconds 1.5", 33075},
        {"--seconds 0:01.5", 33075},
        {"--samples 16385", 16385},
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

// --gain scales the hi-fi sound the file carries: each sample is the one without it times the
// gain, within the rounding of both; at +12 dB the demo's peaks pass full scale and are clipped
// there, never wrapped to the other sign.
TEST_F(Fc14Cli, TheGainScalesTheHifiSoundAndClipsItsPeaks) {
    const auto render = [this](const std::string& options) {
        const Outcome run = Fc14("render " + std::string(DEMO_MODULE) + " -o - --raw " + options);
        EXPECT_EQ(run.status, 0) << options << ": " << run.err;
        return fc14test::RawSamples(run.out);
    };
    const std::vector<std::int16_t> plain = render("--hifi");
    ASSERT_GT(plain.size(), 48000u * 2 * 20);
    EXPECT_EQ(render("--gain 0"), plain);
    for (const auto& [gain, clips] : {std::pair{6.0, false}, std::pair{12.0, true}}) {
        SCOPED_TRACE(gain);
        const std::vector<std::int16_t> scaled = render("--gain " + std::to_string(gain));
        ASSERT_EQ(scaled.size(), plain.size());
        const double factor = std::pow(10.0, gain / 20.0);
        const double slack = 0.5 * factor + 0.5;
        std::size_t clipped = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const double wanted = plain[i] * factor;
            if (wanted > 32767.0 + slack || wanted < -32768.0 - slack) {
                ++clipped;
                ASSERT_EQ(scaled[i], wanted > 0 ? 32767 : -32768) << "sample " << i;
            } else {
                ASSERT_LE(std::abs(scaled[i] - std::clamp(wanted, -32768.0, 32767.0)), slack)
                    << "sample " << i;
            }
        }
        EXPECT_EQ(clipped > 0, clips) << clipped << " samples clipped";
    }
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

// Standard input ("-", or /dev/stdin) and pipes are read to their end as the module: a pipe
// brings a large file in many reads, and the sound is the file's own.
TEST_F(Fc14Cli, StandardInputAndPipesAreReadToTheirEnd) {
    std::vector<std::uint8_t> padded = OneRowModule();
    padded.resize(padded.size() + 300000);  // bytes after the module are part of the file
    WriteAll(dir_ / "padded.fc4", padded);
    const std::string tune = Path("tune.fc4");
    const std::string padding = Path("padded.fc4");
    const std::string size = std::to_string(fs::file_size(tune));
    struct Case {
        std::string args;
        std::string before;
        std::string fileLine;
    };
    const std::vector<Case> cases = {
        {"info - <" + tune, "", "file: standard input (" + size + " bytes)\n"},
        {"info -", "cat " + tune + " | ", "file: standard input (" + size + " bytes)\n"},
        {"info /dev/stdin", "cat " + tune + " | ", "file: /dev/stdin (" + size + " bytes)\n"},
        {"info -", "cat " + padding + " | ",
         "file: standard input (" + std::to_string(padded.size()) + " bytes)\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = Fc14(c.args, c.before);
        EXPECT_EQ(run.status, 0) << c.before << c.args << ": " << run.err;
        EXPECT_EQ(run.out.rfind(c.fileLine, 0), 0u) << c.before << c.args << ":\n" << run.out;
    }
    const Outcome fromFile = Fc14("render " + tune + " -o - --raw --samples 3000");
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    const Outcome piped = Fc14("render - -o - --raw --samples 3000", "cat " + padding + " | ");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, fromFile.out);
    const Outcome nothing = Fc14("info -", "true | ");
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "fc14: standard input: the file is empty\n");
}

// A pipe given by name is read like any pipe. One that no program writes to yet is waited for,
// and said to be, so that fc14 never sits silent; the writer may come late.
TEST_F(Fc14Cli, ANamedPipeIsWaitedForOutLoudUntilItsWriterComes) {
    const fs::path fifo = dir_ / "pipe.fc4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::uint8_t> module = OneRowModule();
    for (const bool writes : {true, false}) {
        fs::remove(dir_ / "stdout");
        fs::remove(dir_ / "stderr");
        Background info({"info", fifo.string()}, dir_ / "stdout", dir_ / "stderr");
        const std::string notice =
            "fc14: waiting for a program to write to " + fifo.string() + "\n";
        EXPECT_TRUE(
            WaitFor([&] { return ReadAll(dir_ / "stderr") == notice; }, std::chrono::seconds(20)))
            << "stderr: " << ReadAll(dir_ / "stderr");
        // Opening without blocking succeeds only once fc14 holds the pipe open for reading.
        int writer = -1;
        ASSERT_TRUE(
            WaitFor([&] { return (writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                    std::chrono::seconds(20)))
            << "fc14 never opened the pipe";
        if (writes) {
            ASSERT_EQ(write(writer, module.data(), module.size()),
                      static_cast<ssize_t>(module.size()));
        }
        close(writer);
        const int status = info.Wait(std::chrono::seconds(20));
        const std::string out = ReadAll(dir_ / "stdout");
        const std::string err = ReadAll(dir_ / "stderr");
        if (writes) {
            EXPECT_EQ(status, 0) << err;
            EXPECT_EQ(out.rfind("file: " + fifo.string() + " (" + std::to_string(module.size()) +
                                    " bytes)\n",
                                0),
                      0u)
                << out;
            EXPECT_EQ(err, notice);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err, notice + "fc14: " + fifo.string() + ": the file is empty\n");
        }
    }
}

// The name of a file comes from outside: its control characters, C1 ones written in UTF-8 too,
// reach the terminal as '?' wherever fc14 prints the name; its letters stay as they are.
TEST_F(Fc14Cli, NamesAreShownWithoutTheirControlCharacters) {
    const std::string name = "\x1b]0;owned\x07t\xc3\xa9te\nnew\xc2\x9bline";
    const std::string shown = "?]0;owned?t\xc3\xa9te?new?line";
    fs::copy_file(dir_ / "tune.fc4", dir_ / (name + ".fc4"));
    fs::copy_file(std::string(CORPUS_DIR) + "/broken/file-ends-inside-sample.fc4",
                  dir_ / (name + "-damaged.fc4"));
    const auto quoted = [this](const std::string& file) { return "'" + Path(file) + "'"; };

    const Outcome info = Fc14("info " + quoted(name + ".fc4"));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("file: " + Path(shown + ".fc4") + " (", 0), 0u) << info.out;

    const Outcome missing = Fc14("info " + quoted(name + "-missing.fc4"));
    EXPECT_EQ(missing.err, "fc14: cannot read " + Path(shown + "-missing.fc4") +
                               ": No such file or directory\n");
    const Outcome render = Fc14("render " + quoted(name + "-damaged.fc4") + " -o " + Path("a.wav"));
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "fc14: " + Path(shown + "-damaged.fc4") +
                              " is damaged: 1 limit broken, see fc14 info " +
                              Path(shown + "-damaged.fc4") + "\n");
    const Outcome unknown = Fc14("info --\x1b[2J " + quoted(name + ".fc4"));
    EXPECT_EQ(unknown.err, "fc14: unknown option --?[2J; see fc14 info --help\n");
}

// A name that is no UTF-8 is given exactly: JSON's readable "file" shows U+FFFD, so two names
// that differ there read alike, and "file_bytes" tells them apart; text shows such a byte as
// \xHH, in info's text and in every message alike.
TEST_F(Fc14Cli, NamesThatAreNoUtf8AreGivenExactly) {
    const std::string latin = Path("caf\xe9.fc4");
    const std::string other = Path("caf\xe8.fc4");
    fs::copy_file(dir_ / "tune.fc4", latin);
    fs::copy_file(dir_ / "tune.fc4", other);
    const Outcome batch = Fc14("info --json --quiet '" + latin + "' '" + other + "'");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const nlohmann::json entries = nlohmann::json::parse(batch.out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["file"], Path("caf\xef\xbf\xbd.fc4"));
    EXPECT_EQ(entries[1]["file"], entries[0]["file"]);
    EXPECT_EQ(entries[0]["file_bytes"], Path("caf\\xe9.fc4"));
    EXPECT_EQ(entries[1]["file_bytes"], Path("caf\\xe8.fc4"));
    const Outcome plain = Fc14("info --json '" + Path("tune.fc4") + "'");
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("file_bytes")) << plain.out;

    const Outcome text = Fc14("info '" + latin + "'");
    EXPECT_EQ(text.out.rfind("file: " + Path("caf\\xe9.fc4") + " (", 0), 0u) << text.out;
    const Outcome missing = Fc14("render '" + Path("gone\xff.fc4") + "' -o " + Path("o.wav"));
    EXPECT_EQ(missing.err,
              "fc14: cannot read " + Path("gone\\xff.fc4") + ": No such file or directory\n");
}

// A file that breaks limits of the format is played and rendered as it is, with one line that
// says so and where to read more; a well-formed one gets no line.
TEST_F(Fc14Cli, RenderAndPlayTellOfADamagedFileAndGoOn) {
    struct Case {
        std::string file;
        std::string notice;
    };
    const std::string broken = std::string(CORPUS_DIR) + "/broken/";
    const std::vector<Case> cases = {
        {broken + "instrument-above-89.fc4", "3 limits broken"},
        {broken + "file-ends-inside-sample.fc4", "1 limit broken"},
        {DEMO_MODULE, ""},
    };
    for (const Case& c : cases) {
        const std::string expected = c.notice.empty()
                                         ? ""
                                         : "fc14: " + c.file + " is damaged: " + c.notice +
                                               ", see fc14 info " + c.file + "\n";
        const Outcome render =
            Fc14("render " + c.file + " -o " + Path("a.raw") + " --raw --samples 2205");
        EXPECT_EQ(render.status, 0) << c.file;
        EXPECT_EQ(render.err, expected);
        EXPECT_EQ(fs::file_size(dir_ / "a.raw"), 4410u) << c.file;
        const Outcome play =
            Fc14("play " + c.file + " --samples 2205",
                 "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Path("device.raw") + " ");
        EXPECT_EQ(play.status, 0) << c.file;
        EXPECT_EQ(play.err, expected);
        EXPECT_GE(fs::file_size(dir_ / "device.raw"), 4410u) << c.file;
    }
}

// A length of one is "1 word", as a person would write it.
TEST_F(Fc14Cli, InfoCountsOneWordInTheSingular) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}}};
    parts.patterns = {{{24, 0}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.samples[0] = {.data = Square(1, 100), .repeatStart = 0, .repeatLength = 1};
    parts.waveforms[0] = Square(1, 100);
    WriteAll(dir_ / "words.fc4", BuildModule(parts).bytes);
    const Outcome run = Fc14("info " + Path("words.fc4"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  0: 1 word, repeat from byte 0 for 1 word\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("waveforms used: 0 (1 word)\n"), std::string::npos) << run.out;
}

// "0-3, 7, 9-10" as the numbers it names; "none" as none.
std::vector<unsigned> NumbersOf(const std::string& text) {
    std::vector<unsigned> numbers;
    if (text == "none") {
        return numbers;
    }
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        unsigned first = 0;
        unsigned last = 0;
        const int read = std::sscanf(item.c_str(), " %u-%u", &first, &last);
        for (unsigned n = first; n <= (read == 2 ? last : first); ++n) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// The text's value after "label: " on its line.
std::string TextField(const std::string& text, const std::string& label) {
    const std::size_t at = text.find("\n" + label + ": ");
    if (at == std::string::npos && text.rfind(label + ": ", 0) != 0) {
        ADD_FAILURE() << "no " << label << " in:\n" << text;
        return {};
    }
    const std::size_t start = (at == std::string::npos ? 0 : at + 1) + label.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// A meter's reading as info's text shows it, from its JSON: "-19.39 LUFS", or "none" for null.
std::string Reading(const nlohmann::json& value, const std::string& unit) {
    if (value.is_null()) {
        return "none";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %s", value.get<double>(), unit.c_str());
    return text;
}

// What info's text says of the loudness of one sound, from its JSON.
std::string LoudnessText(const nlohmann::json& sound) {
    return Reading(sound["integrated_lufs"], "LUFS") + ", range " +
           Reading(sound["range_lu"], "LU") + ", true peak " +
           Reading(sound["true_peak_dbtp"], "dBTP");
}

// The JSON tells what the text tells: every field is checked against the text's line for it,
// for the demo (well formed, with a sample pack) and for damaged files.
TEST_F(Fc14Cli, InfoJsonTellsWhatTheTextTells) {
    const std::string broken = std::string(CORPUS_DIR) + "/broken/";
    for (const std::string& file : {std::string(DEMO_MODULE), broken + "instrument-above-89.fc4",
                                    broken + "sample-pack-entry-past-end-of-file.fc4"}) {
        SCOPED_TRACE(file);
        const Outcome text = Fc14("info " + file);
        const Outcome json = Fc14("info --json " + file);
        ASSERT_EQ(text.status, 0);
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1) << "one line";
        const nlohmann::json info = nlohmann::json::parse(json.out);
        const std::string& t = text.out;

        EXPECT_EQ(TextField(t, "file"), info["file"].get<std::string>() + " (" +
                                            std::to_string(info["size"].get<std::uint64_t>()) +
                                            " bytes)");
        EXPECT_EQ(info["size"], fs::file_size(file));
        EXPECT_EQ(TextField(t, "sequence rows"), std::to_string(info["rows"].get<unsigned>()));
        EXPECT_EQ(TextField(t, "initial speed"),
                  std::to_string(info["initial_speed"].get<unsigned>()) + " ticks per row");
        const nlohmann::json& pass = info["pass"];
        EXPECT_EQ(TextField(t, "one pass"),
                  std::string(pass["complete"].get<bool>() ? "" : "more than ") +
                      pass["text"].get<std::string>() + " (" +
                      std::to_string(pass["ticks"].get<unsigned>()) + " ticks)");
        EXPECT_EQ(pass["samples"].get<std::uint64_t>(), pass["ticks"].get<std::uint64_t>() * 441);
        EXPECT_EQ(NumbersOf(TextField(t, "patterns used")), info["patterns_used"]);
        EXPECT_EQ(NumbersOf(TextField(t, "volume sequences used")), info["volume_sequences_used"]);
        EXPECT_EQ(NumbersOf(TextField(t, "frequency sequences used")),
                  info["frequency_sequences_used"]);

        ASSERT_EQ(info["slots"].size(), 10u);
        const std::regex slotLine(
            R"(  (\d+): (?:(empty)|sample pack, (\d+) words?; entries used: ([^(\n]*)|(\d+) words?, repeat from byte (\d+) for (\d+) words?)( \(played\))?(?=\n))");
        std::size_t slotsRead = 0;
        for (std::sregex_iterator line(t.begin(), t.end(), slotLine), end; line != end; ++line) {
            const std::smatch& m = *line;
            const nlohmann::json& slot = info["slots"].at(std::stoul(m[1]));
            EXPECT_EQ(slot["played"].get<bool>(), m[8].matched) << m[0];
            EXPECT_EQ(slot["sample_pack"].get<bool>(), m[3].matched) << m[0];
            if (m[2].matched) {
                EXPECT_EQ(slot["length_words"], 0) << m[0];
            } else if (m[3].matched) {
                EXPECT_EQ(slot["length_words"], std::stoul(m[3])) << m[0];
                EXPECT_EQ(NumbersOf(m[4]), slot["pack_entries_used"]) << m[0];
            } else {
                EXPECT_EQ(slot["length_words"], std::stoul(m[5])) << m[0];
                EXPECT_EQ(slot["repeat_start_bytes"], std::stoul(m[6])) << m[0];
                EXPECT_EQ(slot["repeat_length_words"], std::stoul(m[7])) << m[0];
            }
            ++slotsRead;
        }
        EXPECT_EQ(slotsRead, 10u);

        std::string waveforms;
        for (const nlohmann::json& waveform : info["waveforms_used"]) {
            const unsigned words = waveform["length_words"].get<unsigned>();
            waveforms += (waveforms.empty() ? "" : ", ") +
                         std::to_string(waveform["number"].get<unsigned>()) + " (" +
                         std::to_string(words) + (words == 1 ? " word)" : " words)");
        }
        EXPECT_EQ(TextField(t, "waveforms used"), waveforms.empty() ? "none" : waveforms);

        const nlohmann::json& exact = info["loudness"]["exact"];
        EXPECT_EQ(TextField(t, "exact loudness"), LoudnessText(exact)) << exact;

        const std::string limitsLine = TextField(t, "limits");
        const std::vector<std::string> limits = info["limits"];
        EXPECT_EQ(info["well_formed"].get<bool>(), limits.empty());
        if (limits.empty()) {
            EXPECT_EQ(limitsLine, "well formed, every limit of the format holds");
        } else {
            EXPECT_EQ(limitsLine, std::to_string(limits.size()) + " broken, the file is damaged:");
            std::string listed;
            for (const std::string& limit : limits) {
                listed += "  " + limit + "\n";
            }
            EXPECT_TRUE(t.ends_with(":\n" + listed)) << t;
        }
    }
}

// What another meter, ffmpeg's ebur128 filter, reads of a sound file: its summary's integrated
// loudness (I, LUFS), loudness range (LRA, LU) and true peak (Peak, dBTP), each to a tenth.
struct OtherMeter {
    double integrated = 0;
    double range = 0;
    double truePeak = 0;
};

std::optional<OtherMeter> FfmpegReading(const fs::path& file, const fs::path& log) {
    const std::string command = "ffmpeg -nostdin -nostats -hide_banner -i '" + file.string() +
                                "' -af ebur128=peak=true -f null - 2>'" + log.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    const std::string text = ReadAll(log);
    const std::size_t summary = text.find("Summary:");
    std::smatch found;
    const std::string tail = summary == std::string::npos ? "" : text.substr(summary);
    if (!std::regex_search(
            tail, found, std::regex(R"(I: +(\S+) LUFS[^]*LRA: +(\S+) LU[^]*Peak: +(\S+) dBFS)"))) {
        return std::nullopt;
    }
    return OtherMeter{std::stod(found[1]), std::stod(found[2]), std::stod(found[3])};
}

// info measures one pass of the tune in the exact sound, and in the hi-fi sound the command
// line describes as render takes it: sane figures, which another meter reads alike from the WAV
// render writes of the same sound (to its tenths, and a little more for the loudness range,
// which the two meters gate differently), and the hi-fi sound at its defaults as loud as the
// exact one within 1 LU.
TEST_F(Fc14Cli, InfoMeasuresTheLoudnessOfOnePassAsAnotherMeterDoes) {
    const std::string demo = DEMO_MODULE;
    for (const std::string options :
         {"", " --hifi", " --hifi --mono --rate 44100 --filter a500-led",
          " --stereo 100 --filter a1200"}) {
        SCOPED_TRACE(options);
        const Outcome run = Fc14("info --json " + demo + options);
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json loudness = nlohmann::json::parse(run.out)["loudness"];
        const bool hifi = !options.empty();
        ASSERT_EQ(loudness.size(), hifi ? 2u : 1u) << loudness;
        const nlohmann::json& exact = loudness["exact"];
        EXPECT_EQ(exact["rate"], 22050);
        EXPECT_EQ(exact["channels"], 1);
        const nlohmann::json& measured = hifi ? loudness["hifi"] : exact;
        const double integrated = measured["integrated_lufs"].get<double>();
        const double range = measured["range_lu"].get<double>();
        const double truePeak = measured["true_peak_dbtp"].get<double>();
        EXPECT_GT(integrated, -40);
        EXPECT_LT(integrated, truePeak);
        EXPECT_GE(range, 0);
        EXPECT_LT(range, 20);
        EXPECT_LE(truePeak, 3);  // a 16-bit sound's peaks between samples pass full scale little
        if (options == " --hifi") {
            EXPECT_NEAR(integrated, exact["integrated_lufs"].get<double>(), 1.0);
        }
        const std::string text = Fc14("info " + demo + options).out;
        EXPECT_EQ(TextField(text, hifi ? "hifi loudness" : "exact loudness"),
                  LoudnessText(measured));

        ASSERT_EQ(Fc14("render " + demo + options + " -o " + Path("pass.wav")).status, 0);
        const std::optional<OtherMeter> other = FfmpegReading(dir_ / "pass.wav", dir_ / "ffmpeg");
        ASSERT_TRUE(other) << ReadAll(dir_ / "ffmpeg");
        EXPECT_NEAR(integrated, other->integrated, 0.15);
        EXPECT_NEAR(range, other->range, 0.3);
        EXPECT_NEAR(truePeak, other->truePeak, 0.2);
    }
}

// A tune whose voices play nothing: the one-row module with empty patterns.
std::vector<std::uint8_t> SilentModule() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 0, 0, 0}}};
    parts.patterns = {{}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, 100);
    return BuildModule(parts).bytes;
}

// Silence has no loudness, no range and no peak: each is null, and "none" in the text. A pass
// shorter than the 400 ms a measure of loudness takes has a true peak and no loudness. A damaged
// module whose pass never ends is measured over the hour that cuts every pass, silent there. A
// batch measures each file as one file alone is measured.
TEST_F(Fc14Cli, InfoGivesNullForTheLoudnessSilenceHasNone) {
    WriteAll(dir_ / "silent.fc4", SilentModule());
    const Outcome silent = Fc14("info --json --hifi " + Path("silent.fc4"));
    ASSERT_EQ(silent.status, 0) << silent.err;
    const nlohmann::json loudness = nlohmann::json::parse(silent.out)["loudness"];
    for (const char* sound : {"exact", "hifi"}) {
        SCOPED_TRACE(sound);
        for (const char* field : {"integrated_lufs", "range_lu", "true_peak_dbtp"}) {
            ASSERT_TRUE(loudness[sound].contains(field)) << field;
            EXPECT_TRUE(loudness[sound][field].is_null()) << field;
        }
    }
    EXPECT_EQ(TextField(Fc14("info " + Path("silent.fc4")).out, "exact loudness"),
              "none, range none, true peak none");

    const std::string shortPass = std::string(CORPUS_DIR) + "/seeds/seed-one-note.fc4";
    const nlohmann::json brief = nlohmann::json::parse(Fc14("info --json " + shortPass).out);
    ASSERT_LT(brief["pass"]["samples"].get<std::uint64_t>(), 22050 * 4 / 10);
    EXPECT_TRUE(brief["loudness"]["exact"]["integrated_lufs"].is_null());
    EXPECT_TRUE(brief["loudness"]["exact"]["true_peak_dbtp"].is_number());

    const std::string endless =
        std::string(CORPUS_DIR) + "/broken/frequency-0xE7-to-itself-in-every-voice.fc4";
    const nlohmann::json cut = nlohmann::json::parse(Fc14("info --json " + endless).out);
    EXPECT_FALSE(cut["pass"]["complete"].get<bool>());
    EXPECT_TRUE(cut["loudness"]["exact"]["true_peak_dbtp"].is_null()) << cut["loudness"];

    const std::string inputs = Path("silent.fc4") + " " + std::string(DEMO_MODULE);
    const Outcome batch = Fc14("info --json --quiet --hifi " + inputs);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const nlohmann::json entries = nlohmann::json::parse(batch.out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["loudness"], loudness);
    EXPECT_EQ(entries[1]["loudness"],
              nlohmann::json::parse(
                  Fc14("info --json --hifi " + std::string(DEMO_MODULE)).out)["loudness"]);
    // The listing has no room for it.
    EXPECT_EQ(Fc14("info " + inputs).out.find("LUFS"), std::string::npos);
}

}  // namespace

using fc14test::Decode;
using fc14test::Decoded;
using fc14test::RawSamples;

// The sounds the files are checked in: the exact one and hi-fi ones of each shape.
struct SoundCase {
    std::string options;
    int rate;
    int channels;
};
const std::vector<SoundCase> kSoundCases = {
    {"", 22050, 1},
    {" --hifi", 48000, 2},
    {" --hifi --rate 44100 --mono --filter a500-led", 44100, 1},
    {" --hifi --stereo 100 --filter a1200", 48000, 2}};

// FLAC is lossless in both sounds: it decodes to exactly the samples of the raw render, at the
// sound's rate and channels, titled with the module's name.
TEST_F(Fc14Cli, FlacDecodesToTheRenderedSamples) {
    for (const SoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.options);
        const std::string render = "render " + Path("tune.fc4") + " --seconds 2" + c.options;
        ASSERT_EQ(Fc14(render + " -o " + Path("x.flac")).status, 0);
        ASSERT_EQ(Fc14(render + " -o " + Path("x.raw") + " --format raw").status, 0);
        const std::optional<Decoded> flac = Decode(dir_ / "x.flac");
        ASSERT_TRUE(flac);
        EXPECT_EQ(flac->rate, c.rate);
        EXPECT_EQ(flac->channels, c.channels);
        const std::vector<std::int16_t> raw = RawSamples(ReadAll(dir_ / "x.raw"));
        EXPECT_EQ(raw.size(), static_cast<std::size_t>(2 * c.rate * c.channels));
        EXPECT_TRUE(flac->samples == raw) << "the FLAC holds other samples than the render";
        EXPECT_EQ(flac->title, "tune");
    }
}

// Ogg Vorbis is lossy: decoded, it has the render's rate, channels and length, and differs from
// the render by noise at least 15 dB below it. Vorbis at quality 0.4, as fc14 writes it, measured
// 22 to 39 dB on these sounds; samples out of place, a channel lost or swapped, or the sound of
// another part of the tune are near 0 dB.
TEST_F(Fc14Cli, OggVorbisDecodesCloseToTheRender) {
    for (const std::string& module : {Path("tune.fc4"), std::string(DEMO_MODULE)}) {
        for (const SoundCase& c : kSoundCases) {
            SCOPED_TRACE(module + c.options);
            const std::string render = "render " + module + " --seconds 3" + c.options;
            ASSERT_EQ(Fc14(render + " -o " + Path("x.ogg")).status, 0);
            ASSERT_EQ(Fc14(render + " -o " + Path("x.raw") + " --format raw").status, 0);
            const std::optional<Decoded> ogg = Decode(dir_ / "x.ogg");
            ASSERT_TRUE(ogg);
            EXPECT_EQ(ogg->rate, c.rate);
            EXPECT_EQ(ogg->channels, c.channels);
            const std::vector<std::int16_t> raw = RawSamples(ReadAll(dir_ / "x.raw"));
            ASSERT_EQ(ogg->samples.size(), raw.size());
            double signal = 0;
            double noise = 0;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                const double wanted = raw[i];
                const double error = ogg->samples[i] - wanted;
                signal += wanted * wanted;
                noise += error * error;
            }
            ASSERT_GT(signal, 0);
            const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
            EXPECT_GT(snr, 15) << "the decoded Ogg Vorbis is " << snr << " dB from the render";
        }
    }
}

// What metaflac --list says of one block of the type named ("VORBIS_COMMENT"): the number
// after `field` ("length"), or -1.
long long BlockNumber(const std::string& listing, const std::string& type,
                      const std::string& field) {
    std::smatch found;
    const std::regex block("\\(" + type + "\\)\n(?:  [^\n]*\n)*?  " + field + ": (\\d+)\n");
    return std::regex_search(listing, found, block) ? std::stoll(found[1]) : -1;
}

// The value of a Vorbis comment as metaflac --list shows it, or nothing.
std::optional<std::string> Comment(const std::string& listing, const std::string& name) {
    std::smatch found;
    if (!std::regex_search(listing, found, std::regex("\\]: " + name + "=([^\n]*)\n"))) {
        return std::nullopt;
    }
    return found[1];
}

// FLAC carries the ReplayGain 2.0 of the samples it holds: the track's gain to -18 LUFS and its
// sample peak, as libebur128 measures the decoded file (a mono sound as both speakers play it),
// in room taken from the padding, so that the comments and the padding together keep the
// reference encoder's size. A pipe, which cannot be gone back into, carries the same ReplayGain
// in the same room as a file and the same samples; silence has none, as it has no loudness.
TEST_F(Fc14Cli, FlacCarriesTheReplayGainOfItsSamples) {
    for (const SoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.options);
        const std::string render =
            "render " + std::string(DEMO_MODULE) + " --seconds 8" + c.options;
        ASSERT_EQ(Fc14(render + " -o " + Path("x.flac")).status, 0);
        // Through a pipe: written to standard output, which cat passes on.
        const Outcome pipe = Shell(FC14_PATH + (" " + render) + " -o - --format flac | cat");
        ASSERT_EQ(pipe.status, 0) << pipe.err;
        std::ofstream(dir_ / "piped.flac", std::ios::binary) << pipe.out;
        const std::string listing = Shell("metaflac --list " + Path("x.flac")).out;
        const std::string piped = Shell("metaflac --list " + Path("piped.flac")).out;
        // Each comment is its 4-byte length and NAME=VALUE.
        long long gainBytes = 0;
        for (const std::string name : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK"}) {
            const std::optional<std::string> value = Comment(piped, name);
            ASSERT_TRUE(value) << name << "\n" << piped;
            EXPECT_EQ(value, Comment(listing, name)) << name;
            gainBytes += static_cast<long long>(4 + name.size() + 1 + value->size());
        }
        EXPECT_EQ(BlockNumber(listing, "PADDING", "length"), 8192 - gainBytes);
        for (const char* block : {"VORBIS_COMMENT", "PADDING"}) {
            EXPECT_EQ(BlockNumber(piped, block, "length"), BlockNumber(listing, block, "length"))
                << block;
        }
        EXPECT_EQ(Shell("flac --test --silent " + Path("x.flac")).status, 0);

        const std::optional<Decoded> flac = Decode(dir_ / "x.flac");
        ASSERT_TRUE(flac);
        const std::optional<Decoded> pipedFlac = Decode(dir_ / "piped.flac");
        ASSERT_TRUE(pipedFlac);
        EXPECT_TRUE(pipedFlac->samples == flac->samples) << "the piped FLAC holds other samples";
        ebur128_state* meter = ebur128_init(static_cast<unsigned>(c.channels),
                                            static_cast<unsigned long>(c.rate), EBUR128_MODE_I);
        ASSERT_NE(meter, nullptr);
        if (c.channels == 1) {
            ebur128_set_channel(meter, 0, EBUR128_DUAL_MONO);
        }
        ebur128_add_frames_short(meter, flac->samples.data(),
                                 flac->samples.size() / static_cast<std::size_t>(c.channels));
        double loudness = 0;
        ebur128_loudness_global(meter, &loudness);
        ebur128_destroy(&meter);
        int peak = 0;
        for (const std::int16_t sample : flac->samples) {
            peak = std::max(peak, std::abs(int{sample}));
        }
        const std::optional<std::string> gain = Comment(listing, "REPLAYGAIN_TRACK_GAIN");
        const std::optional<std::string> peakText = Comment(listing, "REPLAYGAIN_TRACK_PEAK");
        ASSERT_TRUE(gain && peakText) << listing;
        EXPECT_TRUE(gain->ends_with(" dB")) << *gain;
        EXPECT_NEAR(std::stod(*gain), -18 - loudness, 0.0051) << *gain;
        EXPECT_NEAR(std::stod(*peakText), peak / 32768.0, 0.000001) << *peakText;
    }
    ASSERT_EQ(
        Fc14("render " + Path("tune.fc4") + " --seconds 2 --mute 1,2,3,4 -o " + Path("silent.flac"))
            .status,
        0);
    EXPECT_FALSE(
        Comment(Shell("metaflac --list " + Path("silent.flac")).out, "REPLAYGAIN_TRACK_GAIN"));
}

// The Vorbis comments of an Ogg Vorbis file, as sox reads them, by name.
std::map<std::string, std::string> OggComments(const std::string& soxInfo) {
    std::map<std::string, std::string> comments;
    std::istringstream lines(soxInfo);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            comments[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return comments;
}

// Ogg Vorbis carries the ReplayGain of the samples it was given, in its comment header before
// the audio: the same comments as a FLAC of the same render, whose gain and peak are the
// measure of its samples (above); through a pipe too, where the file is the same byte for byte,
// for each stem, and in a batch. Silence has no ReplayGain.
TEST_F(Fc14Cli, OggVorbisCarriesTheReplayGainOfItsSamples) {
    const std::string demo = DEMO_MODULE;
    const auto comments = [this](const std::string& name) {
        return OggComments(Shell("sox --info -a " + Path(name)).out);
    };
    for (const SoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.options);
        const std::string render = "render " + demo + " --seconds 8" + c.options;
        ASSERT_EQ(Fc14(render + " -o " + Path("x.ogg")).status, 0);
        ASSERT_EQ(Fc14(render + " -o " + Path("x.flac")).status, 0);
        const std::string listing = Shell("metaflac --list " + Path("x.flac")).out;
        const std::map<std::string, std::string> ogg = comments("x.ogg");
        for (const char* name : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK"}) {
            ASSERT_TRUE(ogg.contains(name)) << name;
            EXPECT_EQ(ogg.at(name), Comment(listing, name).value_or("none")) << name;
        }
        const Outcome pipe = Shell(FC14_PATH + (" " + render) + " -o - --format ogg | cat");
        ASSERT_EQ(pipe.status, 0) << pipe.err;
        EXPECT_TRUE(pipe.out == ReadAll(dir_ / "x.ogg")) << "the piped Ogg Vorbis differs";
    }
    const std::string stems = "render " + demo + " --seconds 4 --stems -o " + Path("s%v");
    ASSERT_EQ(Fc14(stems + ".ogg").status, 0);
    ASSERT_EQ(Fc14(stems + ".flac").status, 0);
    for (const char* voice : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(voice);
        const std::string listing =
            Shell("metaflac --list " + Path(std::string("s") + voice + ".flac")).out;
        const std::map<std::string, std::string> ogg = comments(std::string("s") + voice + ".ogg");
        EXPECT_EQ(ogg.at("TITLE"), std::string("demo (voice ") + voice + ")");
        EXPECT_EQ(ogg.at("REPLAYGAIN_TRACK_GAIN"), Comment(listing, "REPLAYGAIN_TRACK_GAIN"));
        EXPECT_EQ(ogg.at("REPLAYGAIN_TRACK_PEAK"), Comment(listing, "REPLAYGAIN_TRACK_PEAK"));
    }
    ASSERT_EQ(Fc14("render " + demo + " --seconds 8 -o " + Path("single.ogg")).status, 0);
    ASSERT_EQ(
        Fc14("render " + demo + " --seconds 8 --quiet --format ogg -d " + Path("batch")).status, 0);
    EXPECT_TRUE(ReadAll(dir_ / "batch" / "demo.ogg") == ReadAll(dir_ / "single.ogg"))
        << "a batch writes another Ogg Vorbis than a single render";
    ASSERT_EQ(
        Fc14("render " + Path("tune.fc4") + " --seconds 2 --mute 1,2,3,4 -o " + Path("silent.ogg"))
            .status,
        0);
    const std::map<std::string, std::string> silent = comments("silent.ogg");
    EXPECT_EQ(silent.count("REPLAYGAIN_TRACK_GAIN") + silent.count("REPLAYGAIN_TRACK_PEAK"), 0u);
    EXPECT_EQ(silent.at("TITLE"), "tune");
}

// The tags music libraries read: each file is titled with the module's name without its
// extension, a prefix-style name whole; every format names the program and its version as the
// encoder. FLAC is laid out as
// the reference encoder lays it out: a seek point every 10 seconds and 8192 bytes of padding.
// Each is read back by another program than the one that wrote it.
TEST_F(Fc14Cli, FilesCarryTheTagsMusicLibrariesRead) {
    ASSERT_EQ(Fc14("--version").status, 0);
    const std::string encoder = "fc14 " + std::string(zantor_version());
    WriteAll(dir_ / "FC14.alpha", OneRowModule());
    struct Case {
        std::string input;
        std::string title;
    };
    for (const Case& c : {Case{"tune.fc4", "tune"}, Case{"FC14.alpha", "FC14.alpha"}}) {
        SCOPED_TRACE(c.input);
        const std::string render = "render " + Path(c.input) + " --seconds 25 -o ";
        for (const char* name : {"t.flac", "t.wav", "t.ogg"}) {
            ASSERT_EQ(Fc14(render + Path(name)).status, 0) << name;
            const std::optional<Decoded> decoded = Decode(dir_ / name);
            ASSERT_TRUE(decoded) << name;
            EXPECT_EQ(decoded->title, c.title) << name;
        }
        const Outcome listed = Shell("metaflac --list " + Path("t.flac"));
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("comment[0]: TITLE=" + c.title + "\n"), std::string::npos)
            << listed.out;
        EXPECT_NE(listed.out.find("comment[1]: ENCODER=" + encoder + "\n"), std::string::npos);
        // The other two are the ReplayGain's.
        EXPECT_NE(listed.out.find("  comments: 4\n"), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("type: 1 (PADDING)\n  is last: true\n"), std::string::npos)
            << listed.out;
        // Points at 0, 10 and 20 seconds, each on the frame that holds its sample.
        EXPECT_NE(listed.out.find("  seek points: 3\n"), std::string::npos);
        for (const std::string point : {"point 0: sample_number=0,", "point 1: sample_number=2",
                                        "point 2: sample_number=4"}) {
            EXPECT_NE(listed.out.find(point), std::string::npos) << point;
        }
        const Outcome tested = Shell("flac --test --silent " + Path("t.flac"));
        EXPECT_EQ(tested.status, 0) << tested.err;
        // Then the two of the ReplayGain.
        const std::string oggComments = Shell("sox --info -a " + Path("t.ogg")).out;
        EXPECT_TRUE(oggComments.starts_with("TITLE=" + c.title + "\nENCODER=" + encoder + "\n"))
            << oggComments;
        EXPECT_EQ(OggComments(oggComments).size(), 4u) << oggComments;
        const std::optional<std::map<std::string, std::string>> wav =
            fc14test::WavChunks(ReadAll(dir_ / "t.wav"));
        ASSERT_TRUE(wav && wav->contains("LIST"));
        EXPECT_EQ(fc14test::InfoTexts(wav->at("LIST")),
                  (std::map<std::string, std::string>{{"INAM", c.title}, {"ISFT", encoder}}));
    }
    // Standard input has no name to give.
    const Outcome piped =
        Fc14("render - --samples 100 -o " + Path("s.wav"), "cat " + Path("tune.fc4") + " | ");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(fc14test::InfoTexts(fc14test::WavChunks(ReadAll(dir_ / "s.wav"))->at("LIST")),
              (std::map<std::string, std::string>{{"ISFT", encoder}}));
}

// The name says what a render writes, unless --format or --raw does; a name that says nothing
// known is refused before anything is written, and standard output gets WAV.
TEST_F(Fc14Cli, TheOutputTypeFollowsTheNameOrTheFormat) {
    struct Case {
        std::string name;
        std::string options;
        int status;
        std::string begins;  // the first bytes written
    };
    const std::string refused;
    for (const Case& c :
         {Case{"a.wav", "", 0, "RIFF"}, Case{"a.flac", "", 0, "fLaC"},
          Case{"b.flac", " --format wav", 0, "RIFF"}, Case{"b.wav", " --format flac", 0, "fLaC"},
          Case{"a.pcm", " --format raw", 0, ""}, Case{"c.wav", " --raw", 0, ""},
          Case{"a.ogg", "", 0, "OggS"}, Case{"A.Flac", "", 0, "fLaC"},
          Case{"d.flac", " --format ogg", 0, "OggS"}, Case{"a.mp3", "", 1, refused},
          Case{"noextension", "", 1, refused}}) {
        SCOPED_TRACE(c.name + c.options);
        const Outcome run =
            Fc14("render " + Path("tune.fc4") + " --samples 1000 -o " + Path(c.name) + c.options);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            EXPECT_EQ(run.err, "fc14: cannot tell what to write to " + Path(c.name) +
                                   ": name it .wav, .flac or .ogg, or give --format wav, flac, "
                                   "ogg or raw\n");
            EXPECT_FALSE(fs::exists(dir_ / c.name));
            continue;
        }
        const std::string bytes = ReadAll(dir_ / c.name);
        EXPECT_EQ(bytes.substr(0, c.begins.size()), c.begins);
        if (c.begins.empty()) {
            EXPECT_EQ(bytes.size(), 2000u);
        }
    }
    const Outcome piped = Fc14("render " + Path("tune.fc4") + " --samples 10 -o - --hifi", "");
    EXPECT_EQ(piped.out.substr(0, 4), "RIFF");
}

// Without -o a render goes beside its module, wherever fc14 runs, under the module's name with
// the format's extension in place of a module's own or after a prefix-style name; it is the
// very file -o writes.
TEST_F(Fc14Cli, RenderWithoutANameWritesBesideTheModule) {
    fs::create_directories(dir_ / "mods");
    fs::create_directories(dir_ / "elsewhere");
    WriteAll(dir_ / "mods" / "tune.fc4", OneRowModule());
    WriteAll(dir_ / "mods" / "FC14.alpha", OneRowModule());
    struct Case {
        std::string input;
        std::string options;
        std::string output;
    };
    for (const Case& c :
         {Case{"tune.fc4", "", "tune.wav"}, Case{"FC14.alpha", "", "FC14.alpha.wav"},
          Case{"tune.fc4", " --format flac", "tune.flac"},
          Case{"FC14.alpha", " --raw", "FC14.alpha.raw"}}) {
        SCOPED_TRACE(c.input + c.options);
        const std::string render =
            "render " + Path("mods/" + c.input) + " --samples 1000" + c.options;
        const Outcome run = Fc14(render, "cd " + Path("elsewhere") + " && ");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Listing("elsewhere").empty());
        const std::string written = ReadAll(dir_ / "mods" / c.output);
        ASSERT_EQ(Fc14(render + " -o " + Path("named" + c.output)).status, 0);
        EXPECT_EQ(written, ReadAll(dir_ / ("named" + c.output)));
        EXPECT_FALSE(written.empty());
        fs::remove(dir_ / "mods" / c.output);
    }
    EXPECT_EQ(Listing("mods"), (std::set<std::string>{"tune.fc4", "FC14.alpha"}));
    // Where the name cannot be written, the reason, and where to turn.
    fs::create_directories(dir_ / "mods" / "tune.wav");
    const Outcome blocked = Fc14("render " + Path("mods/tune.fc4"));
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err, "fc14: cannot write " + Path("mods/tune.wav") +
                               ": Is a directory; -o names another place\n");
}

TEST_F(Fc14Cli, AHifiWavHeaderDescribesItsRateAndChannels) {
    struct Case {
        std::string options;
        std::uint32_t rate, channels, frames;
    };
    for (const Case& c : {Case{"--hifi --samples 1000", 48000, 2, 1000},
                          Case{"--hifi --rate 44100 --seconds 0.5", 44100, 2, 22050},
                          Case{"--hifi --rate 96000 --mono --seconds 0.25", 96000, 1, 24000},
                          // An option of the hi-fi sound asks for it without --hifi.
                          Case{"--rate 44100 --seconds 0:00.5", 44100, 2, 22050},
                          Case{"--mono --samples 1000", 48000, 1, 1000},
                          Case{"--filter a500 --samples 1000", 48000, 2, 1000},
                          Case{"--stereo 100 --samples 1000", 48000, 2, 1000}}) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(
            Fc14("render " + Path("tune.fc4") + " -o " + Path("h.wav") + " " + c.options).status,
            0);
        const std::string wav = ReadAll(dir_ / "h.wav");
        const std::uint32_t bytes = c.frames * 2 * c.channels;
        ASSERT_EQ(WavData(dir_ / "h.wav").size(), bytes);
        EXPECT_EQ(LittleEndian(wav, 22, 2), c.channels);
        EXPECT_EQ(LittleEndian(wav, 24, 4), c.rate);
        EXPECT_EQ(LittleEndian(wav, 28, 4), c.rate * 2 * c.channels);
        EXPECT_EQ(LittleEndian(wav, 32, 2), 2 * c.channels);
        EXPECT_EQ(LittleEndian(wav, 40, 4), bytes);
    }
}

TEST_F(Fc14Cli, TheHifiOptionsAreCheckedBeforeAnythingHappens) {
    const std::string render = "render " + Path("tune.fc4") + " -o " + Path("o.wav") + " ";
    for (const auto& [options, message] : std::vector<std::pair<std::string, std::string>>{
             {"--hifi --rate 7999", "--rate needs a whole number of Hz from 8000 to 192000"},
             {"--hifi --rate 192001", "--rate needs a whole number of Hz from 8000 to 192000"},
             {"--hifi --stereo 101", "--stereo needs a separation in per cent from 0 to 100"},
             {"--hifi --stereo 50 --mono", "give only one of --stereo and --mono"},
             {"--hifi --filter a600", "--filter needs none, a500, a1200, a500-led or a1200-led"},
             {"--gain 12.5", "--gain needs a number of dB from -24 to +12"},
             {"--format mp3", "--format needs wav, flac, ogg or raw"},
             {"--format wav --raw", "give only one of --raw and --format"}}) {
        SCOPED_TRACE(options);
        const Outcome run = Fc14(render + options);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("fc14: " + message, 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "o.wav"));
    }
}

// Inputs that never end, or that are far larger than any module or list, are refused by their
// size or their kind with one line, and never fill the memory: each case runs under a limit of
// its address space, which the unbounded reads of before ran into.
TEST_F(Fc14Cli, EndlessAndHugeInputsAreRefusedWithOneLine) {
    fs::create_symlink("/dev/zero", dir_ / "zero.m3u");
    fs::create_symlink("/dev/urandom", dir_ / "random.m3u");
    {
        std::ofstream(dir_ / "big.fc4", std::ios::binary) << "FC14";
        std::ofstream(dir_ / "big.m3u", std::ios::binary) << "tune.fc4\n";
    }
    fs::resize_file(dir_ / "big.fc4", std::uintmax_t{2} << 30);  // sparse: takes no disk
    fs::resize_file(dir_ / "big.m3u", std::uintmax_t{3} << 30);
    const std::string limit = "ulimit -v 1000000; ";
    const std::string endless = limit + "(printf FC14; cat /dev/zero) | ";
    const std::string moduleLimit = "a module is at most 16 MiB, 16777216 bytes)\n";
    const std::string pipeTooLarge =
        "fc14: standard input: too large for a Future Composer 1.4 module (more than 16777216 "
        "bytes; " +
        moduleLimit;
    const std::string bigTooLarge = "fc14: " + Path("big.fc4") +
                                    ": too large for a Future Composer 1.4 module (2147483648 "
                                    "bytes; " +
                                    moduleLimit;
    struct Case {
        std::string args;
        std::string prefix;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"play " + Path("zero.m3u"), limit,
         "fc14: cannot read " + Path("zero.m3u") + ": not a regular file or a pipe\n"},
        {"play " + Path("random.m3u"), limit,
         "fc14: cannot read " + Path("random.m3u") + ": not a regular file or a pipe\n"},
        {"play " + Path("big.m3u"), limit,
         "fc14: " + Path("big.m3u") +
             ": too large for a list (3221225472 bytes; a list is at most 16 MiB, 16777216 "
             "bytes)\n"},
        {"info -", endless, pipeTooLarge},
        {"render - -o " + Path("out.wav"), endless, pipeTooLarge},
        {"play -", endless, pipeTooLarge},
        {"info " + Path("big.fc4"), limit, bigTooLarge},
        {"render " + Path("big.fc4") + " -o " + Path("out.wav"), limit, bigTooLarge},
        {"info --json --quiet " + Path("big.fc4") + " " + Path("tune.fc4"), limit, bigTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + c.args);
        const Outcome run = Fc14(c.args, c.prefix);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists(dir_ / "out.wav"));
    }
    // A named pipe given as a list that never ends is read no further than a list may be. (The
    // writer may come late, after fc14 has said that it waits.)
    ASSERT_EQ(mkfifo((dir_ / "endless.m3u").c_str(), 0600), 0);
    const Outcome endlessList = Fc14("play " + Path("endless.m3u"),
                                     limit + "cat /dev/zero >" + Path("endless.m3u") + " & ");
    EXPECT_EQ(endlessList.status, 1);
    EXPECT_TRUE(endlessList.err.ends_with(
        "fc14: " + Path("endless.m3u") +
        ": too large for a list (more than 16777216 bytes; a list is at most 16 MiB, 16777216 "
        "bytes)\n"))
        << endlessList.err;
    // A batch's entry of a file too large tells its size, and its digest is not read either.
    const Outcome batch =
        Fc14("info --json --quiet " + Path("big.fc4") + " " + Path("tune.fc4"), limit);
    const nlohmann::json entries = nlohmann::json::parse(batch.out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["size"], std::uintmax_t{2} << 30);
    EXPECT_FALSE(entries[0].contains("sha256"));
    EXPECT_TRUE(entries[1].contains("sha256"));
}

// A list is read line by line: a line longer than any path is left out and named, cut short,
// and the entries around it still play.
TEST_F(Fc14Cli, AnOverlongListEntryIsNamedCutShortAndLeftOut) {
    const std::string longLine(std::size_t{10} << 20, 'x');
    { std::ofstream(dir_ / "long.m3u", std::ios::binary) << "missing.fc4\n" << longLine << "\n"; }
    const Outcome run = Fc14("play --quiet " + Path("long.m3u"), "ulimit -v 1000000; ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fc14: " + Path("long.m3u") + ", line 2: an entry longer than 4096 bytes, " +
                           "left out: " + longLine.substr(0, 60) + "...\nfc14: cannot read " +
                           Path("missing.fc4") + ": No such file or directory\n");
}

// Every wait for input ends on SIGINT, SIGTERM and SIGHUP with the status a shell gives a program
// ended by that signal: in fc14 play a named pipe given as a list, which is said to be waited
// for as a named pipe module is, such a module, and a pipe on standard input that nothing is
// written to; in info and in a render's batch a named pipe module. Nothing would ever end these
// waits but the signal.
TEST_F(Fc14Cli, SignalsEndEveryWaitForInput) {
    const fs::path list = dir_ / "list.m3u";
    const fs::path module = dir_ / "pipe.fc4";
    const fs::path silent = dir_ / "silent";
    for (const fs::path& pipe : {list, module, silent}) {
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    }
    // A writer that never writes keeps the pipe on standard input open.
    const int writer = open(silent.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const auto saysItWaits = [&](pid_t) {
        return ReadAll(dir_ / "stderr").find("fc14: waiting for a program to write to ") !=
               std::string::npos;
    };
    // Once fc14 holds the pipe as its standard input, it waits in its read.
    const auto readsSilentPipe = [&](pid_t pid) {
        std::error_code gone;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", gone) == silent &&
               ReadAll("/proc/" + std::to_string(pid) + "/comm") == "fc14\n";
    };
    struct Stage {
        std::string args;
        std::string prefix;
        std::function<bool(pid_t)> waiting;
    };
    const std::vector<Stage> stages = {
        {"play " + list.string(), "", saysItWaits},
        {"play " + module.string(), "", saysItWaits},
        {"play -", "exec <" + silent.string() + "; ", readsSilentPipe},
        {"info " + module.string(), "", saysItWaits},
        {"render " + module.string() + " -d " + Path("out"), "", saysItWaits},
    };
    for (const Stage& stage : stages) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(stage.args + " " + std::to_string(signal));
            fs::remove(dir_ / "stderr");
            const pid_t fc14 = Start(stage.args, stage.prefix);
            EXPECT_TRUE(WaitFor([&] { return stage.waiting(fc14); }, std::chrono::seconds(20)))
                << ReadAll(dir_ / "stderr");
            kill(fc14, signal);
            EXPECT_EQ(Wait(fc14), 128 + signal) << ReadAll(dir_ / "stderr");
        }
    }
    close(writer);
}

// A list of a hundred thousand names that are not there goes by as fast as the failed opens:
// each is named once, and the player ends long before the deadline (at the pace of one name
// every 10 ms it would take a quarter of an hour).
TEST_F(Fc14Cli, AListOfMissingNamesIsGoneThroughAtOnce) {
    {
        std::ofstream list(dir_ / "missing.m3u", std::ios::binary);
        for (int i = 0; i < 100000; ++i) {
            list << "gone-" << i << ".fc4\n";
        }
    }
    Background play({"play", "--quiet", Path("missing.m3u")}, dir_ / "stdout", dir_ / "stderr");
    EXPECT_EQ(play.Wait(std::chrono::seconds(120)), 1);
    const std::string err = ReadAll(dir_ / "stderr");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 100000);
    EXPECT_EQ(
        err.rfind("fc14: cannot read " + Path("gone-0.fc4") + ": No such file or directory\n", 0),
        0u);
}

// A signal ends the run through a long list of names that are not there between two of them,
// not after the last: the player has named only some of the million when it ends.
TEST_F(Fc14Cli, ASignalEndsARunOfMissingNamesAtOnce) {
    constexpr int kNames = 1000000;
    {
        std::ofstream list(dir_ / "missing.m3u", std::ios::binary);
        for (int i = 0; i < kNames; ++i) {
            list << "g" << i << "\n";
        }
    }
    const auto named = [&] {
        const std::string err = ReadAll(dir_ / "stderr");
        return std::count(err.begin(), err.end(), '\n');
    };
    const pid_t play = Start("play --quiet " + Path("missing.m3u"));
    EXPECT_TRUE(WaitFor([&] { return named() >= 1000; }, std::chrono::seconds(60)));
    kill(play, SIGTERM);
    EXPECT_EQ(Wait(play), 128 + SIGTERM);
    EXPECT_LT(named(), kNames);
}

// The 4 GB of a WAV file's data chunk limit WAV alone: the same length in raw samples or FLAC is
// rendered, and the refusal of a WAV names WAV and the formats that take it.
TEST_F(Fc14Cli, TheWavLimitIsWavsAlone) {
    const std::string longest =
        "render " + Path("tune.fc4") + " --hifi --rate 192000 --samples 1073741823 ";
    const Outcome wav = Fc14(longest + "-o " + Path("o.wav"));
    EXPECT_EQ(wav.status, 2);
    EXPECT_EQ(wav.err,
              "fc14: the length is longer than a WAV file holds at 192000 Hz in stereo (at "
              "most 1073741814 frames); FLAC, Ogg Vorbis and raw samples take it (--format "
              "flac, ogg or raw); see fc14 render --help\n");
    EXPECT_FALSE(fs::exists(dir_ / "o.wav"));
    for (const char* format : {"raw", "flac"}) {
        SCOPED_TRACE(format);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t render = Start(longest + "--format " + format + " -o -", "", pipe[1]);
        close(pipe[1]);
        // The render goes on as long as its reader does: a first block of it is enough.
        std::string got;
        std::array<char, 4096> block{};
        ssize_t n = 0;
        while (got.size() < 65536 && (n = read(pipe[0], block.data(), block.size())) > 0) {
            got.append(block.data(), static_cast<std::size_t>(n));
        }
        close(pipe[0]);
        EXPECT_GE(got.size(), 65536u) << ReadAll(dir_ / "stderr");
        kill(render, SIGTERM);
        Wait(render);
    }
}
