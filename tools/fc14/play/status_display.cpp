// Formatting and drawing of the player's status block with plain ANSI control sequences, which
// every terminal emulator in use understands.
#include "status_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "command_line.h"
#include "pattern_display.h"
#include "printable.h"

namespace fc14tool {

namespace {

constexpr std::size_t kProgressWidth = 20;
constexpr std::size_t kLevelWidth = 32;  // the volume 0..64 in half steps
constexpr std::uint32_t kFullChannelVolume = 64;
// A pass shorter than this many seconds shows tenths of a second.
constexpr std::uint64_t kTenthsBelowSeconds = 10;
constexpr std::size_t kStateWidth = 8;
constexpr std::size_t kShortestLevelWidth = 4;

// Lines of the block or view last drawn, which the next draw or a clear goes back over; 0 while
// none is on the screen.
std::size_t linesShown = 0;
bool cursorHidden = false;

std::string Bar(std::size_t filled, std::size_t width, char fill, char empty) {
    // Without the cap, `width - filled` would wrap around to a huge count.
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
    // The test for zero also guards the division below.
    if (at < status.firstPass || status.laterPasses == 0) {
        return {1, status.heard, status.firstPass};
    }
    std::uint64_t later = (at - status.firstPass) / status.laterPasses;
    // Passes of unequal lengths (voices that drift apart) would count past the passes asked for.
    if (status.loops > 1) {
        // `later` counts from 0 at the second pass, so with 3 loops it stops at 1, which is shown
        // as pass 3. The test for more than one loop keeps the subtraction from wrapping.
        later = std::min<std::uint64_t>(later, status.loops - 2);
    }
    // With a first pass of 1000 samples and later ones of 800, a play finished at 1800 has `at`
    // 1799 and `later` 0, which gives pass 2 with 800 of 800 heard.
    const std::uint64_t start = status.firstPass + later * status.laterPasses;
    return {later + 2, status.heard - start, status.laterPasses};
}

std::string StateWord(PlayState state) {
    const char* word = state == PlayState::playing    ? "playing"
                       : state == PlayState::paused   ? "paused"
                       : state == PlayState::finished ? "finished"
                                                      : "stopped";
    std::string padded = word;
    // Padding to the length of the longest word keeps the speed and volume from shifting when the
    // state changes.
    padded.resize(kStateWidth, ' ');
    return padded;
}

// A part of a line that is shown whole or not at all. Where the line is too wide for the
// terminal, the field of the lowest rank goes first; the first field of a line is never
// dropped, and only it is cut, where it alone is too wide.
struct Field {
    std::string text;
    int rank;
};

// Columns a line may take on a terminal `width` wide: the last one would wrap on some.
std::size_t UsableColumns(int width) {
    return width > 1 ? static_cast<std::size_t>(width - 1) : 1;
}

std::string Joined(const std::vector<Field>& fields, const std::vector<bool>& kept) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (kept[i]) {
            line += (line.empty() ? "" : "  ") + fields[i].text;
        }
    }
    // The padding of a field that ends the line is no part of it.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string FitFields(const std::vector<Field>& fields, int width) {
    std::vector<bool> kept(fields.size(), true);
    for (;;) {
        const std::string line = Joined(fields, kept);
        std::size_t lowest = 0;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (kept[i] && (lowest == 0 || fields[i].rank < fields[lowest].rank)) {
                lowest = i;
            }
        }
        if (line.size() <= UsableColumns(width) || lowest == 0) {
            return FitToWidth(line, width);
        }
        kept[lowest] = false;
    }
}

// "exact 22050 Hz mono", or the hi-fi sound's rate, its channels (with the separation in
// stereo), its filter and a gain other than 0 dB.
std::string SoundText(const zantor_output_format& sound) {
    const std::string rate = std::to_string(sound.rate) + " Hz ";
    if (sound.sound != ZANTOR_SOUND_HIFI) {
        return "exact " + rate + "mono";
    }
    const std::string channels =
        sound.channels == 2 ? "stereo " + std::to_string(sound.separation) : "mono";
    std::string gain;
    if (sound.gain != ZANTOR_GAIN_DEFAULT) {
        char text[32];
        std::snprintf(text, sizeof text, ", gain %+g dB", sound.gain);
        gain = text;
    }
    return "hi-fi " + rate + channels + ", filter " + zantor_filter_name(sound.filter) + gain;
}

// The line of what plays: the tune's name (its title from a list, with the file's name beside
// it), which of how many it is, and the sound; a narrow terminal drops the sound first.
std::string FileLine(const PlayerStatus& status, int width) {
    // Built by appending, as Bar is.
    std::string count(1, '(');
    count.append(std::to_string(status.fileNumber))
        .append(" of ")
        .append(std::to_string(status.fileCount))
        .push_back(')');
    if (status.title.empty()) {
        return FitFields({{Printable(status.name), 0}, {count, 3}, {SoundText(status.sound), 1}},
                         width);
    }
    std::string file(1, '[');
    file.append(Printable(status.name)).push_back(']');
    return FitFields(
        {{Printable(status.title), 0}, {file, 2}, {count, 3}, {SoundText(status.sound), 1}}, width);
}

