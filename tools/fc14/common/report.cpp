// The usage text, the two ways of failing, and the one way of saying anything on standard
// error.
#include "report.h"

#include <cstdio>

#include "play_usage.h"
#include "printable.h"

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

void Say(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n", Printable(message).c_str());
}

int Fail(const std::string& message) {
    Say(message);
    return 1;
}

int UsageError(const std::string& message) {
    Say(message);
    std::fputs(UsageText().c_str(), stderr);
    return 2;
}

}  // namespace fc14tool
