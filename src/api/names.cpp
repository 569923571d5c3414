// The names of the sounds and filters, listed and parsed, for front ends that show them.
#include "api/names.h"

#include <cstddef>
#include <string_view>

#include "api/c_enum.h"

namespace zantor {

namespace {

// The public values count up from 0 in the tables' order, so that a value is its entry's index
// and a front end lists them by counting; every renderer filter has exactly one public value.
template <typename Table, typename Value>
constexpr bool ValuesCountUp(const Table& table, Value value) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(value(table[i])) != i) {
            return false;
        }
    }
    return true;
}

static_assert(ValuesCountUp(kSoundNames, [](const SoundName& s) { return s.sound; }));
static_assert(ValuesCountUp(kFilterNames, [](const FilterName& f) { return f.filter; }));
static_assert(ValuesCountUp(kFilterNames, [](const FilterName& f) { return f.hifi; }));
// HifiFilter::a1200Led is the renderer's last filter (HifiFormatValid holds filters to it).
static_assert(kFilterNames.size() == static_cast<std::size_t>(HifiFilter::a1200Led) + 1);

template <typename Table>
const char* NameOfNumber(const Table& table, unsigned number) {
    return number < table.size() ? table[number].name : nullptr;
}

template <typename Table, typename Value>
zantor_status ParseName(const Table& table, const char* name, Value* value,
                        Value Table::value_type::*field) {
    if (name == nullptr || value == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    for (const auto& entry : table) {
        if (std::string_view(entry.name) == name) {
            *value = entry.*field;
            return ZANTOR_OK;
        }
    }
    return ZANTOR_ERROR_UNKNOWN_NAME;
}

}  // namespace

const FilterName* FilterOfNumber(unsigned number) {
    return number < kFilterNames.size() ? &kFilterNames[number] : nullptr;
}

}  // namespace zantor

extern "C" {

std::size_t zantor_sound_count(void) {
    return zantor::kSoundNames.size();
}

const char* zantor_sound_name(zantor_sound sound) {
    return zantor::NameOfNumber(zantor::kSoundNames, zantor::NumberIn(sound));
}

std::size_t zantor_filter_count(void) {
    return zantor::kFilterNames.size();
}

const char* zantor_filter_name(zantor_filter filter) {
    return zantor::NameOfNumber(zantor::kFilterNames, zantor::NumberIn(filter));
}

zantor_status zantor_sound_from_name(const char* name, zantor_sound* sound) {
    return zantor::ParseName(zantor::kSoundNames, name, sound, &zantor::SoundName::sound);
}

zantor_status zantor_filter_from_name(const char* name, zantor_filter* filter) {
    return zantor::ParseName(zantor::kFilterNames, name, filter, &zantor::FilterName::filter);
}

}  // extern "C"
