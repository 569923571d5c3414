// Files written with no name until they are complete, where the system has them: a program
// killed or a machine that loses power midway leaves nothing behind (unnamed_file_linux.cpp;
// unnamed_file_unavailable.cpp for the systems without).
#pragma once

#include <sys/types.h>

#include <string>

namespace fc14tool {

// Opens a new file with no name in `folder` for writing, with `mode`. Returns its descriptor, or
// -1 with errno set: EOPNOTSUPP or EISDIR where the system or the folder's file system cannot
// make one.
int OpenUnnamedFile(const std::string& folder, mode_t mode);

// Gives the unnamed file open as `descriptor` the name `name`, which must not exist. Returns 0,
// or -1 with errno set (EEXIST when the name is taken).
int NameUnnamedFile(int descriptor, const std::string& name);

}  // namespace fc14tool
