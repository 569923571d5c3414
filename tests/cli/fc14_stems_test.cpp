// Runs the real fc14 render --stems: where each voice's file goes, what the four add up to in the
// exact and the hi-fi sound, and the mistakes and failures that leave no stem behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decoded_sound.h"
#include "start_fc14.h"

namespace {

namespace fs = std::filesystem;
using fc14test::Decode;
using fc14test::Decoded;

struct Outcome {
    int status;
    std::string err;
};

class Fc14Stems : public ::testing::Test {
  protected:
    // The demo, whose four voices all sound within its first two seconds.
    void SetUp() override {
        dir_ = FreshTestFolder("fc14_stems_");
        fs::copy_file(DEMO_MODULE, dir_ / "tune.fc4");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs fc14 `command` on the test's module with `options`, words apart by spaces.
    Outcome Render(const std::string& options, const std::string& command = "render") const {
        std::vector<std::string> args = {command, Path("tune.fc4")};
        std::istringstream words(options);
        for (std::string word; words >> word;) {
            args.push_back(word);
        }
        const pid_t pid = StartFc14(args, Path("stdout"), Path("stderr"));
        int raw = 0;
        const int status =
            pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return {status, Read("stderr")};
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every file under the test's folder but the module and the captured streams.
    std::set<std::string> Written() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_regular_file()) {
                names.insert(entry.path().lexically_relative(dir_).string());
            }
        }
        for (const char* own : {"tune.fc4", "stdout", "stderr"}) {
            names.erase(own);
        }
        return names;
    }
    // The stems `names` (in voice order) decoded: each one channel at `rate`, as many frames
    // as `whole`, tagged with the module's name and its voice (`voices`, 1 to 4).
    std::vector<Decoded> Stems(const std::vector<std::string>& names,
                               const std::vector<int>& voices, const Decoded& whole,
                               int rate) const {
        std::vector<Decoded> stems;
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const std::optional<Decoded> stem = Decode(dir_ / names[i]);
            EXPECT_TRUE(stem);
            if (!stem) {
                continue;
            }
            EXPECT_EQ(stem->rate, rate);
            EXPECT_EQ(stem->channels, 1);
            EXPECT_EQ(stem->samples.size(), whole.samples.size() / whole.channels);
            EXPECT_EQ(stem->title, "tune (voice " + std::to_string(voices[i]) + ")");
            stems.push_back(*stem);
        }
        return stems;
    }

    fs::path dir_;
};

// The largest distance of the sum of the stems, frame for frame, from `scale` times the mono
// render `whole`; -1 when a stem is not the render's length.
long LargestMiss(const std::vector<Decoded>& stems, const Decoded& whole, long scale) {
    long largest = 0;
    for (std::size_t at = 0; at < whole.samples.size(); ++at) {
        long sum = 0;
        for (const Decoded& stem : stems) {
            if (stem.samples.size() != whole.samples.size()) {
                return -1;
            }
            sum += stem.samples[at];
        }
        largest = std::max(largest, std::labs(sum - scale * whole.samples[at]));
    }
    return largest;
}

// The stems of the exact sound add up to the render of the same options sample for sample; in
// a fade each voice is faded alike, toward 0, and the sum may miss by up to 4. The voices that
// are not muted are written, each where -o (or nothing) says, and no other file.
TEST_F(Fc14Stems, ExactStemsAddUpToTheRenderSampleForSample) {
    struct Case {
        std::string options;  // beside --stems, and for the render they add up to
        std::string output;   // -o of the stems, or none
        std::vector<std::string> names;
        std::vector<int> voices;
        long miss;
    };
    const std::vector<Case> cases = {
        {"",
         "",
         {"tune.voice1.wav", "tune.voice2.wav", "tune.voice3.wav", "tune.voice4.wav"},
         {1, 2, 3, 4},
         0},
        {"--mute 2",
         "-o " + Path("stems"),
         {"stems/tune.voice1.wav", "stems/tune.voice3.wav", "stems/tune.voice4.wav"},
         {1, 3, 4},
         0},
        {"--format flac --mute 2,4",
         "-o " + Path("take.%v.voice"),
         {"take.1.voice", "take.3.voice"},
         {1, 3},
         0},
        {"--fade 1",
         "-o " + Path("s%v.wav"),
         {"s1.wav", "s2.wav", "s3.wav", "s4.wav"},
         {1, 2, 3, 4},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options + " " + c.output);
        fs::remove_all(dir_ / "stems");
        for (const std::string& name : Written()) {
            fs::remove(dir_ / name);
        }
        const Outcome stems = Render("--seconds 3 --stems " + c.options + " " + c.output);
        ASSERT_EQ(stems.status, 0) << stems.err;
        std::set<std::string> expected(c.names.begin(), c.names.end());
        EXPECT_EQ(Written(), expected);
        ASSERT_EQ(Render("--seconds 3 -o " + Path("whole.wav") + " " + c.options).status, 0);
        const std::optional<Decoded> whole = Decode(dir_ / "whole.wav");
        ASSERT_TRUE(whole);
        const std::vector<Decoded> decoded = Stems(c.names, c.voices, *whole, 22050);
        ASSERT_EQ(decoded.size(), c.names.size());
        for (const Decoded& stem : decoded) {
            EXPECT_NE(stem.samples, whole->samples) << "a stem is the whole sound";
            EXPECT_NE(stem.samples, std::vector<std::int16_t>(stem.samples.size(), 0))
                << "a voice that plays is silent";
        }
        EXPECT_LE(LargestMiss(decoded, *whole, 1), c.miss);
        EXPECT_GE(LargestMiss(decoded, *whole, 1), 0);
    }
}

