// The shared fixture parts of the replay tests.
#include "replay_fixture.h"

namespace fc14test {

ModuleParts SoloParts(fc14build::Pattern pattern, std::uint8_t speed) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = speed}};
    parts.patterns = {std::move(pattern), {}};
    return parts;
}

}  // namespace fc14test
