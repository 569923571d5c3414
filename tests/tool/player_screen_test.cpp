// What the player reads from the keyboard, what its status block says, and the volume it
// sends the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "output_volume.h"
#include "pattern_display.h"
#include "status_display.h"
#include "terminal.h"

namespace {

using namespace fc14tool;

TEST(PlayerKeys, KeysAndBothArrowFormsAreTakenAndOtherBytesIgnored) {
    using K = PlayerKey;
    struct Case {
        std::string bytes;
        std::vector<K> keys;
    };
    const std::vector<Case> cases = {
        {" ", {K::pause}},
        {"nNpPqQ", {K::next, K::next, K::previous, K::previous, K::quit, K::quit}},
        {"1234", {K::mute1, K::mute2, K::mute3, K::mute4}},
        {"+=-", {K::louder, K::louder, K::quieter}},
        {"\x1b[C\x1b[D", {K::forward, K::back}},
        {"\x1bOC\x1bOD", {K::forward, K::back}},
        // The keys other terminal players use: up and down a minute, m all voices, 9 and 0
        // the volume, < and > the files.
        {"\x1b[A\x1b[B\x1bOA\x1bOB",
         {K::forwardMinute, K::backMinute, K::forwardMinute, K::backMinute}},
        {"mM90<>", {K::muteAll, K::muteAll, K::quieter, K::louder, K::previous, K::next}},
        {"vV", {K::view, K::view}},
        // A lone escape, a cut-off arrow and other keys do nothing.
        {"58xz\x1b[E\x1b", {}},
        {"\x1b[", {}},
        {"n\x1b[Cq", {K::next, K::forward, K::quit}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeKeys(c.bytes), c.keys) << "bytes of length " << c.bytes.size();
    }
}

PlayerStatus SomeStatus() {
    PlayerStatus status{};
    status.name = "tune.fc4";
    status.fileNumber = 2;
    status.fileCount = 3;
    status.heard = 3 * 22050 + 100;
    status.firstPass = 29 * 22050 + 11000;
    status.laterPasses = status.firstPass - 5 * 441;
    status.length = status.firstPass;
    status.loops = 1;
    status.state = PlayState::playing;
    status.volume = 100;
    status.tick.speed = 6;
    status.sound = {sizeof(zantor_output_format), ZANTOR_SOUND_EXACT, ZANTOR_EXACT_RATE, 1, 0,
                    ZANTOR_FILTER_NONE,           ZANTOR_GAIN_DEFAULT};
    for (std::size_t v = 0; v < 4; ++v) {
        status.tick.voices[v] = {.sequence_row = static_cast<std::uint16_t>(v),
                                 .pattern_row = static_cast<std::uint8_t>(10 + v),
                                 .volume = static_cast<std::uint8_t>(16 * v),
                                 .on = 1};
    }
    return status;
}

TEST(PlayerStatusBlock, ShowsTheFileTheTimeAndEachVoice) {
    PlayerStatus status = SomeStatus();
    status.tick.voices[3].volume = 64;
    status.tick.voices[2].on = false;
    status.mutedVoices = 0b0010;
    const auto lines = FormatStatus(status, 100);
    EXPECT_EQ(lines[0], "tune.fc4  (2 of 3)  exact 22050 Hz mono");
    EXPECT_EQ(lines[1], "  0:03 / 0:29  [##------------------]  playing   speed 6  volume 100%");
    EXPECT_EQ(lines[2], "  voice 1  seq   0  row 10  [                                ]");
    EXPECT_EQ(lines[3], "  voice 2  seq   1  row 11  muted");
    EXPECT_EQ(lines[4], "  voice 3  seq   2  row 12  [                                ]");
    EXPECT_EQ(lines[5], "  voice 4  seq   3  row 13  [################################]");
    EXPECT_EQ(
        lines[6],
        "  space pause  n next  p previous  <- -> seek  1-4 mute  + - volume  v view  q quit");
}

// A pass of six seconds, its first one five ticks longer, played for ever unless said.
PlayerStatus ShortTune(std::uint64_t heard, std::uint32_t loops = 0) {
    PlayerStatus status = SomeStatus();
    status.laterPasses = 6 * 22050;
    status.firstPass = status.laterPasses + 5 * 441;
    status.loops = loops;
    status.length =
        loops == 0 ? ZANTOR_ENDLESS : status.firstPass + (loops - 1) * status.laterPasses;
    status.heard = heard;
    return status;
}

TEST(PlayerStatusBlock, CountsPassesAndTheTimeWithinThePassBeingHeard) {
    const std::uint64_t first = 6 * 22050 + 5 * 441;
    const std::uint64_t later = 6 * 22050;
    struct Case {
        PlayerStatus status;
        std::string line;
    };
    PlayerStatus paused = SomeStatus();
    paused.state = PlayState::paused;
    paused.loops = 0;
    paused.length = ZANTOR_ENDLESS;
    paused.heard = paused.firstPass + 2 * paused.laterPasses + 6 * 22050;
    PlayerStatus finished = ShortTune(first + 2 * later, 3);
    finished.state = PlayState::finished;
    PlayerStatus quiet = ShortTune(first + later / 2);
    quiet.volume = 30;
    quiet.state = PlayState::stopped;
    const std::vector<Case> cases = {
        {paused, "  0:06 / 0:29  pass 4  [####----------------]  paused    speed 6  volume 100%"},
        // Tenths of a second where a pass is shorter than ten seconds.
        {ShortTune(3 * 22050 + 9000),
         "  0:03.4 / 0:06.1  pass 1  [###########---------]  playing   speed 6  volume 100%"},
        // The first pass is longer by the ticks before its first row.
        {ShortTune(first + 2 * later - 1),
         "  0:05.9 / 0:06.0  pass 3  [###################-]  playing   speed 6  volume 100%"},
        {ShortTune(first + 2 * later),
         "  0:00.0 / 0:06.0  pass 4  [--------------------]  playing   speed 6  volume 100%"},
        {ShortTune(first + later + 22050, 3),
         "  0:01.0 / 0:06.0  pass 3 of 3  [###-----------------]  playing   speed 6  volume "
         "100%"},
        // At the end of the last pass the block shows that pass full, not the next one.
        {finished,
         "  0:06.0 / 0:06.0  pass 3 of 3  [####################]  finished  speed 6  volume "
         "100%"},
        {quiet, "  0:03.0 / 0:06.0  pass 2  [##########----------]  stopped   speed 6  volume 30%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStatus(c.status, 200)[1], c.line);
    }
    // One pass, or a length within the first pass, counts no passes.
    EXPECT_EQ(FormatStatus(ShortTune(22050, 1), 200)[1],
              "  0:01.0 / 0:06.1  [###-----------------]  playing   speed 6  volume 100%");
    // A tune whose pass is no tick long does not divide by it.
    PlayerStatus empty = ShortTune(100);
    empty.firstPass = 0;
    empty.laterPasses = 0;
    EXPECT_NE(FormatStatus(empty, 200)[1].find("[####################]"), std::string::npos);
}

TEST(PlayerVolume, ScalesTowardZeroAndLeavesFullVolumeExact) {
    struct Case {
        std::uint32_t percent;
        std::vector<std::int16_t> samples;
        std::vector<std::int16_t> scaled;
    };
    const std::vector<Case> cases = {
        {100, {-32768, -1, 0, 1, 32767}, {-32768, -1, 0, 1, 32767}},
        {50, {-32768, -1001, 1001, 32767}, {-16384, -500, 500, 16383}},
        {10, {-10, -9, 9, 10, 32767}, {-1, 0, 0, 1, 3276}},
        {0, {-32768, 5, 32767}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> samples = c.samples;
        ScaleToVolume(samples, c.percent);
        EXPECT_EQ(samples, c.scaled) << c.percent << "%";
    }
}

TEST(PlayerStatusBlock, TheFileLineEndsWithTheSoundThatPlays) {
    struct Case {
        zantor_output_format sound;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 48000, 2, 50, ZANTOR_FILTER_A500,
          ZANTOR_GAIN_DEFAULT},
         "tune.fc4  (2 of 3)  hi-fi 48000 Hz stereo 50, filter a500"},
        {{sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 44100, 2, 0, ZANTOR_FILTER_NONE,
          ZANTOR_GAIN_DEFAULT},
         "tune.fc4  (2 of 3)  hi-fi 44100 Hz stereo 0, filter none"},
        {{sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 48000, 2, 50, ZANTOR_FILTER_NONE, 6.0},
         "tune.fc4  (2 of 3)  hi-fi 48000 Hz stereo 50, filter none, gain +6 dB"},
        {{sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 48000, 1, 50, ZANTOR_FILTER_A500, -3.5},
         "tune.fc4  (2 of 3)  hi-fi 48000 Hz mono, filter a500, gain -3.5 dB"},
        {{sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 192000, 1, 50, ZANTOR_FILTER_A1200_LED,
          ZANTOR_GAIN_DEFAULT},
         "tune.fc4  (2 of 3)  hi-fi 192000 Hz mono, filter a1200-led"},
        {{sizeof(zantor_output_format), ZANTOR_SOUND_EXACT, ZANTOR_EXACT_RATE, 1, 0,
          ZANTOR_FILTER_NONE, ZANTOR_GAIN_DEFAULT},
         "tune.fc4  (2 of 3)  exact 22050 Hz mono"},
    };
    for (const Case& c : cases) {
        PlayerStatus status = SomeStatus();
        status.sound = c.sound;
        EXPECT_EQ(FormatStatus(status, 200)[0], c.line);
    }
    // A narrow terminal drops the sound before it cuts the name.
    PlayerStatus status = SomeStatus();
    status.sound = cases[0].sound;
    EXPECT_EQ(FormatStatus(status, 32)[0], "tune.fc4  (2 of 3)");
}

// The words of `line`, split at spaces.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Down to 40 columns each line leaves fields out whole: its words are words of the wide line, in
// their order, and the first of them is there; the meters grow shorter instead.
TEST(PlayerStatusBlock, ANarrowTerminalDropsWholeFieldsNeverAWordInHalf) {
    PlayerStatus hifi = ShortTune(6 * 22050 + 5 * 441 + 3 * 22050, 3);
    hifi.sound = {sizeof(zantor_output_format), ZANTOR_SOUND_HIFI,  22050, 2, 50,
                  ZANTOR_FILTER_A1200_LED,      ZANTOR_GAIN_DEFAULT};
    hifi.tick.voices[3].volume = 64;
    PlayerStatus titled = SomeStatus();
    titled.title = "Artist - A Title";
    titled.mutedVoices = 0b0100;
    for (const PlayerStatus& status : {SomeStatus(), hifi, titled}) {
        const auto wide = FormatStatus(status, 300);
        for (int width = 40; width <= 120; ++width) {
            const auto lines = FormatStatus(status, width);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string& line = lines[i];
                EXPECT_LE(line.size(), static_cast<std::size_t>(width - 1)) << line;
                EXPECT_NE(line.back(), ' ') << line;
                if (i >= 2 && i < 6) {
                    // A voice: its number, places and a meter of at least a few cells.
                    EXPECT_EQ(line.substr(0, 28), wide[i].substr(0, 28));
                    EXPECT_TRUE(line.ends_with("]") || line.ends_with("muted")) << line;
                    continue;
                }
                const std::vector<std::string> all = Words(wide[i]);
                const std::vector<std::string> shown = Words(line);
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(shown[0], all[0]) << line;
                auto next = all.begin();
                for (const std::string& word : shown) {
                    next = std::find(next, all.end(), word);
                    ASSERT_NE(next, all.end()) << "\"" << word << "\" cut or out of order in \""
                                               << line << "\" at " << width;
                    ++next;
                }
            }
        }
    }
    // At 40 columns: what the fields give way to.
    const auto forty = FormatStatus(hifi, 40);
    EXPECT_EQ(forty[0], "tune.fc4  (2 of 3)");
    EXPECT_EQ(forty[1], "  0:03.0 / 0:06.0  pass 2 of 3  playing");
    EXPECT_EQ(forty[5], "  voice 4  seq   3  row 13  [#########]");
    EXPECT_EQ(forty[6], "  space pause  n next  q quit");
    // At 80 the key of the pattern view stays, the voices' keys give way first.
    EXPECT_EQ(FormatStatus(hifi, 80)[6],
              "  space pause  n next  p previous  <- -> seek  + - volume  v view  q quit");
    EXPECT_EQ(FormatStatus(titled, 40)[0], "Artist - A Title  [tune.fc4]  (2 of 3)");
    EXPECT_EQ(FormatStatus(titled, 30)[0], "Artist - A Title  (2 of 3)");
    EXPECT_EQ(FormatStatus(SomeStatus(), 40)[1], "  0:03 / 0:29  playing   volume 100%");
}

