// Reading a time field by field, so that "1:5" or "1e3" is refused instead of guessed at.
#include "time_text.h"

#include <cstdlib>
#include <string>

namespace fc14tool {

namespace {

// A field's digits are many enough for any time fc14 takes, and few enough to stay exact.
constexpr std::size_t kMaxDigits = 12;

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= kMaxDigits &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A field before the last: the first takes any value, the others two digits below 60.
std::optional<double> WholeField(std::string_view text, bool first) {
    if (!AllDigits(text) || (!first && text.size() != 2)) {
        return std::nullopt;
    }
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (!first && value >= 60) {
        return std::nullopt;
    }
    return value;
}

// The last field, seconds with a fraction or without; `alone` when no colon came before it.
std::optional<double> SecondsField(std::string_view text, bool alone) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const bool wholeOk =
        alone ? whole.empty() || AllDigits(whole) : whole.size() == 2 && AllDigits(whole);
    const bool fractionOk = fraction.empty() || AllDigits(fraction);
    if (!wholeOk || !fractionOk || (whole.empty() && fraction.empty())) {
        return std::nullopt;
    }
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (!alone && value >= 60) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> ParseTime(std::string_view text) {
    double seconds = 0;
    std::size_t fields = 0;
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':')) {
        if (++fields > 2) {
            return std::nullopt;
        }
        const std::optional<double> value = WholeField(text.substr(0, colon), fields == 1);
        if (!value) {
            return std::nullopt;
        }
        seconds = seconds * 60 + *value;
        text.remove_prefix(colon + 1);
    }
    const std::optional<double> last = SecondsField(text, fields == 0);
    if (!last) {
        return std::nullopt;
    }
    return seconds * 60 + *last;
}

}  // namespace fc14tool
