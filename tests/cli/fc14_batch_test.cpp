// Runs the real fc14 on batches, as a user with a collection would: render -d over files and
// folders, info --json over many, what is told on the way, and what Ctrl-C leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "builder/module_builder.h"
#include "decoded_sound.h"
#include "start_fc14.h"

namespace {

namespace fs = std::filesystem;
using namespace fc14build;

struct Outcome {
    int status;  // as a shell tells it: 128 plus the signal for a program a signal ended
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A short tune of its own for each number: one voice plays a square wave of its own note and
// height, so that every module of a batch renders differently.
std::string ToneModule(unsigned number) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}}};
    parts.patterns = {{{static_cast<std::uint8_t>(20 + number), 0}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, static_cast<std::int8_t>(40 + 5 * number));
    const std::vector<std::uint8_t> bytes = BuildModule(parts).bytes;
    return {bytes.begin(), bytes.end()};
}

// Every file under `folder` by its path inside it, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] = ReadAll(entry.path());
        }
    }
    return files;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class Fc14Batch : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = FreshTestFolder("fc14_batch_"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts fc14 with `args`, its standard output and error in the test's files.
    pid_t Start(const std::vector<std::string>& args) const {
        return StartFc14(args, Path("stdout"), Path("stderr"));
    }
    static int Wait(pid_t pid) {
        int raw = 0;
        if (pid < 0 || waitpid(pid, &raw, 0) != pid) {
            return -1;
        }
        return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
    Outcome Fc14(const std::vector<std::string>& args) const {
        const int status = Wait(Start(args));
        return {status, ReadAll(dir_ / "stdout"), ReadAll(dir_ / "stderr")};
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A small collection: modules at two depths, a damaged one, and a file that is no module.
    void MakeCollection() const {
        WriteAll(dir_ / "lib" / "one.fc4", ToneModule(1));
        WriteAll(dir_ / "lib" / "two.fc4", ToneModule(2));
        WriteAll(dir_ / "lib" / "disk 2" / "three.FC14", ToneModule(3));
        WriteAll(dir_ / "lib" / "disk 2" / "deep" / "four", ToneModule(4));
        WriteAll(dir_ / "lib" / "disk 2" / "damaged.fc4",
                 ReadAll(std::string(CORPUS_DIR) + "/broken/file-ends-inside-sample.fc4"));
        WriteAll(dir_ / "lib" / "notes.txt", "what the disks hold\n");
        // Hidden, and left out of every batch.
        WriteAll(dir_ / "lib" / ".hidden.fc4", ToneModule(6));
        WriteAll(dir_ / "lib" / ".old" / "five.fc4", ToneModule(7));
    }

    fs::path dir_;
};

// The files a batch of the collection writes, by their place under the output folder, and the
// module each is the render of.
const std::map<std::string, std::string> kCollectionOutputs = {
    {"one.wav", "lib/one.fc4"},
    {"two.wav", "lib/two.fc4"},
    {"disk 2/three.wav", "lib/disk 2/three.FC14"},
    {"disk 2/deep/four.wav", "lib/disk 2/deep/four"},
    {"disk 2/damaged.wav", "lib/disk 2/damaged.fc4"},
};

// Every output is what fc14 render writes for its module alone, at one thread or eight; the
// damaged module is rendered with its notice, the file that is no module in the folder is
// skipped with one line, and a named file that is no module makes the status 1.
TEST_F(Fc14Batch, EachOutputIsTheSingleRenderOfItsModuleAtAnyNumberOfThreads) {
    MakeCollection();
    WriteAll(dir_ / "cover.txt", "not music");
    std::map<std::string, std::string> expected;
    for (const auto& [output, input] : kCollectionOutputs) {
        const Outcome single = Fc14({"render", Path(input), "-o", Path("single.wav"), "--samples",
                                     "3000", "--fade", "0.05", "--mute", "2"});
        ASSERT_EQ(single.status, 0) << input << single.err;
        expected[output] = ReadAll(dir_ / "single.wav");
    }
    for (const std::string jobs : {"1", "8"}) {
        SCOPED_TRACE("-j " + jobs);
        const std::string out = Path("out" + jobs);
        const Outcome batch =
            Fc14({"render", Path("lib"), Path("cover.txt"), "--recursive", "-d", out, "-j", jobs,
                  "--samples", "3000", "--fade", "0.05", "--mute", "2"});
        EXPECT_EQ(batch.status, 1) << batch.err;
        EXPECT_EQ(Tree(out), expected);
        const std::string damaged = Path("lib/disk 2/damaged.fc4");
        EXPECT_EQ(Count(batch.err, "fc14: " + damaged +
                                       " is damaged: 1 limit broken, see fc14 "
                                       "info " +
                                       damaged + "\n"),
                  1u)
            << batch.err;
        EXPECT_EQ(Count(batch.err, "fc14: " + Path("lib/notes.txt") +
                                       ": not a Future Composer 1.4 module; skipped\n"),
                  1u)
            << batch.err;
        EXPECT_EQ(
            Count(batch.err, "fc14: " + Path("cover.txt") + ": not a Future Composer 1.4 module\n"),
            1u)
            << batch.err;
        EXPECT_EQ(Count(batch.err, "fc14: 5 written, 1 skipped, 1 failed; 0:00 of sound, in "), 1u)
            << batch.err;
        EXPECT_EQ(batch.out, "");
    }
    EXPECT_EQ(Fc14({"render", Path("lib"), "--recursive", "-d", Path("out")}).status, 0);
}

// --format raw names the files .raw and writes the bare samples; named files go straight into
// the folder; a folder without --recursive is refused before anything is written.
TEST_F(Fc14Batch, TheFormatNamesTheFilesAndNamedFilesGoStraightIntoTheFolder) {
    MakeCollection();
    const Outcome raw = Fc14({"render", Path("lib/one.fc4"), Path("lib/disk 2/three.FC14"), "-d",
                              Path("out"), "--format", "raw", "--samples", "100"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    const std::map<std::string, std::string> written = Tree(dir_ / "out");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.at("one.raw").size(), 200u);
    EXPECT_EQ(written.at("three.raw").size(), 200u);
    const Outcome folder = Fc14({"render", Path("lib"), "-d", Path("out2")});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "fc14: " + Path("lib") +
                              " is a folder; give --recursive to go through the modules in it\n");
    EXPECT_FALSE(fs::exists(dir_ / "out2"));
}

// --format flac names the files .flac, and each, rendered on its own thread, decodes to exactly
// the samples of its module's single render, in either sound, tagged with its module's name.
TEST_F(Fc14Batch, FlacFilesOfABatchDecodeToTheSingleRenderOfTheirModule) {
    MakeCollection();
    struct Case {
        std::vector<std::string> sound;
        int rate;
        int channels;
    };
    const std::map<std::string, std::string> modules = {{"one.flac", "lib/one.fc4"},
                                                        {"three.flac", "lib/disk 2/three.FC14"}};
    for (const Case& c :
         {Case{{}, 22050, 1}, Case{{"--hifi"}, 48000, 2},
          Case{{"--hifi", "--rate", "44100", "--mono", "--filter", "a500"}, 44100, 1}}) {
        std::string options;
        for (const std::string& option : c.sound) {
            options += " " + option;
        }
        SCOPED_TRACE("sound:" + options);
        const std::vector<std::string> length = {"--seconds", "0.5", "--fade", "0.1"};
        std::vector<std::string> batch = {"render",
                                          Path("lib/one.fc4"),
                                          Path("lib/disk 2/three.FC14"),
                                          "-d",
                                          Path("out"),
                                          "--format",
                                          "flac",
                                          "-j",
                                          "2",
                                          "--force"};
        batch.insert(batch.end(), length.begin(), length.end());
        batch.insert(batch.end(), c.sound.begin(), c.sound.end());
        const Outcome run = Fc14(batch);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(Tree(dir_ / "out").size(), modules.size());
        for (const auto& [output, input] : modules) {
            SCOPED_TRACE(output);
            std::vector<std::string> single = {"render",           Path(input), "-o",
                                               Path("single.raw"), "--format",  "raw"};
            single.insert(single.end(), length.begin(), length.end());
            single.insert(single.end(), c.sound.begin(), c.sound.end());
            ASSERT_EQ(Fc14(single).status, 0);
            const std::optional<fc14test::Decoded> flac = fc14test::Decode(dir_ / "out" / output);
            ASSERT_TRUE(flac);
            EXPECT_EQ(flac->rate, c.rate);
            EXPECT_EQ(flac->channels, c.channels);
            const std::vector<std::int16_t> raw =
                fc14test::RawSamples(ReadAll(dir_ / "single.raw"));
            EXPECT_EQ(raw.size(), static_cast<std::size_t>(c.rate / 2 * c.channels));
            EXPECT_TRUE(flac->samples == raw) << "the FLAC holds other samples than the render";
            EXPECT_EQ(flac->title, fs::path(input).stem().string());
        }
    }
}

// The folders and files a batch makes on many threads at once take what the umask leaves of
// 0777 and 0666, as a single render's do.
TEST_F(Fc14Batch, FoldersAndFilesMadeOnManyThreadsTakeTheUmask) {
    for (unsigned i = 0; i < 24; ++i) {
        WriteAll(dir_ / "lib" / ("disk" + std::to_string(i)) / "tune.fc4", ToneModule(i % 8));
    }
    const mode_t before = umask(027);
    const Outcome batch = Fc14(
        {"render", Path("lib"), "--recursive", "-d", Path("out"), "-j", "8", "--samples", "10"});
    umask(before);
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::size_t made = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_ / "out")) {
        struct stat status {};
        ASSERT_EQ(stat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, entry.is_directory() ? 0750u : 0640u) << entry.path();
        ++made;
    }
    EXPECT_EQ(made, 48u);
}

