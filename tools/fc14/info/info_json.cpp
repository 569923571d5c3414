// The JSON of fc14 info, built with nlohmann::json, which does the escaping.
#include "info_json.h"

#include "printable.h"

namespace fc14tool {

namespace {

using Json = nlohmann::ordered_json;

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

}  // namespace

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
    for (const unsigned w :
         UsedNumbers(summary.waveforms_used, std::size(summary.waveforms_used))) {
        waveforms.push_back(Json{{"number", w}, {"length_words", summary.wave_lengths[w]}});
    }
    Json object = NamedEntry(facts.path);
    object.update(Json{
        {"size", facts.size},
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

std::string InfoJsonLine(const Json& object) {
    return object.dump(-1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace fc14tool