std::string ProgressLine(const PlayerStatus& status, int width) {
    const PassPlace place = PlaceInPasses(status);
    const std::uint32_t rate = status.sound.rate;
    const bool tenths = place.length < kTenthsBelowSeconds * rate;
    std::string pass;
    if (place.pass > 0) {
        pass = "pass " + std::to_string(place.pass);
        if (status.loops > 1) {
            pass += " of " + std::to_string(status.loops);
        }
    }
    const std::size_t filled = place.length == 0
                                   ? kProgressWidth
                                   : static_cast<std::size_t>(std::min(place.within, place.length) *
                                                              kProgressWidth / place.length);
    std::vector<Field> fields = {
        {"  " + Clock(place.within, rate, tenths) + " / " + Clock(place.length, rate, tenths), 0}};
    if (!pass.empty()) {
        fields.push_back({pass, 4});
    }
    fields.insert(fields.end(), {{Bar(filled, kProgressWidth, '#', '-'), 2},
                                 {StateWord(status.state), 5},
                                 {"speed " + std::to_string(status.tick.speed), 1},
                                 {"volume " + std::to_string(status.volume) + "%", 3}});
    return FitFields(fields, width);
}

std::string VoiceLine(const PlayerStatus& status, std::size_t v, int width) {
    const zantor_voice_view& voice = status.tick.voices[v];
    char head[64];
    std::snprintf(head, sizeof head, "  voice %zu  seq %3u  row %2u", v + 1,
                  static_cast<unsigned>(voice.sequence_row),
                  static_cast<unsigned>(voice.pattern_row));
    if ((status.mutedVoices >> v) & 1) {
        return FitFields({{head, 0}, {"muted", 1}}, width);
    }
    // Once the play has ended nothing sounds, whatever the channel did at the last sample.
    const bool sounds =
        voice.on && status.state != PlayState::finished && status.state != PlayState::stopped;
    const std::uint32_t level =
        sounds ? std::min<std::uint32_t>(voice.volume, kFullChannelVolume) : 0;
    // A narrow terminal gets a shorter meter, down to a few cells, rather than a cut one.
    const std::size_t room =
        UsableColumns(width) - std::min(UsableColumns(width), std::strlen(head) + 4);
    const std::size_t cells = std::min(kLevelWidth, room);
    if (cells < kShortestLevelWidth) {
        return FitToWidth(head, width);
    }
    return FitFields({{head, 0}, {Bar(level * cells / kFullChannelVolume, cells, '#', ' '), 1}},
                     width);
}

std::string KeyLine(int width) {
    return FitFields({{"  space pause", 0},
                      {"n next", 6},
                      {"p previous", 5},
                      {"<- -> seek", 4},
                      {"1-4 mute", 1},
                      {"+ - volume", 3},
                      {"v view", 2},
                      {"q quit", 7}},
                     width);
}

}  // namespace

std::array<std::string, kStatusLines> FormatStatus(const PlayerStatus& status, int width) {
    return {FileLine(status, width),
            ProgressLine(status, width),
            VoiceLine(status, 0, width),
            VoiceLine(status, 1, width),
            VoiceLine(status, 2, width),
            VoiceLine(status, 3, width),
            KeyLine(width)};
}

std::string MinutesOf(std::uint64_t frames, std::uint32_t rate) {
    // Whole seconds as samples of the exact sound, in which Minutes counts.
    return Minutes(frames / rate * kSampleRate);
}

void StatusDraw(const PlayerStatus& status, int width, int height) {
    std::string out;
    if (!cursorHidden) {
        out += "\x1b[?25l";
        cursorHidden = true;
    }
    if (linesShown > 0) {
        out += "\x1b[" + std::to_string(linesShown) + "A";
    }
    std::vector<std::string> lines;
    std::optional<std::size_t> highlighted;
    if (status.showPatterns) {
        PatternScreen screen = FormatPatternView(status, width, height);
        lines = std::move(screen.lines);
        highlighted = screen.current;
    } else {
        const auto block = FormatStatus(status, width);
        lines.assign(block.begin(), block.end());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Reverse video marks the rows heard beside the ">" that begins them.
        out += "\r\x1b[2K";
        out += i == highlighted ? "\x1b[7m" + lines[i] + "\x1b[27m" : lines[i];
        out += '\n';
    }
    // A view of fewer lines than the one before it leaves nothing of that one below it.
    if (lines.size() < linesShown) {
        out += "\x1b[J";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    linesShown = lines.size();
}

void StatusClear() {
    if (linesShown > 0) {
        std::printf("\x1b[%zuA\r\x1b[J", linesShown);
        std::fflush(stdout);
        linesShown = 0;
    }
}

void StatusEnd() {
    if (cursorHidden) {
        std::fputs("\x1b[?25h", stdout);
        std::fflush(stdout);
        cursorHidden = false;
    }
    linesShown = 0;
}

}  // namespace fc14tool
