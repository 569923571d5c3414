// Formatting and drawing of the player's status block with plain ANSI control sequences, which
// every terminal emulator in use understands.
#include "status_display.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "command_line.h"
#include "printable.h"

namespace fc14tool {

namespace {

constexpr std::size_t kProgressWidth = 20;
constexpr std::size_t kLevelWidth = 32;  // the volume 0..64 in half steps
constexpr std::uint32_t kFullChannelVolume = 64;
// A pass shorter than this many seconds shows tenths of a second.
constexpr std::uint64_t kTenthsBelowSeconds = 10;
constexpr std::size_t kStateWidth = 8;

bool blockShown = false;
bool cursorHidden = false;

std::string Bar(std::size_t filled, std::size_t width, char fill, char empty) {
    filled = std::min(filled, width);
    // Built by appending: "[" + std::string(...) trips a false -Wrestrict in GCC 12 at -O2.
    std::string bar(1, '[');
    bar.append(filled, fill).append(width - filled, empty).push_back(']');
    return bar;
}

// "M:SS", or "M:SS.d" with tenths.
std::string Clock(std::uint64_t frames, std::uint32_t rate, bool tenths) {
    if (!tenths) {
        return MinutesOf(frames, rate);
    }
    const std::uint64_t tenthsOfSecond = frames / rate * 10 + frames % rate * 10 / rate;
    return Minutes(tenthsOfSecond / 10 * kSampleRate) + "." + std::to_string(tenthsOfSecond % 10);
}

struct PassPlace {
    std::uint64_t pass;    // from 1; 0 where passes are not counted
    std::uint64_t within;  // samples heard of that pass
    std::uint64_t length;  // samples of that pass
};

PassPlace PlaceInPasses(const PlayerStatus& status) {
    if (status.length <= status.firstPass) {
        return {0, status.heard, status.firstPass};
    }
    // At the end of the play its last pass is shown full, not the next one at its start.
    const std::uint64_t at =
        status.state == PlayState::finished && status.heard > 0 ? status.heard - 1 : status.heard;
    if (at < status.firstPass || status.laterPasses == 0) {
        return {1, status.heard, status.firstPass};
    }
    std::uint64_t later = (at - status.firstPass) / status.laterPasses;
    // Passes of unequal lengths (voices that drift apart) would count past the passes asked for.
    if (status.loops > 1) {
        later = std::min<std::uint64_t>(later, status.loops - 2);
    }
    const std::uint64_t start = status.firstPass + later * status.laterPasses;
    return {later + 2, status.heard - start, status.laterPasses};
}

std::string StateWord(PlayState state) {
    const char* word = state == PlayState::playing    ? "playing"
                       : state == PlayState::paused   ? "paused"
                       : state == PlayState::finished ? "finished"
                                                      : "stopped";
    std::string padded = word;
    padded.resize(kStateWidth, ' ');
    return padded;
}

std::string ProgressLine(const PlayerStatus& status) {
    const PassPlace place = PlaceInPasses(status);
    const std::uint32_t rate = status.sound.rate;
    const bool tenths = place.length < kTenthsBelowSeconds * rate;
    std::string line =
        "  " + Clock(place.within, rate, tenths) + " / " + Clock(place.length, rate, tenths);
    if (place.pass > 0) {
        line += "  pass " + std::to_string(place.pass);
        if (status.loops > 1) {
            line += " of " + std::to_string(status.loops);
        }
    }
    const std::size_t filled = place.length == 0
                                   ? kProgressWidth
                                   : static_cast<std::size_t>(std::min(place.within, place.length) *
                                                              kProgressWidth / place.length);
    return line + "  " + Bar(filled, kProgressWidth, '#', '-') + "  " + StateWord(status.state) +
           "  speed " + std::to_string(status.tick.speed) + "  volume " +
           std::to_string(status.volume) + "%";
}

// "exact 22050 Hz mono", or the hi-fi sound's rate, its channels (with the separation in
// stereo) and its filter.
std::string SoundText(const zantor_output_format& sound) {
    const std::string rate = std::to_string(sound.rate) + " Hz ";
    if (sound.sound != ZANTOR_SOUND_HIFI) {
        return "exact " + rate + "mono";
    }
    const std::string channels =
        sound.channels == 2 ? "stereo " + std::to_string(sound.separation) : "mono";
    return "hi-fi " + rate + channels + ", filter " + zantor_filter_name(sound.filter);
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
    const std::uint32_t level =
        voice.on ? std::min<std::uint32_t>(voice.volume, kFullChannelVolume) : 0;
    return std::string(head) + Bar(level * kLevelWidth / kFullChannelVolume, kLevelWidth, '#', ' ');
}

}  // namespace

std::array<std::string, kStatusLines> FormatStatus(const PlayerStatus& status, int width) {
    std::array<std::string, kStatusLines> lines = {
        Printable(status.name) + "  (" + std::to_string(status.fileNumber) + " of " +
            std::to_string(status.fileCount) + ")  " + SoundText(status.sound),
        ProgressLine(status),
        VoiceLine(status, 0),
        VoiceLine(status, 1),
        VoiceLine(status, 2),
        VoiceLine(status, 3),
        "  space pause  n next  p previous  <- -> seek  1-4 mute  + - volume  q quit",
    };
    for (std::string& line : lines) {
        line = FitToWidth(std::move(line), width);
    }
    return lines;
}

std::string MinutesOf(std::uint64_t frames, std::uint32_t rate) {
    // Whole seconds as samples of the exact sound, in which Minutes counts.
    return Minutes(frames / rate * kSampleRate);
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
