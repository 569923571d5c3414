// The option rules of render and play: what each accepts, and the sentence for what it does not.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fc14tool::ParseRequest;
using fc14tool::Request;

struct Parsed {
    std::string problem;
    Request request;
};

Parsed Parse(const std::string& command, const std::vector<std::string>& args) {
    Parsed parsed;
    parsed.request.command = command;
    parsed.problem = ParseRequest(args, parsed.request);
    return parsed;
}

TEST(CommandLine, PlayTakesManyFilesAndTheSharedOptionsInAnyOrder) {
    const Parsed parsed =
        Parse("play", {"a.fc4", "--mute", "1,3", "b.fc4", "--loops", "0", "--quiet", "c.fc4"});
    ASSERT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.request.inputs, (std::vector<std::string>{"a.fc4", "b.fc4", "c.fc4"}));
    EXPECT_EQ(parsed.request.mutedVoices, 0b0101);
    EXPECT_EQ(parsed.request.loops, 0u);
    EXPECT_TRUE(parsed.request.quiet);
    const Parsed faded =
        Parse("render", {"a.fc4", "-o", "x.wav", "--fade", "2.5", "--mute", "4,4,2"});
    ASSERT_EQ(faded.problem, "");
    EXPECT_EQ(faded.request.fadeSamples, 55125u);
    EXPECT_EQ(faded.request.mutedVoices, 0b1010);
}

TEST(CommandLine, MistakesAreNamedInOneSentence) {
    struct Case {
        std::string command;
        std::vector<std::string> args;
        std::string problem;
    };
    const std::string voices = "--mute needs voice numbers from 1 to 4, such as 1,3";
    const std::vector<Case> cases = {
        {"play", {"a.fc4", "--mute", "5"}, voices},
        {"play", {"a.fc4", "--mute", "0"}, voices},
        {"play", {"a.fc4", "--mute", ""}, voices},
        {"play", {"a.fc4", "--mute", "1,"}, voices},
        {"play", {"a.fc4", "--mute", "1,,2"}, voices},
        {"play", {"a.fc4", "--mute", "12"}, voices},
        {"play", {"a.fc4", "--mute"}, "--mute needs a value"},
        {"play", {"a.fc4", "--fade", "-1"}, "--fade needs a number of seconds"},
        {"play", {"a.fc4", "--fade", "x"}, "--fade needs a number of seconds"},
        {"play",
         {"a.fc4", "--loops", "0", "--fade", "3"},
         "--fade needs an end to fade out at: not with --loops 0"},
        {"play",
         {"a.fc4", "--loops", "1001"},
         "--loops needs a whole number from 0 (for ever) to 1000"},
        {"render",
         {"a.fc4", "-o", "x.wav", "--loops", "0"},
         "--loops needs a whole number from 1 to 1000"},
        {"play",
         {"a.fc4", "--loops", "2", "--seconds", "3"},
         "give only one of --seconds, --samples and --loops"},
        {"play", {"a.fc4", "--raw"}, "unknown option --raw"},
        {"play", {"a.fc4", "-o", "x.wav"}, "unknown option -o"},
        {"render", {"a.fc4", "-o", "x.wav", "--quiet"}, "unknown option --quiet"},
        {"render", {"a.fc4", "b.fc4", "-o", "x.wav"}, "only one input file, please"},
        {"play", {"--quiet"}, "play needs an input file"},
    };
    for (const Case& c : cases) {
        std::string line = c.command;
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        EXPECT_EQ(Parse(c.command, c.args).problem, c.problem) << line;
    }
}

TEST(CommandLine, AFixedLengthMakesTheFadeUsableEvenWhereLoopsWouldNotBe) {
    const Parsed parsed = Parse("play", {"a.fc4", "--seconds", "4", "--fade", "1"});
    ASSERT_EQ(parsed.problem, "");
    ASSERT_TRUE(parsed.request.samples.has_value());
    EXPECT_EQ(*parsed.request.samples, 88200u);
    EXPECT_EQ(parsed.request.fadeSamples, 22050u);
}

}  // namespace