TEST(PlayerStatusBlock, ATitleFromAListNamesTheTuneWithTheFileBesideIt) {
    PlayerStatus status = SomeStatus();
    status.title = "Artist - A \x1b[2JTitle";
    EXPECT_EQ(FormatStatus(status, 200)[0],
              "Artist - A ?[2JTitle  [tune.fc4]  (2 of 3)  exact 22050 Hz mono");
    EXPECT_EQ(FormatStatus(status, 60)[0], "Artist - A ?[2JTitle  [tune.fc4]  (2 of 3)");
}

// Nothing sounds once the play has ended: each meter is at rest, a muted voice still says so.
TEST(PlayerStatusBlock, TheMetersAreAtRestOnceThePlayHasEnded) {
    for (const PlayState state : {PlayState::finished, PlayState::stopped}) {
        PlayerStatus status = SomeStatus();
        status.tick.voices[3].volume = 64;
        status.mutedVoices = 0b0010;
        status.state = state;
        const auto lines = FormatStatus(status, 100);
        EXPECT_EQ(lines[2], "  voice 1  seq   0  row 10  [                                ]");
        EXPECT_EQ(lines[3], "  voice 2  seq   1  row 11  muted");
        EXPECT_EQ(lines[5], "  voice 4  seq   3  row 13  [                                ]");
    }
    PlayerStatus paused = SomeStatus();
    paused.tick.voices[3].volume = 64;
    paused.state = PlayState::paused;
    EXPECT_EQ(FormatStatus(paused, 100)[5],
              "  voice 4  seq   3  row 13  [################################]");
}

