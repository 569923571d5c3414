// The names of outputs nobody named: a module's extension gives way, any other name is kept whole.
#include "output_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OutputName, AModuleExtensionIsReplacedAndAnyOtherNameKeptWhole) {
    struct Case {
        std::string input;
        std::string extension;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"tune.fc4", ".wav", "tune.wav"},
        {"three.FC14", ".wav", "three.wav"},
        {"old.Fc", ".flac", "old.flac"},
        {"disk 2/tune.fc14", ".raw", "disk 2/tune.raw"},
        // Prefix-style names of Amiga collections: the part after the dot is the title.
        {"FC14.alpha", ".wav", "FC14.alpha.wav"},
        {"fc.title", ".wav", "fc.title.wav"},
        {"mods/FC14.beta", ".flac", "mods/FC14.beta.flac"},
        {"four", ".wav", "four.wav"},
        {"tune.fc4.bak", ".wav", "tune.fc4.bak.wav"},
        {"tune.fc40", ".wav", "tune.fc40.wav"},
        {"song.wav", ".wav", "song.wav.wav"},
        {"folder.fc4/tune", ".wav", "folder.fc4/tune.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fc14tool::OutputNameFor(c.input, c.extension).string(), c.output) << c.input;
    }
}

}  // namespace
