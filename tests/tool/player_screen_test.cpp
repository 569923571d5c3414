// What the player reads from the keyboard and what its status block says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"\x1b[C\x1b[D", {K::forward, K::back}},
        {"\x1bOC\x1bOD", {K::forward, K::back}},
        // Up and down arrows, a lone escape, a cut-off arrow and other keys do nothing.
        {"\x1b[A\x1b[B05xz\x1b", {}},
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
    status.passSamples = 29 * 22050 + 11000;
    status.loops = 1;
    status.tick.speed = 6;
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
    EXPECT_EQ(lines[0], "tune.fc4  (2 of 3)");
    EXPECT_EQ(lines[1], "  0:03 / 0:29  [###---------------------------]  playing  speed 6");
    EXPECT_EQ(lines[2], "  voice 1  seq   0  row 10  [                                ]");
    EXPECT_EQ(lines[3], "  voice 2  seq   1  row 11  muted");
    EXPECT_EQ(lines[4], "  voice 3  seq   2  row 12  [                                ]");
    EXPECT_EQ(lines[5], "  voice 4  seq   3  row 13  [################################]");
    EXPECT_EQ(lines[6], "  space pause  n next  p previous  <- -> seek 10 s  1-4 mute  q quit");
}

TEST(PlayerStatusBlock, TellsPauseAndWhichPassOfSeveralOrOfAnEndlessPlay) {
    PlayerStatus status = SomeStatus();
    status.paused = true;
    status.heard = status.passSamples + status.passSamples / 2;
    status.loops = 3;
    EXPECT_EQ(FormatStatus(status, 100)[1],
              "  0:44 / 0:29  [###############---------------]  paused   speed 6  pass 2 of 3");
    status.loops = 0;
    EXPECT_EQ(FormatStatus(status, 100)[1],
              "  0:44 / 0:29  [###############---------------]  paused   speed 6  pass 2");
    // A tune whose pass is no tick long does not divide by it.
    status.passSamples = 0;
    EXPECT_NE(FormatStatus(status, 100)[1].find("[##############################]"),
              std::string::npos);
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
    EXPECT_EQ(name, "?]0;evil?tune-\xc3\xa9t\xc3\xa9.fc4  (2 of 3)");
    // Cut inside the second "é": the cut moves before its first byte.
    EXPECT_EQ(FormatStatus(status, 19)[0], "?]0;evil?tune-\xc3\xa9t");
}

}  // namespace