TEST(PlayerStatusBlock, FitsANarrowTerminalAndShowsNoControlCharacterOfAName) {
    PlayerStatus status = SomeStatus();
    status.name = "\x1b]0;evil\x07tune-\xc3\xa9t\xc3\xa9.fc4";
    for (const int width : {20, 40, 2, 0}) {
        for (const std::string& line : FormatStatus(status, width)) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(std::max(width - 1, 1)));
        }
    }
    const std::string name = FormatStatus(status, 200)[0];
    EXPECT_EQ(name, "?]0;evil?tune-\xc3\xa9t\xc3\xa9.fc4  (2 of 3)  exact 22050 Hz mono");
    // Cut inside the second "é": the cut moves before its first byte.
    EXPECT_EQ(FormatStatus(status, 19)[0], "?]0;evil?tune-\xc3\xa9t");
}

// A pattern row as the library gives it; a note byte that is not 0 starts `note`.
zantor_pattern_row Row(std::uint8_t noteByte, std::uint8_t note, std::uint8_t volumeSequence,
                       zantor_portamento portamento = ZANTOR_PORTAMENTO_KEEP,
                       std::uint8_t parameter = 0) {
    return {.note_byte = noteByte,
            .info_byte = 0,
            .starts_note = static_cast<std::uint8_t>(noteByte != 0),
            .note = note,
            .volume_sequence = volumeSequence,
            .frequency_sequence = 0,
            .portamento = static_cast<std::uint8_t>(portamento),
            .portamento_parameter = parameter,
            .clears_pitch = static_cast<std::uint8_t>(noteByte != 0)};
}

