// The library's limits for the page's JavaScript, which cannot read the header's constants: the
// page takes its rates, gains and module sizes from here instead of stating them again.
#include <string>

#include "named_numbers.h"
#include "replay/module_size_limit.h"
#include "zantor/zantor.h"

namespace {

// Each limit by the constant's name in the header.
#define ZANTOR_LIMIT(constant) \
    zantor_web::NamedNumber {  \
#constant, constant    \
    }

constexpr zantor_web::NamedNumber kLimits[] = {
    ZANTOR_LIMIT(ZANTOR_EXACT_RATE),        ZANTOR_LIMIT(ZANTOR_TICK_RATE),
    ZANTOR_LIMIT(ZANTOR_HIFI_LOWEST_RATE),  ZANTOR_LIMIT(ZANTOR_HIFI_HIGHEST_RATE),
    ZANTOR_LIMIT(ZANTOR_HIFI_DEFAULT_RATE), ZANTOR_LIMIT(ZANTOR_HIFI_DEFAULT_SEPARATION),
    ZANTOR_LIMIT(ZANTOR_GAIN_LOWEST),       ZANTOR_LIMIT(ZANTOR_GAIN_HIGHEST),
    ZANTOR_LIMIT(ZANTOR_GAIN_DEFAULT),      ZANTOR_LIMIT(ZANTOR_MODULE_SMALLEST_SIZE),
    ZANTOR_LIMIT(ZANTOR_MODULE_SIZE_LIMIT),
};

#undef ZANTOR_LIMIT

}  // namespace

// "name value" lines, one a limit. Made on the first call; the text stays valid for good.
extern "C" const char* zantor_web_limits(void) {
    static const std::string text = zantor_web::NamedNumberLines(kLimits);
    return text.c_str();
}
