// Formatting and drawing of the player's status block with plain ANSI control sequences, which
// every terminal emulator in use understands.
#include "status_display.h"

#include <algorithm>
#include <cstdio>

#include "printable.h"

namespace fc14tool {

namespace {

constexpr std::size_t kProgressWidth = 30;
constexpr std::size_t kLevelWidth = 32;  // the volume 0..64 in half steps
constexpr std::uint32_t kFullVolume = 64;

bool blockShown = false;
bool cursorHidden = false;

std::string Bar(std::size_t filled, std::size_t width, char fill, char empty) {
    filled = std::min(filled, width);
    // Built by appending: "[" + std::string(...) trips a false -Wrestrict in GCC 12 at -O2.
    std::string bar(1, '[');
    bar.append(filled, fill).append(width - filled, empty).push_back(']');
    return bar;
}

// Cut to width - 1 columns (the last column would wrap on some terminals), never inside a
// UTF-8 sequence; a sequence counts as one byte per column, so the cut is early, not late.
std::string Fit(std::string line, int width) {
    const std::size_t columns = width > 1 ? static_cast<std::size_t>(width - 1) : 1;
    if (line.size() <= columns) {
        return line;
    }
    std::size_t cut = columns;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    line.resize(cut);
    return line;
}

std::string ProgressLine(const PlayerStatus& status) {
    const std::uint64_t pass = status.passSamples;
    const std::uint64_t passDone = pass == 0 ? 0 : status.heard / pass;
    // The bar of the pass being heard; the first is longer by the ticks before its first row,
    // which a bar cannot show.
    const std::size_t filled =
        pass == 0 ? kProgressWidth
                  : static_cast<std::size_t>((status.heard % pass) * kProgressWidth / pass);
    std::string line = "  " + Minutes(status.heard) + " / " + Minutes(pass) + "  " +
                       Bar(filled, kProgressWidth, '#', '-') + "  " +
                       (status.paused ? "paused " : "playing") + "  speed " +
                       std::to_string(status.tick.speed);
    if (status.loops != 1) {
        line += "  pass " + std::to_string(passDone + 1);
        if (status.loops > 1) {
            line += " of " + std::to_string(status.loops);
        }
    }
    return line;
}

std::string VoiceLine(const PlayerStatus& status, std::size_t v) {
    const zantor_voice_view& voice = status.tick.voices[v];
    char head[64];
    std::snprintf(head, sizeof head, "  voice %zu  seq %3u  row %2u  ", v + 1,
                  static_cast<unsigned>(voice.sequence_row),
                  static_cast<unsigned>(voice.pattern_row));
    if ((status.mutedVoices >> v) & 1) {
        return std::string(head) + "muted";
    }
    const std::uint32_t level = voice.on ? std::min<std::uint32_t>(voice.volume, kFullVolume) : 0;
    return std::string(head) + Bar(level * kLevelWidth / kFullVolume, kLevelWidth, '#', ' ');
}

}  // namespace

std::array<std::string, kStatusLines> FormatStatus(const PlayerStatus& status, int width) {
    std::array<std::string, kStatusLines> lines = {
        Printable(status.name) + "  (" + std::to_string(status.fileNumber) + " of " +
            std::to_string(status.fileCount) + ")",
        ProgressLine(status),
        VoiceLine(status, 0),
        VoiceLine(status, 1),
        VoiceLine(status, 2),
        VoiceLine(status, 3),
        "  space pause  n next  p previous  <- -> seek 10 s  1-4 mute  q quit",
    };
    for (std::string& line : lines) {
        line = Fit(line, width);
    }
    return lines;
}

void StatusDraw(const PlayerStatus& status, int width) {
    std::string out;
    if (!cursorHidden) {
        out += "\x1b[?25l";
        cursorHidden = true;
    }
    if (blockShown) {
        out += "\x1b[" + std::to_string(kStatusLines) + "A";
    }
    for (const std::string& line : FormatStatus(status, width)) {
        out += "\r\x1b[2K" + line + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    blockShown = true;
}

void StatusClear() {
    if (blockShown) {
        std::printf("\x1b[%zuA\r\x1b[J", kStatusLines);
        std::fflush(stdout);
        blockShown = false;
    }
}

void StatusEnd() {
    if (cursorHidden) {
        std::fputs("\x1b[?25h", stdout);
        std::fflush(stdout);
        cursorHidden = false;
    }
    blockShown = false;
}

}  // namespace fc14tool