// Two inputs that would write one file are told before a single file is written.
TEST_F(Fc14Batch, InputsThatWouldWriteOneFileAreRefusedBeforeAnyIsWritten) {
    WriteAll(dir_ / "a" / "tune.fc4", ToneModule(1));
    WriteAll(dir_ / "b" / "tune.fc4", ToneModule(2));
    WriteAll(dir_ / "b" / "tune.fc14", ToneModule(3));
    struct Case {
        std::vector<std::string> inputs;
        std::string first;
        std::string second;
        std::string output;
    };
    const std::vector<Case> cases = {
        {{Path("a/tune.fc4"), Path("b/tune.fc4")}, "a/tune.fc4", "b/tune.fc4", "tune.wav"},
        {{Path("b")}, "b/tune.fc14", "b/tune.fc4", "tune.wav"},
        {{Path("a"), Path("a/tune.fc4")}, "a/tune.fc4", "a/tune.fc4", "tune.wav"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        args.insert(args.end(), {"--recursive", "-d", Path("out"), "--samples", "10"});
        const Outcome clash = Fc14(args);
        EXPECT_EQ(clash.status, 1) << c.first;
        EXPECT_EQ(clash.err, "fc14: " + Path(c.first) + " and " + Path(c.second) +
                                 " would both be written to " + Path("out/" + c.output) + "\n");
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
}

// An output already there is kept and the batch goes on; the summary counts the kept ones,
// --verbose names each, and --force replaces them.
TEST_F(Fc14Batch, AnOutputAlreadyThereIsKeptAndCountedUnlessForced) {
    WriteAll(dir_ / "lib" / "one.fc4", ToneModule(1));
    WriteAll(dir_ / "lib" / "two.fc4", ToneModule(2));
    WriteAll(dir_ / "out" / "one.wav", "kept");
    const std::vector<std::string> batch = {"render",    Path("lib"), "--recursive", "-d",
                                            Path("out"), "--samples", "100"};
    const std::string named =
        "fc14: " + Path("out/one.wav") + " is already there; --force replaces it\n";
    const Outcome kept = Fc14(batch);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(ReadAll(dir_ / "out" / "one.wav"), "kept");
    EXPECT_EQ(fc14test::WavSamples(ReadAll(dir_ / "out" / "two.wav")).size(), 200u);
    EXPECT_EQ(Count(kept.err, "already there"), 1u) << kept.err;
    EXPECT_EQ(Count(kept.err, "fc14: 1 written, 0 skipped, 0 failed; 0:00 of sound, in "), 1u)
        << kept.err;
    EXPECT_TRUE(kept.err.ends_with("; 1 already there, --force replaces it\n")) << kept.err;

    // A run again keeps both, and says so in its summary alone.
    const Outcome again = Fc14(batch);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Count(again.err, "\n"), 1u) << again.err;
    EXPECT_TRUE(again.err.ends_with("; 2 already there, --force replaces them\n")) << again.err;
    std::vector<std::string> verbose = batch;
    verbose.push_back("--verbose");
    const Outcome told = Fc14(verbose);
    EXPECT_EQ(Count(told.err, named), 1u) << told.err;
    EXPECT_EQ(Count(told.err, "fc14: " + Path("out/two.wav") + " is already there"), 1u)
        << told.err;

    std::vector<std::string> forced = batch;
    forced.push_back("--force");
    const Outcome replaced = Fc14(forced);
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(Count(replaced.err, "already there"), 0u) << replaced.err;
    EXPECT_EQ(fc14test::WavSamples(ReadAll(dir_ / "out" / "one.wav")).size(), 200u);
}

// A collection named the Amiga way, with the format's mark before the title, renders every
// file: each output keeps the whole name and adds the format's extension, where a module's own
// extension gives way to it.
TEST_F(Fc14Batch, PrefixStyleNamesRenderEveryFile) {
    const std::map<std::string, unsigned> modules = {
        {"FC14.alpha", 1}, {"FC14.beta", 2}, {"fc.title", 3}, {"tune.fc4", 4}, {"old.FC", 5}};
    std::map<std::string, std::string> expected;
    for (const auto& [name, number] : modules) {
        WriteAll(dir_ / "lib" / name, ToneModule(number));
        const Outcome single =
            Fc14({"render", Path("lib/" + name), "-o", Path("single.wav"), "--samples", "2000"});
        ASSERT_EQ(single.status, 0) << single.err;
        const std::string output = name.ends_with(".fc4") || name.ends_with(".FC")
                                       ? name.substr(0, name.rfind('.'))
                                       : name;
        expected[output + ".wav"] = ReadAll(dir_ / "single.wav");
    }
    WriteAll(dir_ / "lib" / "readme.txt", "the disk's notes\n");
    const Outcome batch =
        Fc14({"render", Path("lib"), "--recursive", "-d", Path("out"), "--samples", "2000"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(Tree(dir_ / "out"), expected);
    EXPECT_EQ(Count(batch.err, "fc14: 5 written, 1 skipped, 0 failed"), 1u) << batch.err;
}

// A batch with --stems writes each module's stems under OUTDIR as one render of it writes them
// into a folder, the muted voice's left out; a run again writes the stems missing and keeps
// those there.
TEST_F(Fc14Batch, StemsOfABatchAreTheStemsOfEachModuleAndTheMissingAreWritten) {
    const std::map<std::string, unsigned> modules = {{"one.fc4", 1}, {"disk/FC14.alpha", 2}};
    const std::vector<std::string> options = {"--stems", "--mute", "3", "--samples", "2000"};
    std::map<std::string, std::string> expected;
    for (const auto& [name, number] : modules) {
        WriteAll(dir_ / "lib" / name, ToneModule(number));
        fs::remove_all(dir_ / "single");
        std::vector<std::string> single = {"render", Path("lib/" + name), "-o", Path("single")};
        single.insert(single.end(), options.begin(), options.end());
        const Outcome alone = Fc14(single);
        ASSERT_EQ(alone.status, 0) << alone.err;
        const fs::path folder = fs::path(name).parent_path();
        for (const auto& [stem, bytes] : Tree(dir_ / "single")) {
            expected[(folder / stem).string()] = bytes;
        }
    }
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_TRUE(expected.contains("disk/FC14.alpha.voice4.wav"));
    EXPECT_FALSE(expected.contains("one.voice3.wav"));
    std::vector<std::string> batch = {"render", Path("lib"), "--recursive", "-d", Path("out")};
    batch.insert(batch.end(), options.begin(), options.end());
    const Outcome first = Fc14(batch);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(Tree(dir_ / "out"), expected);
    EXPECT_EQ(Count(first.err, "fc14: 2 written, 0 skipped, 0 failed"), 1u) << first.err;

    fs::remove(dir_ / "out" / "one.voice2.wav");
    WriteAll(dir_ / "out" / "one.voice1.wav", "kept");
    const Outcome again = Fc14(batch);
    EXPECT_EQ(again.status, 0) << again.err;
    expected["one.voice1.wav"] = "kept";
    EXPECT_EQ(Tree(dir_ / "out"), expected);
    EXPECT_EQ(Count(again.err, "fc14: 1 written, 0 skipped, 0 failed"), 1u) << again.err;
    EXPECT_TRUE(again.err.ends_with("; 1 already there, --force replaces it\n")) << again.err;
}

// Off a terminal, each file written is one plain line and the summary ends it; --quiet leaves
// only the failures.
TEST_F(Fc14Batch, PlainLinesOffATerminalAndOnlyFailuresWhenQuiet) {
    WriteAll(dir_ / "lib" / "one.fc4", ToneModule(1));
    WriteAll(dir_ / "lib" / "two.fc4", ToneModule(2));
    const Outcome plain = Fc14(
        {"render", Path("lib"), "--recursive", "-d", Path("out"), "-j", "1", "--samples", "22050"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err.find('\r'), std::string::npos);
    EXPECT_EQ(plain.err.find('\033'), std::string::npos);
    const std::string summary = "fc14: 2 written, 0 skipped, 0 failed; 0:02 of sound, in 0:0";
    EXPECT_EQ(plain.err.substr(0, plain.err.rfind('\n') - 1),
              "fc14: 1/2 wrote " + Path("out/one.wav") + "\nfc14: 2/2 wrote " +
                  Path("out/two.wav") + "\n" + summary);
    const Outcome quiet = Fc14({"render", Path("lib"), Path("missing.fc4"), "--recursive", "-d",
                                Path("out"), "--force", "--quiet", "--samples", "10"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err,
              "fc14: cannot read " + Path("missing.fc4") + ": No such file or directory\n");
    // --quiet holds back a damaged module's line for a single render too.
    const Outcome single =
        Fc14({"render", std::string(CORPUS_DIR) + "/broken/file-ends-inside-sample.fc4", "-o",
              Path("single.wav"), "--samples", "10", "--quiet"});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.err, "");
}

// What fc14 with `args` shows on a terminal `columns` wide that is its standard error, and its
// exit status.
std::pair<std::string, int> OnTerminal(const std::vector<std::string>& args,
                                       unsigned short columns) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
    EXPECT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        dup2(terminal, STDERR_FILENO);
        ExecFc14(args);
    }
    std::string shown;
    char block[4096];
    for (ssize_t got = 0; (got = read(master, block, sizeof block)) > 0;) {
        shown.append(block, static_cast<std::size_t>(got));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    return {shown, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// True when every byte of `text` belongs to a whole UTF-8 sequence.
bool WholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead & 0xC0) == 0x80 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// On a terminal the progress line is drawn and cleared again, and the lines for files stand
// on lines of their own.
TEST_F(Fc14Batch, OnATerminalTheProgressLineIsDrawnAndCleared) {
    WriteAll(dir_ / "lib" / "one.fc4", ToneModule(1));
    WriteAll(dir_ / "lib" / "bad.fc4", "FC14 too short");
    const auto [shown, status] = OnTerminal(
        {"render", Path("lib"), "--recursive", "-d", Path("out"), "--samples", "100"}, 80);
    EXPECT_EQ(status, 1);
    EXPECT_NE(shown.find("\r\033[K0/2 files"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\033[Kfc14: " + Path("lib/bad.fc4") + ": too short"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("\r\033[Kfc14: 1 written, 0 skipped, 1 failed"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("wrote"), std::string::npos) << "no plain lines on a terminal";
}

// A progress line cut to the terminal's width never ends inside a character of a name.
TEST_F(Fc14Batch, TheProgressLineIsCutBetweenCharacters) {
    std::string name;
    for (int i = 0; i < 60; ++i) {
        name += "\xc3\xa9";  // é
    }
    WriteAll(dir_ / "lib" / (name + ".fc4"), ToneModule(1));
    // "0/1 files  0:00 elapsed  now: " and the folder, then the name: a cut 20 and 21 columns
    // into the name, so that one of them would fall inside an é.
    const std::size_t before =
        std::string("0/1 files  0:00 elapsed  now: ").size() + Path("lib/").size();
    for (const std::size_t into : {20, 21}) {
        const auto [shown, status] = OnTerminal({"render", Path("lib"), "--recursive", "-d",
                                                 Path("out"), "--force", "--samples", "100"},
                                                static_cast<unsigned short>(before + into + 1));
        EXPECT_EQ(status, 0);
        EXPECT_NE(shown.find("\xc3\xa9\xc3\xa9"), std::string::npos) << shown;
        EXPECT_TRUE(WholeUtf8(shown)) << into << " columns into the name: " << shown;
    }
}

std::string Sha256Sum(const std::string& path) {
    std::FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
    char digest[65] = {};
    const bool read = pipe != nullptr && std::fread(digest, 1, 64, pipe) == 64;
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return read ? digest : "";
}

// One array with an entry for each file, in the order given and found: a module's object is the
// one info --json gives for it alone, with its SHA-256; a file that cannot be read says why.
TEST_F(Fc14Batch, InfoJsonListsEveryFileWithItsSha256OrWhyItCannotBeRead) {
    MakeCollection();
    const Outcome batch = Fc14({"info", "--json", Path("lib/two.fc4"), Path("missing.fc4"),
                                Path("lib/disk 2"), "--recursive", "-j", "3"});
    EXPECT_EQ(batch.status, 1);
    const nlohmann::json list = nlohmann::json::parse(batch.out);
    ASSERT_TRUE(list.is_array());
    const std::vector<std::string> files = {
        Path("lib/two.fc4"), Path("missing.fc4"), Path("lib/disk 2/damaged.fc4"),
        Path("lib/disk 2/deep/four"), Path("lib/disk 2/three.FC14")};
    ASSERT_EQ(list.size(), files.size()) << batch.out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        nlohmann::json entry = list[i];
        EXPECT_EQ(entry["file"], files[i]);
        if (!fs::exists(files[i])) {
            EXPECT_EQ(entry, (nlohmann::json{{"file", files[i]},
                                             {"error", "cannot read " + files[i] +
                                                           ": No such file or directory"}}));
            continue;
        }
        EXPECT_EQ(entry["sha256"], Sha256Sum(files[i]));
        EXPECT_EQ(entry["size"], fs::file_size(files[i]));
        entry.erase("sha256");
        const Outcome alone = Fc14({"info", "--json", files[i]});
        EXPECT_EQ(entry, nlohmann::json::parse(alone.out));
    }
    // A named pipe among the files is read once, as its writer sends it, and has no digest.
    ASSERT_EQ(mkfifo(Path("pipe.fc4").c_str(), 0600), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        std::ofstream(Path("pipe.fc4"), std::ios::binary) << ToneModule(5);
        _exit(0);
    }
    const Outcome piped = Fc14({"info", "--json", Path("pipe.fc4"), Path("lib/one.fc4")});
    EXPECT_EQ(Wait(writer), 0);
    EXPECT_EQ(piped.status, 0) << piped.err;
    const nlohmann::json pipeList = nlohmann::json::parse(piped.out);
    ASSERT_EQ(pipeList.size(), 2u);
    EXPECT_FALSE(pipeList[0].contains("sha256"));
    EXPECT_EQ(pipeList[0]["size"], ToneModule(5).size());
    EXPECT_EQ(pipeList[1]["sha256"], Sha256Sum(Path("lib/one.fc4")));

    const Outcome notes = Fc14({"info", "--json", Path("lib"), "--recursive"});
    EXPECT_EQ(notes.status, 0) << "a file that is no module in a folder is skipped";
    const nlohmann::json all = nlohmann::json::parse(notes.out);
    ASSERT_EQ(all.size(), 6u);
    const nlohmann::json& text = all[3];
    EXPECT_EQ(text["file"], Path("lib/notes.txt"));
    EXPECT_EQ(text["sha256"], Sha256Sum(Path("lib/notes.txt")));
    EXPECT_EQ(text["error"], Path("lib/notes.txt") + ": not a Future Composer 1.4 module");
}

// info on several files or a folder, without --json, reads them as play does: one line for each
// module in the order of the files (a folder's own files, its subfolders with --recursive), with
// one pass, the limits broken and the name; a file that is no module is told on standard error.
TEST_F(Fc14Batch, InfoListsOneLinePerModuleOfTheFilesOrFolders) {
    MakeCollection();
    const auto lineOf = [this](const std::string& file) {
        const Outcome alone = Fc14({"info", "--json", Path(file)});
        const nlohmann::json object = nlohmann::json::parse(alone.out);
        const std::size_t broken = object["limits"].size();
        std::string length = object["pass"]["text"];
        length.insert(0, 6 - length.size(), ' ');
        std::string form = broken == 0 ? "well formed" : std::to_string(broken) + " limit broken";
        form.resize(16, ' ');
        return length + "  " + form + "  " + Path(file) + "\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> listed;
        int status;
    };
    const std::vector<Case> cases = {
        {{"lib"}, {"lib/one.fc4", "lib/two.fc4"}, 0},
        {{"lib", "--recursive"},
         {"lib/disk 2/damaged.fc4", "lib/disk 2/deep/four", "lib/disk 2/three.FC14", "lib/one.fc4",
          "lib/two.fc4"},
         0},
        {{"lib/two.fc4", "lib/disk 2/damaged.fc4", "lib/one.fc4"},
         {"lib/two.fc4", "lib/disk 2/damaged.fc4", "lib/one.fc4"},
         0},
        {{"lib/one.fc4", "lib/notes.txt", "-j", "1"}, {"lib/one.fc4"}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"info"};
        for (const std::string& arg : c.args) {
            args.push_back(arg.starts_with("lib") ? Path(arg) : arg);
        }
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Outcome run = Fc14(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::string expected;
        for (const std::string& file : c.listed) {
            expected += lineOf(file);
        }
        EXPECT_EQ(run.out, expected);
        const bool folder = c.args[0] == "lib";
        EXPECT_EQ(Count(run.err, Path("lib/notes.txt") + ": not a Future Composer 1.4 module"),
                  folder || c.status != 0 ? 1u : 0u)
            << run.err;
        EXPECT_EQ(Count(run.err, " read " + Path("")), 0u) << "the listing is the file's line";
    }
    // --json on a folder without --recursive: the folder's own files, as the listing has them.
    const Outcome json = Fc14({"info", "--json", Path("lib")});
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_EQ(list.size(), 3u) << json.out;
    EXPECT_EQ(list[0]["file"], Path("lib/notes.txt"));
    EXPECT_EQ(list[1]["file"], Path("lib/one.fc4"));
    EXPECT_EQ(list[2]["file"], Path("lib/two.fc4"));
}

// info --json on one file that is no module, or cannot be read, still gives one object: the
// entry a batch gives it, with its error; the line goes to standard error and the status is 1.
TEST_F(Fc14Batch, InfoJsonOnANonModuleGivesAnObjectWithItsError) {
    MakeCollection();
    const std::string notes = Path("lib/notes.txt");
    const Outcome text = Fc14({"info", "--json", notes});
    EXPECT_EQ(text.status, 1);
    const std::string error = notes + ": not a Future Composer 1.4 module";
    EXPECT_EQ(nlohmann::json::parse(text.out), (nlohmann::json{{"file", notes},
                                                               {"size", fs::file_size(notes)},
                                                               {"sha256", Sha256Sum(notes)},
                                                               {"error", error}}));
    EXPECT_EQ(text.err, "fc14: " + error + "\n");
    const std::string missing = Path("missing.fc4");
    const Outcome gone = Fc14({"info", "--json", missing});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(
        nlohmann::json::parse(gone.out),
        (nlohmann::json{{"file", missing},
                        {"error", "cannot read " + missing + ": No such file or directory"}}));
    const Outcome plain = Fc14({"info", notes});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, "") << "the text has no entry for what is no module";
}

// A named pipe or a link to a device in a folder is passed by unread, with a line and, in JSON,
// an entry that says what it is.
TEST_F(Fc14Batch, PipesAndDevicesInAFolderArePassedByWithALine) {
    WriteAll(dir_ / "lib" / "one.fc4", ToneModule(1));
    ASSERT_EQ(mkfifo((dir_ / "lib" / "pipe.fc4").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir_ / "lib" / "null.fc4");
    const std::vector<std::string> lines = {
        "fc14: " + Path("lib/null.fc4") + ": a device, not a file to read; skipped\n",
        "fc14: " + Path("lib/pipe.fc4") + ": a named pipe, not a file to read; skipped\n"};
    const Outcome info = Fc14({"info", "--json", "--recursive", "-j", "1", Path("lib")});
    EXPECT_EQ(info.status, 0);
    const nlohmann::json entries = nlohmann::json::parse(info.out);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["error"], "a device, not a file to read");
    EXPECT_EQ(entries[2]["error"], "a named pipe, not a file to read");
    const Outcome render = Fc14(
        {"render", "-d", Path("out"), "--recursive", "-j", "1", "--seconds", "1", Path("lib")});
    EXPECT_EQ(render.status, 0);
    for (const std::string& line : lines) {
        EXPECT_NE(info.err.find(line), std::string::npos) << info.err;
        EXPECT_NE(render.err.find(line), std::string::npos) << render.err;
    }
    EXPECT_EQ(Tree(dir_ / "out").size(), 1u);
}

// Ctrl-C or a request to end, with several files being written at once, keeps the files already
// complete, leaves nothing of the ones being written, says how far it came, and ends as that
// signal ends a program. SIGKILL, which nothing can catch, leaves nothing either, on the
// machine's temporary folder and on a tmpfs alike, once a first file is complete.
TEST_F(Fc14Batch, AnInterruptedBatchLeavesOnlyCompleteFiles) {
    for (unsigned i = 0; i < 8; ++i) {
        fs::copy_file(DEMO_MODULE, dir_ / ("tune" + std::to_string(i) + ".fc4"));
    }
    const std::size_t complete = 2 * std::size_t{22050} * 1200;  // the bytes of samples
    std::vector<fs::path> folders = {dir_};
    const fs::path shared = "/dev/shm/fc14-batch-" + std::to_string(getpid());
    if (fs::is_directory("/dev/shm")) {
        fs::remove_all(shared);
        folders.push_back(shared);
    }
    for (const fs::path& folder : folders) {
        for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
            SCOPED_TRACE(folder.string() + " " + std::to_string(signal));
            const fs::path out = folder / ("out" + std::to_string(signal));
            fs::create_directories(out);
            std::vector<std::string> args = {"render"};
            for (unsigned i = 0; i < 8; ++i) {
                args.push_back(Path("tune" + std::to_string(i) + ".fc4"));
            }
            args.insert(args.end(), {"-d", out.string(), "-j", "3", "--seconds", "1200"});
            const pid_t batch = Start(args);
            // Waits until three files are being written at once, and for SIGKILL until one is
            // complete too.
            const auto oneDone = [&] {
                std::error_code racing;
                for (const fs::directory_entry& entry : fs::directory_iterator(out, racing)) {
                    if (entry.path().extension() == ".wav") {
                        return true;
                    }
                }
                return false;
            };
            const auto ready = [&] {
                return (signal != SIGKILL || oneDone()) &&
                       FilesBeingWritten(batch, out) >= (signal == SIGKILL ? 1u : 3u);
            };
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!ready() && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_TRUE(ready());
            kill(batch, signal);
            EXPECT_EQ(Wait(batch), 128 + signal);
            const std::map<std::string, std::string> written = Tree(out);
            for (const auto& [name, bytes] : written) {
                EXPECT_TRUE(name.ends_with(".wav")) << name;
                EXPECT_EQ(fc14test::WavSamples(bytes).size(), complete) << name;
            }
            if (signal != SIGKILL) {
                // Three were at work; the others were written or not started.
                const std::size_t done = written.size();
                const std::string stopped = "fc14: stopped: " + std::to_string(done) +
                                            " written, " + std::to_string(8 - 3 - done) +
                                            " not started\n";
                EXPECT_TRUE(ReadAll(dir_ / "stderr").ends_with(stopped))
                    << ReadAll(dir_ / "stderr");
            }
        }
    }
    fs::remove_all(shared);
}

}  // namespace
