// Reads a module file on Windows, where a narrow path is in the ANSI code page: the UTF-8 path
// becomes the wide one that reaches every name.
#include <windows.h>

#include <memory>
#include <new>

#include "api/module_file.h"
#include "replay/load_file_win32.h"

namespace zantor {

ModuleImage ReadModuleFile(const char* path) {
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (units <= 0) {
        return FailedImage(LoadFailure::cannotRead);
    }
    const std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[units]);
    if (!wide) {
        return FailedImage(LoadFailure::noMemory);
    }
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.get(), units);
    return LoadFileImage(wide.get());
}

}  // namespace zantor
