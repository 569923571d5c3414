// The table of output formats, and what the rest of fc14 asks of it.
#include "sound_formats.h"

#include <algorithm>

#include "file_names.h"
#include "format_writers.h"

namespace fc14tool {

namespace {

// Changes only A to Z, whatever the locale, so the bytes of a UTF-8 name outside ASCII pass
// through as they are.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

}  // namespace

const std::vector<SoundFormat>& SoundFormats() {
    // Built on the first call and kept until the program ends, so the finders below can hand out
    // pointers into it. The order matters: the first entry is the default format, and the lists of
    // names and extensions follow it.
    static const std::vector<SoundFormat> formats = {
        {"wav", "WAV", {".wav"}, true, WavWriter()},
        {"flac", "FLAC", {".flac"}, false, FlacWriter()},
        {"ogg", "Ogg Vorbis", {".ogg"}, false, OggVorbisWriter()},
        // Bare samples say nothing of their rate or channels: only --format asks for them.
        {"raw", "raw samples", {}, false, RawWriter()},
    };
    return formats;
}

// The match is exact, so "WAV" finds nothing, while SoundFormatOfName takes "tune.WAV".
const SoundFormat* FindSoundFormat(std::string_view name) {
    const std::vector<SoundFormat>& formats = SoundFormats();
    const auto found =
        std::find_if(formats.begin(), formats.end(),
                     [name](const SoundFormat& format) { return format.name == name; });
    return found != formats.end() ? &*found : nullptr;
}

const SoundFormat* SoundFormatOfName(const std::string& fileName) {
    // Only the last extension counts: "tune.wav.FLAC" is looked up as ".flac". The table's
    // extensions are lower case with their dot, so the name's must be brought to that form before
    // comparing.
    const std::string extension = Lower(NameOf(PathOf(fileName).extension()));
    for (const SoundFormat& format : SoundFormats()) {
        if (std::find(format.extensions.begin(), format.extensions.end(), extension) !=
            format.extensions.end()) {
            return &format;
        }
    }
    return nullptr;
}

std::string FormatExtension(const SoundFormat& format) {
    if (!format.extensions.empty()) {
        return std::string(format.extensions.front());
    }
    // A format without extensions takes its --format name: "raw" gives ".raw". Such a file name is
    // not recognised by SoundFormatOfName, which looks at the table's extensions alone.
    std::string extension = ".";
    return extension.append(format.name);
}

std::vector<std::string> SoundFormatNames(bool availableOnly) {
    std::vector<std::string> names;
    for (const SoundFormat& format : SoundFormats()) {
        // With availableOnly false, formats this build cannot write are listed as well.
        if (!availableOnly || format.writer.available) {
            names.emplace_back(format.name);
        }
    }
    return names;
}

std::vector<std::string> NamedFormatExtensions() {
    std::vector<std::string> extensions;
    for (const SoundFormat& format : SoundFormats()) {
        if (format.writer.available) {
            // A format with no extensions, such as raw, adds nothing here.
            extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
        }
    }
    return extensions;
}

}  // namespace fc14tool