// A hi-fi stem is its voice on one line before it is placed left or right, at the sound's rate
// and through its filters: the mono render is the mean of both sides, so the four add up to
// twice it, within the roundings of five renders (half a unit each stem, and of the mono).
TEST_F(Fc14Stems, HifiStemsAreMonoAndAddUpToTwiceTheMonoRender) {
    for (const std::string& sound :
         {std::string("--hifi"), std::string("--rate 44100 --filter a500")}) {
        SCOPED_TRACE(sound);
        const Outcome stems = Render("--seconds 2 --stems -o " + Path("h%v.flac") + " " + sound);
        ASSERT_EQ(stems.status, 0) << stems.err;
        ASSERT_EQ(Render("--seconds 2 --mono -o " + Path("whole.flac") + " " + sound).status, 0);
        const std::optional<Decoded> whole = Decode(dir_ / "whole.flac");
        ASSERT_TRUE(whole);
        ASSERT_EQ(whole->channels, 1);
        const std::vector<Decoded> decoded =
            Stems({"h1.flac", "h2.flac", "h3.flac", "h4.flac"}, {1, 2, 3, 4}, *whole, whole->rate);
        ASSERT_EQ(decoded.size(), 4u);
        EXPECT_EQ(whole->samples.size(), 2u * static_cast<std::size_t>(whole->rate));
        const long miss = LargestMiss(decoded, *whole, 2);
        EXPECT_GE(miss, 0);
        EXPECT_LE(miss, 3);
    }
}

// A mistake with --stems is a usage error; a stem that cannot be opened fails the render before
// a byte is written, and leaves none of the others behind.
TEST_F(Fc14Stems, MistakesAndFailuresLeaveNoStem) {
    fs::create_directories(dir_ / "d1");
    fs::create_directories(dir_ / "d2");
    std::ofstream(dir_ / "plain") << "a file, not a folder";
    fs::create_symlink("/dev/full", dir_ / "s3.raw");
    struct Case {
        std::string command;
        std::string options;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"render", "-o -", 2, "--stems writes a file for each voice, not standard output"},
        {"render", "-o " + Path("one.wav"), 2, "--stems writes a file for each voice: "},
        {"render", "--stereo 30", 2, "--stems writes each voice before it is placed left or right"},
        {"render", "--mute 1,2,3,4", 2, "--stems with every voice muted leaves no voice to write"},
        {"play", "", 2, "unknown option --stems"},
        {"render", "-o " + Path("d%v") + "/x.wav", 1, "cannot write " + Path("d3") + "/x.wav: "},
        {"render", "-o " + Path("tune.fc%v"), 1,
         "cannot write " + Path("tune.fc4") + ": it is the input file"},
        {"render", "-o " + Path("plain"), 1, "cannot write the stems into " + Path("plain") + ": "},
        // The third stem's writes fail (a link to a full device, written in place), here
        // only as its few bytes leave the buffer: the others are complete, and still none of
        // them is kept.
        {"render", "--raw --samples 10 -o " + Path("s%v.raw"), 1,
         "cannot write " + Path("s3.raw") + ": No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.options);
        const Outcome run = Render("--stems " + c.options, c.command);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.rfind("fc14: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(Written(), std::set<std::string>{"plain"});
    }
    // Standard input has no name for the stems in a folder.
    const std::string piped = std::string(FC14_PATH) + " render - --stems -o " + Path("d1") + " <" +
                              Path("tune.fc4") + " 2>" + Path("stderr");
    EXPECT_EQ(WEXITSTATUS(std::system(piped.c_str())), 2);
    EXPECT_EQ(Read("stderr").rfind("fc14: --stems of standard input, which has no name", 0), 0u);
    EXPECT_EQ(Written(), std::set<std::string>{"plain"});
}

}  // namespace
