// The names of a render's stems.
#include "stem_names.h"

#include "output_name.h"

namespace fc14tool {

namespace {

// A voice as the user counts it.
std::string VoiceNumber(int voice) {
    return std::to_string(voice + 1);
}

}  // namespace

bool IsStemPattern(const std::string& output) {
    return output.find(kVoicePlaceholder) != std::string::npos;
}

std::filesystem::path StemNameFor(const std::filesystem::path& module, int voice,
                                  const std::string& extension) {
    // Voice 0 with ".wav" adds ".voice1.wav" to the name.
    return OutputNameFor(module, ".voice" + VoiceNumber(voice) + extension);
}

std::string StemOfPattern(const std::string& pattern, int voice) {
    std::string name = pattern;
    const std::string number = VoiceNumber(voice);
    // The search resumes after the number just put in, so each placeholder is replaced once and
    // the loop ends: "a%v-%v" for voice 2 becomes "a3-%v", then "a3-3". A pattern without a
    // placeholder comes back unchanged.
    for (std::size_t at = name.find(kVoicePlaceholder); at != std::string::npos;
         at = name.find(kVoicePlaceholder, at + number.size())) {
        name.replace(at, kVoicePlaceholder.size(), number);
    }
    return name;
}

std::vector<int> StemVoices(std::uint8_t muted) {
    std::vector<int> voices;
    for (int voice = 0; voice < 4; ++voice) {
        // A muted value of 5 has bits 0 and 2 set, which leaves voices 1 and 3. Bits above 3 are
        // ignored, and 15 gives an empty list.
        if ((muted & (1u << voice)) == 0) {
            voices.push_back(voice);
        }
    }
    return voices;
}

}  // namespace fc14tool
