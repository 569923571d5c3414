// The Windows build's module loader, which takes the path wide: a file whose name lies outside
// the ANSI code page cannot be reached through a narrow path there.
#pragma once

#include "replay/module_image.h"

namespace zantor {

// Reads the whole file at path into one new block, as LoadFileImage(const char*) does. Returns
// an image without bytes (none) when the file can't be opened or reads short (cannotRead), is
// empty (empty), or is larger than one read can take or memory can address, or can't be
// allocated (noMemory). Defined only in the Windows build (load_file_win32.cpp).
ModuleImage LoadFileImage(const wchar_t* path);

}  // namespace zantor
