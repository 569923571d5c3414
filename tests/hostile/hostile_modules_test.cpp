// Plays every file of the hostile-module corpus the way the program does, with the work of each
// tick counted, and asks the real `fc14 info` what is wrong with it. Under the sanitizer build
// this is also the proof that no file reads outside memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "hostile/broken_modules.h"
#include "length/pass_length.h"
#include "replay/module_image.h"
#include "tick_work.h"
#include "tune/tune_start.h"
#include "zantor/zantor.h"

using namespace zantor;

namespace fc14hostile {

void PrintTo(const CorpusModule& module, std::ostream* out) {
    *out << module.name;
}

}  // namespace fc14hostile

namespace {

using fc14hostile::CorpusModule;

const std::filesystem::path kCorpus = CORPUS_DIR;
constexpr std::uint64_t kMinuteInTicks = 60 * kTickRate;

std::filesystem::path BrokenFile(const CorpusModule& module) {
    return kCorpus / "broken" / (module.name + ".fc4");
}

std::filesystem::path SeedFile(const CorpusModule& module) {
    return kCorpus / "seeds" / (module.name + ".fc4");
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct InfoRun {
    int status;
    std::string output;  // standard output and standard error together
};

InfoRun RunInfo(const std::filesystem::path& file) {
    const std::string command =
        std::string("'") + FC14_PROGRAM + "' info '" + file.string() + "' 2>&1";
    InfoRun run{-1, {}};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        run.output.append(chunk, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Plays one pass of the module, at most maxTicks of it, in the program's render calls, with
// every tick's reads of module data counted.
fc14work::TickWork PlayMeasured(const ModuleImage& image, std::uint64_t maxTicks) {
    const zantor::PassLength pass = zantor::MeasurePasses(image.view(), 1, zantor::kHourInTicks);
    const std::uint64_t ticks = std::clamp<std::uint64_t>(pass.ticks, 1, maxTicks);
    static Tune tune{};
    EXPECT_EQ(zantor::TuneStart(tune, image.view(), fc14work::CountedTick, &tune),
              zantor::StartResult::started);
    fc14work::ResetTickWork();
    static std::array<std::int16_t, kRenderChunk> buffer;
    for (std::uint64_t done = 0; done < ticks * kSamplesPerTick; done += kRenderChunk) {
        MixerRender(tune.mixer, tune.channels, buffer.data(), kRenderChunk);
    }
    return fc14work::MeasuredWork();
}

void ExpectBoundedPlay(const std::filesystem::path& file, std::uint64_t maxTicks) {
    const ModuleImage image = LoadFileImage(file.c_str());
    ASSERT_TRUE(image) << file;
    const fc14work::TickWork work = PlayMeasured(image, maxTicks);
    EXPECT_GT(work.ticks, 0u);
    // The first tick of any module reads its frequency sequences: no reads means that the
    // counter is not in front of the replayer's accessor and the bound below says nothing.
    EXPECT_GT(work.reads, 0u);
    EXPECT_LE(work.largestTickReads, fc14work::kMaxReadsPerTick);
    testing::Test::RecordProperty("largestTickReads", std::to_string(work.largestTickReads));
}

std::string ParamName(const testing::TestParamInfo<CorpusModule>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

void ExpectDirectoryHolds(const std::filesystem::path& directory,
                          const std::vector<CorpusModule>& modules) {
    std::set<std::string> expected;
    for (const CorpusModule& module : modules) {
        expected.insert(module.name + ".fc4");
        EXPECT_EQ(ReadFile(directory / (module.name + ".fc4")), module.bytes)
            << module.name << " differs from what write_hostile_corpus writes; run it again";
    }
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, expected) << "in " << directory;
}

TEST(HostileCorpus, CommittedFilesAreWhatTheTablesWrite) {
    ExpectDirectoryHolds(kCorpus / "broken", fc14hostile::BrokenModules());
    ExpectDirectoryHolds(kCorpus / "seeds", fc14hostile::SeedModules());
}

// A pass that jumps in a loop for ever is cut where it comes back; once a voice's loop is known,
// its later ticks cost what any tick costs until a note starts it elsewhere, so that an hour of
// such a file plays in a moment. Walking the 256-place loop on every tick would cost thousands of
// reads a tick.
TEST(HostileCorpus, ALoopThatNeverEndsIsWalkedOnceNotEveryTick) {
    for (const char* name : {"frequency-0xE7-chain-through-256-sequences",
                             "frequency-0xE7-to-itself-in-every-voice"}) {
        const std::filesystem::path file = kCorpus / "broken" / (std::string(name) + ".fc4");
        const ModuleImage image = LoadFileImage(file.c_str());
        ASSERT_TRUE(image) << file;
        const fc14work::TickWork work = PlayMeasured(image, 300);
        ASSERT_GT(work.ticks, 0u) << name;
        EXPECT_LT(work.reads / work.ticks, 500u) << name;
    }
}

class BrokenModule : public testing::TestWithParam<CorpusModule> {};

TEST_P(BrokenModule, PlaysWithinTheTickBoundAndInfoNamesWhatItBreaks) {
    const CorpusModule& module = GetParam();
    const std::filesystem::path file = BrokenFile(module);
    if (module.refused) {
        const ModuleImage image = LoadFileImage(file.c_str());
        ASSERT_TRUE(image) << file;
        static Tune tune{};
        EXPECT_NE(zantor::TuneStart(tune, image.view(), TuneTick, &tune),
                  zantor::StartResult::started);
    } else {
        ExpectBoundedPlay(file, module.ticksToPlay != 0 ? module.ticksToPlay : kMinuteInTicks);
    }
    const InfoRun info = RunInfo(file);
    EXPECT_EQ(info.status, module.refused ? 1 : 0) << info.output;
    for (const std::string& name : module.infoNames) {
        EXPECT_NE(info.output.find(name), std::string::npos) << "expected \"" << name << "\" in:\n"
                                                             << info.output;
    }
    EXPECT_EQ(info.output.find("well formed"), std::string::npos) << info.output;
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenModule, testing::ValuesIn(fc14hostile::BrokenModules()),
                         ParamName);

class SeedModule : public testing::TestWithParam<CorpusModule> {};

TEST_P(SeedModule, PlaysWithinTheTickBoundAndInfoCallsItWellFormed) {
    const std::filesystem::path file = SeedFile(GetParam());
    ExpectBoundedPlay(file, kMinuteInTicks);
    const InfoRun info = RunInfo(file);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("limits: well formed"), std::string::npos) << info.output;
}

INSTANTIATE_TEST_SUITE_P(Corpus, SeedModule, testing::ValuesIn(fc14hostile::SeedModules()),
                         ParamName);

// The hi-fi sound reads the same channel registers as the exact one, at its own pace: every file
// that plays in the exact sound plays in it too, as many ticks as the exact sound's pass (at most
// ten seconds of them here), and under the sanitizer build without a read outside memory.
TEST(HostileCorpus, EveryFileThatPlaysPlaysInTheHifiSoundToo) {
    constexpr std::uint64_t kMostTicks = 10 * kTickRate;
    const zantor_output_format hifi = {
        sizeof(zantor_output_format), ZANTOR_SOUND_HIFI,  44100, 2, 30,
        ZANTOR_FILTER_A500_LED,       ZANTOR_GAIN_DEFAULT};
    std::vector<CorpusModule> modules = fc14hostile::BrokenModules();
    const std::vector<CorpusModule> seeds = fc14hostile::SeedModules();
    modules.insert(modules.end(), seeds.begin(), seeds.end());
    std::vector<std::int16_t> buffer(2 * 4096);
    for (const CorpusModule& module : modules) {
        if (module.refused) {
            continue;
        }
        SCOPED_TRACE(module.name);
        zantor_tune* tune = nullptr;
        ASSERT_EQ(zantor_open_with(module.bytes.data(), module.bytes.size(), &hifi, &tune),
                  ZANTOR_OK);
        zantor_pass_length pass = ZANTOR_PASS_LENGTH_INIT;
        ASSERT_EQ(zantor_measure_passes(tune, 1, &pass), ZANTOR_OK);
        const std::uint64_t ticks = std::min<std::uint64_t>(pass.ticks, kMostTicks);
        const std::uint64_t frames = ticks * 44100 / kTickRate;
        ASSERT_EQ(zantor_set_length(tune, frames, 0), ZANTOR_OK);
        std::uint64_t rendered = 0;
        for (std::size_t n = 1; n > 0; rendered += n) {
            ASSERT_EQ(zantor_render(tune, buffer.data(), buffer.size() / 2, &n), ZANTOR_OK);
        }
        EXPECT_EQ(rendered, frames);
        EXPECT_EQ(zantor_position(tune), frames);
        zantor_close(&tune);
    }
}

// What a display reads of a tune stays in the header's ranges for every file that plays: every
// sequence row's pattern rows for each voice, the voice states after each render call, and the
// voices apart, which add up to the mix in the exact sound and run without a read outside memory
// in the hi-fi sound (under the sanitizer build).
TEST(HostileCorpus, EveryFileThatPlaysShowsItsPatternsVoiceStatesAndVoicesApart) {
    const zantor_output_format exact = {sizeof(zantor_output_format), ZANTOR_SOUND_EXACT, 0, 0, 0,
                                        ZANTOR_FILTER_NONE,           ZANTOR_GAIN_DEFAULT};
    const zantor_output_format hifi = {
        sizeof(zantor_output_format), ZANTOR_SOUND_HIFI,  22050, 1, 0,
        ZANTOR_FILTER_A500,           ZANTOR_GAIN_DEFAULT};
    std::vector<CorpusModule> modules = fc14hostile::BrokenModules();
    const std::vector<CorpusModule> seeds = fc14hostile::SeedModules();
    modules.insert(modules.end(), seeds.begin(), seeds.end());
    constexpr std::size_t kCall = 4000;
    std::vector<std::int16_t> mix(kCall);
    std::array<std::vector<std::int16_t>, 4> voices;
    for (std::vector<std::int16_t>& voice : voices) {
        voice.resize(kCall);
    }
    std::int16_t* const apart[4] = {voices[0].data(), voices[1].data(), voices[2].data(),
                                    voices[3].data()};
    for (const CorpusModule& module : modules) {
        if (module.refused) {
            continue;
        }
        SCOPED_TRACE(module.name);
        for (const zantor_output_format* format : {&exact, &hifi}) {
            zantor_tune* tune = nullptr;
            ASSERT_EQ(zantor_open_with(module.bytes.data(), module.bytes.size(), format, &tune),
                      ZANTOR_OK);
            zantor_summary summary = ZANTOR_SUMMARY_INIT;
            ASSERT_EQ(zantor_summary_of(tune, &summary), ZANTOR_OK);
            for (std::uint32_t row = 0; format == &exact && row < summary.rows; ++row) {
                for (std::uint32_t v = 0; v < 4; ++v) {
                    zantor_pattern_view view = ZANTOR_PATTERN_VIEW_INIT;
                    ASSERT_EQ(zantor_pattern_at(tune, row, v, &view), ZANTOR_OK);
                    ASSERT_TRUE(view.played_rows >= 1 && view.played_rows <= 32) << row;
                    for (const zantor_pattern_row& patternRow : view.rows) {
                        ASSERT_LE(patternRow.note, 127) << row;
                    }
                }
            }
            for (int call = 0; call < 10; ++call) {
                std::size_t written = 0;
                ASSERT_EQ(zantor_render_voices(tune, mix.data(), apart, kCall, &written),
                          ZANTOR_OK);
                ASSERT_EQ(written, kCall);
                for (std::size_t i = 0; format == &exact && i < kCall; ++i) {
                    ASSERT_EQ(static_cast<std::int16_t>(voices[0][i] + voices[1][i] + voices[2][i] +
                                                        voices[3][i]),
                              mix[i])
                        << "call " << call << ", sample " << i;
                }
                zantor_voice_states states = ZANTOR_VOICE_STATES_INIT;
                ASSERT_EQ(zantor_voice_states_at(tune, zantor_position(tune) - 1, &states),
                          ZANTOR_OK);
                for (const zantor_voice_state& voice : states.voices) {
                    ASSERT_TRUE(voice.volume <= 64 && voice.note <= 127 && voice.pattern_row <= 31);
                }
            }
            zantor_close(&tune);
        }
    }
}

// The demo tune, which the fuzzers also start from, is what a well-formed module looks like.
TEST(HostileCorpus, InfoCallsTheDemoWellFormed) {
    const InfoRun info = RunInfo(DEMO_MODULE);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("limits: well formed"), std::string::npos) << info.output;
}

}  // namespace
