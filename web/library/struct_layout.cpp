// Where the fields of the C interface's structs lie in the library's memory, for the page's
// JavaScript: it reads them where the compiler put them, by name, instead of laying them out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "named_numbers.h"
#include "zantor/zantor.h"

namespace {

// Each place by name: "struct.field" for a field's offset in bytes, "struct" for the struct's
// size.
#define ZANTOR_FIELD(type, field)               \
    zantor_web::NamedNumber {                   \
#type "." #field, offsetof(type, field) \
    }
#define ZANTOR_SIZE(type)     \
    zantor_web::NamedNumber { \
#type, sizeof(type)   \
    }

constexpr zantor_web::NamedNumber kPlaces[] = {
    ZANTOR_SIZE(zantor_output_format),
    ZANTOR_FIELD(zantor_output_format, size),
    ZANTOR_FIELD(zantor_output_format, sound),
    ZANTOR_FIELD(zantor_output_format, rate),
    ZANTOR_FIELD(zantor_output_format, channels),
    ZANTOR_FIELD(zantor_output_format, separation),
    ZANTOR_FIELD(zantor_output_format, filter),
    ZANTOR_FIELD(zantor_output_format, gain),
    ZANTOR_SIZE(zantor_pass_length),
    ZANTOR_FIELD(zantor_pass_length, size),
    ZANTOR_FIELD(zantor_pass_length, samples),
    ZANTOR_FIELD(zantor_pass_length, ticks),
    ZANTOR_FIELD(zantor_pass_length, complete),
    ZANTOR_SIZE(zantor_voice_view),
    ZANTOR_FIELD(zantor_voice_view, sequence_row),
    ZANTOR_FIELD(zantor_voice_view, pattern_row),
    ZANTOR_FIELD(zantor_voice_view, volume),
    ZANTOR_FIELD(zantor_voice_view, on),
    ZANTOR_SIZE(zantor_tick_view),
    ZANTOR_FIELD(zantor_tick_view, size),
    ZANTOR_FIELD(zantor_tick_view, speed),
    ZANTOR_FIELD(zantor_tick_view, voices),
    ZANTOR_SIZE(zantor_pattern_row),
    ZANTOR_FIELD(zantor_pattern_row, note_byte),
    ZANTOR_FIELD(zantor_pattern_row, starts_note),
    ZANTOR_FIELD(zantor_pattern_row, note),
    ZANTOR_FIELD(zantor_pattern_row, volume_sequence),
    ZANTOR_FIELD(zantor_pattern_row, portamento),
    ZANTOR_FIELD(zantor_pattern_row, portamento_parameter),
    ZANTOR_SIZE(zantor_pattern_view),
    ZANTOR_FIELD(zantor_pattern_view, size),
    ZANTOR_FIELD(zantor_pattern_view, pattern),
    ZANTOR_FIELD(zantor_pattern_view, played_rows),
    ZANTOR_FIELD(zantor_pattern_view, rows),
};

#undef ZANTOR_FIELD
#undef ZANTOR_SIZE

}  // namespace

// "name bytes" lines, one a place. Made on the first call; the text stays valid for good.
extern "C" const char* zantor_web_layout(void) {
    static const std::string text = zantor_web::NamedNumberLines(kPlaces);
    return text.c_str();
}
