// Unnamed files on Linux: O_TMPFILE, and a link through /proc/self/fd, which unlike
// AT_EMPTY_PATH needs no privilege.
#include <fcntl.h>
#include <unistd.h>

#include "unnamed_file.h"

namespace fc14tool {

int OpenUnnamedFile(const std::string& folder, mode_t mode) {
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int NameUnnamedFile(int descriptor, const std::string& name) {
    const std::string open = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

}  // namespace fc14tool
