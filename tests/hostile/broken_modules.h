// The hostile-module corpus: modules that each break one limit of a well-formed module, named
// after what they break, and a few well-formed modules that seed the fuzzers. The files in
// fuzz/corpus are written from these tables by write_hostile_corpus, and a test keeps them equal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc14hostile {

struct CorpusModule {
    std::string name;  // the file name without ".fc4": what the module breaks
    std::vector<std::uint8_t> bytes;
    // What `fc14 info` says about it, in its output or its error message; empty for the
    // well-formed seeds, which it calls well formed.
    std::vector<std::string> infoNames;
    // The module is one that the player refuses to start (too short, no whole row).
    bool refused = false;
    // The ticks that the tests replay of it, where a minute would take them too long: from its
    // first notes on, every tick makes the most jumps a tick may. 0: one pass, at most a minute.
    std::uint32_t ticksToPlay = 0;
};

std::vector<CorpusModule> BrokenModules();
std::vector<CorpusModule> SeedModules();

}  // namespace fc14hostile
