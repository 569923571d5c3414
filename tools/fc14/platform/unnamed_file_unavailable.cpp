// Systems without unnamed files: every output is written under a temporary name of its own.
#include <cerrno>

#include "unnamed_file.h"

namespace fc14tool {

int OpenUnnamedFile(const std::string& /*folder*/, mode_t /*mode*/) {
    errno = EOPNOTSUPP;
    return -1;
}

int NameUnnamedFile(int /*descriptor*/, const std::string& /*name*/) {
    errno = EOPNOTSUPP;
    return -1;
}

}  // namespace fc14tool
