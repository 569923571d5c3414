// The JSON of fc14 info, built with nlohmann::json, which does the escaping.
#include "info_json.h"

#include <cmath>

#include "printable.h"

namespace fc14tool {

namespace {

using Json = nlohmann::ordered_json;

// The keys name the units, which differ: lengths are in words, the repeat start in bytes.
// Comparing the flags with 0 makes them true or false in the JSON rather than numbers.
Json Slot(const zantor_sample_slot& slot) {
    return Json{
        {"offset", slot.offset},
        {"length_words", slot.length},
        {"repeat_start_bytes", slot.repeat_start},
        {"repeat_length_words", slot.repeat_length},
        {"sample_pack", slot.holds_pack != 0},
        {"pack_entries_used",
         UsedNumbers(slot.pack_entries_used, std::size(slot.pack_entries_used))},
        {"played", slot.played != 0},
    };
}

// A meter's reading in hundredths, as the text shows it; null where the sound has none (silence).
Json Reading(const std::optional<double>& value) {
    // std::round gives whole numbers, hence the factor of 100: -14.236 becomes -1423.6, then
    // -1424, then -14.24.
    return value ? Json(std::round(*value * 100) / 100) : Json(nullptr);
}

// The loudness of one pass in each sound measured, by the sound's name.
Json LoudnessObject(const std::vector<SoundLoudness>& measured) {
    Json object = Json::object();
    for (const auto& [sound, loudness] : measured) {
        Json entry = Json{{"rate", sound.rate}, {"channels", sound.channels}};
        // Only the hi-fi sound gets these settings; the exact one's entry has just its rate,
        // channels and readings.
        if (sound.sound == ZANTOR_SOUND_HIFI) {
            entry.update(Json{{"separation", sound.separation},
                              {"filter", zantor_filter_name(sound.filter)},
                              {"gain_db", sound.gain}});
        }
        entry.update(Json{{"integrated_lufs", Reading(loudness.integrated)},
                          {"range_lu", Reading(loudness.range)},
                          {"true_peak_dbtp", Reading(loudness.truePeak)}});
        // The sound's name is the key, so a second entry for the same sound would replace the
        // first; SoundsToMeasure asks for each sound at most once.
        object[zantor_sound_name(sound.sound)] = std::move(entry);
    }
    return object;
}

}  // namespace

// The ordered JSON keeps fields in the order they are added, so callers append theirs and the name
// stays first.
Json NamedEntry(const std::string& path) {
    Json entry = Json{{"file", path}};
    if (!IsUtf8(path)) {
        entry["file_bytes"] = ExactBytes(path);
    }
    return entry;
}

Json InfoObject(const InfoFacts& facts) {
    const zantor_summary& summary = facts.summary;
    Json slots = Json::array();
    for (const zantor_sample_slot& slot : summary.slots) {
        slots.push_back(Slot(slot));
    }
    Json waveforms = Json::array();
    // A waveform's number is also its index in wave_lengths, so its length is looked up with it.
    for (const unsigned w :
         UsedNumbers(summary.waveforms_used, std::size(summary.waveforms_used))) {
        waveforms.push_back(Json{{"number", w}, {"length_words", summary.wave_lengths[w]}});
    }
    Json object = NamedEntry(facts.path);
    object["size"] = facts.size;
    // With nothing measured the key is left out altogether, not set to null: null is kept for a
    // single reading of silence.
    if (!facts.loudness.empty()) {
        object["loudness"] = LoudnessObject(facts.loudness);
    }
    object.update(Json{
        {"rows", summary.rows},
        {"initial_speed", summary.initial_speed},
        {"pass",
         {{"samples", facts.pass.samples},
          {"ticks", facts.pass.ticks},
          {"complete", facts.pass.complete != 0},
          {"text", Minutes(facts.pass.samples)}}},
        {"patterns_used", UsedNumbers(summary.patterns_used, std::size(summary.patterns_used))},
        {"volume_sequences_used",
         UsedNumbers(summary.volume_sequences_used, std::size(summary.volume_sequences_used))},
        {"frequency_sequences_used", UsedNumbers(summary.frequency_sequences_used,
                                                 std::size(summary.frequency_sequences_used))},
        {"slots", slots},
        {"waveforms_used", waveforms},
        {"limits", facts.limits},
        {"well_formed", facts.limits.empty()},
    });
    return object;
}

// The -1 keeps it all on one line, and true escapes what is not ASCII. The replace handler is
// needed for names that are not UTF-8: by default dump throws on them.
std::string InfoJsonLine(const Json& object) {
    return object.dump(-1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace fc14tool