// Voice 1 plays a pattern of 12 rows with a note on every fourth, voice 2 a full one with a
// portamento at row 5, voice 3 none the library could give, voice 4 is muted.
PlayerStatus PatternStatus() {
    PlayerStatus status = SomeStatus();
    status.showPatterns = true;
    status.mutedVoices = 0b1000;
    zantor_pattern_view short_pattern = ZANTOR_PATTERN_VIEW_INIT;
    short_pattern.played_rows = 12;
    for (std::size_t row = 0; row < 32; row += 4) {
        short_pattern.rows[row] = Row(13, static_cast<std::uint8_t>(13 + row), 0x2A);
    }
    zantor_pattern_view full = ZANTOR_PATTERN_VIEW_INIT;
    full.played_rows = 32;
    full.rows[5] = Row(0, 0, 0, ZANTOR_PORTAMENTO_ON, 0x1F);
    full.rows[6] = Row(0, 0, 0, ZANTOR_PORTAMENTO_OFF);
    full.rows[8] = Row(0x48, 0x48, 0, ZANTOR_PORTAMENTO_OFF);
    status.patterns = {short_pattern, full, std::nullopt, full};
    for (std::size_t v = 0; v < 4; ++v) {
        status.tick.voices[v].sequence_row = static_cast<std::uint16_t>(7 + v);
        status.tick.voices[v].pattern_row = 8;
    }
    return status;
}

