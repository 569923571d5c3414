// Reads a module file on systems whose paths are bytes: a UTF-8 path is the file's own name.
#include "api/module_file.h"

namespace zantor {

ModuleImage ReadModuleFile(const char* path) {
    return LoadFileImage(path);
}

}  // namespace zantor
