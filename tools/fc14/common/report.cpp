// The usage text and the two ways of failing.
#include "report.h"

#include <cstdio>

#include "play_usage.h"

namespace fc14tool {

std::string UsageText() {
    return std::string(
               "usage: fc14 render IN -o OUT.wav [LENGTH] [--mute VOICES] [--fade S] [--raw]\n") +
           kPlayUsageLine +
           "       fc14 info IN\n"
           "LENGTH: --seconds S | --samples N | --loops N (default: one pass" +
           kPlayLoopsNote +
           ")\n"
           "\n"
           "render  writes 22050 Hz mono 16-bit PCM as a WAV file (--raw: bare little-endian\n"
           "        samples; -o -: standard output). Without a length it renders one pass of\n"
           "        the tune; --loops N renders N passes; both stop at one hour.\n" +
           kPlayHelp +
           "info    lists what the module holds and what its tune uses, and how long one pass is.\n"
           "--mute 1,3  leaves voices 1 and 3 out;  --fade S  fades the last S seconds out.\n";
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n", message.c_str());
    return 1;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n%s", message.c_str(), UsageText().c_str());
    return 2;
}

}  // namespace fc14tool
