// Reads a module file named by a UTF-8 path, the way the platform names files: one platform
// file each (module_file_posix.cpp, module_file_win32.cpp).
#pragma once

#include "replay/module_image.h"

namespace zantor {

// The whole file at the UTF-8 `path`, or no bytes and why not, as LoadFileImage tells it.
ModuleImage ReadModuleFile(const char* path);

}  // namespace zantor