TEST(PlayerPatternView, ShowsTheRowsAroundThoseHeardInColumnsOfEachVoice) {
    const PatternScreen screen = FormatPatternView(PatternStatus(), 80, 24);
    // The file and time lines, the sequence rows, 19 pattern rows and the keys: 23 lines.
    ASSERT_EQ(screen.lines.size(), 23u);
    EXPECT_EQ(screen.lines[0], FormatStatus(PatternStatus(), 80)[0]);
    EXPECT_EQ(screen.lines[2], "  seq 7          seq 8          seq 9          seq 10 m");
    EXPECT_EQ(screen.current, 12u);
    EXPECT_EQ(screen.lines[3], "");  // row -1
    EXPECT_EQ(screen.lines[4], "  00 C#4 2A ---  00 --- -- ---                 00 --- -- ---");
    EXPECT_EQ(screen.lines[8], "  04 F-4 2A ---  04 --- -- ---                 04 --- -- ---");
    EXPECT_EQ(screen.lines[9], "  05 --- -- ---  05 --- -- P1F                 05 --- -- P1F");
    EXPECT_EQ(screen.lines[10], "  06 --- -- ---  06 --- -- P--                 06 --- -- P--");
    EXPECT_EQ(screen.lines[12], "> 08 A-4 2A ---  08 C-1 00 ---                 08 C-1 00 ---");
    EXPECT_EQ(screen.lines[15], "  11 --- -- ---  11 --- -- ---                 11 --- -- ---");
    // Past the end of voice 1's pattern its column is blank.
    EXPECT_EQ(screen.lines[16], "                 12 --- -- ---                 12 --- -- ---");
    EXPECT_EQ(screen.lines[22], FormatStatus(PatternStatus(), 80)[6]);
}

// Every size gets lines that fit its width and no more lines than its height keeps with the
// cursor below them; a narrow terminal drops the effect, then the row numbers, then the volume
// sequence, in every row alike.
TEST(PlayerPatternView, FitsTheTerminalAndDropsWholeColumns) {
    struct Case {
        int width;
        int height;
        std::size_t rows;
        std::string current;
    };
    const std::vector<Case> cases = {
        {80, 24, 19, "> 08 A-4 2A ---  08 C-1 00 ---                 08 C-1 00 ---"},
        {60, 24, 19, "> 08 A-4 2A  08 C-1 00             08 C-1 00"},
        {40, 12, 7, "> A-4 2A  C-1 00          C-1 00"},
        {30, 12, 7, "> A-4  C-1       C-1"},
        {200, 80, 31, "> 08 A-4 2A ---  08 C-1 00 ---                 08 C-1 00 ---"},
        {80, 5, 1, "> 08 A-4 2A ---  08 C-1 00 ---                 08 C-1 00 ---"},
        {80, 11, 5, "> 08 A-4 2A ---  08 C-1 00 ---                 08 C-1 00 ---"},
    };
    for (const Case& c : cases) {
        const PatternScreen screen = FormatPatternView(PatternStatus(), c.width, c.height);
        EXPECT_EQ(screen.lines.size(), c.rows + 4) << c.width << "x" << c.height;
        if (c.height >= 6) {
            EXPECT_LE(screen.lines.size(), static_cast<std::size_t>(c.height - 1));
        }
        for (const std::string& line : screen.lines) {
            EXPECT_LT(line.size(), static_cast<std::size_t>(c.width)) << line;
        }
        ASSERT_LT(screen.current, screen.lines.size());
        EXPECT_EQ(screen.current, 3 + c.rows / 2);
        EXPECT_EQ(screen.lines[screen.current], c.current) << c.width << "x" << c.height;
        for (std::size_t i = 3; i + 1 < screen.lines.size(); ++i) {
            EXPECT_EQ(screen.lines[i].starts_with("> "), i == screen.current) << screen.lines[i];
        }
    }
}

}  // namespace
