// Opens a tune from a module file: the file read whole, then opened as its bytes are.
#include <new>

#include "api/module_file.h"
#include "zantor/zantor.h"

namespace {

zantor_status StatusOf(zantor::LoadFailure failure) {
    switch (failure) {
        case zantor::LoadFailure::none:
            break;
        case zantor::LoadFailure::empty:
            return ZANTOR_ERROR_EMPTY;
        case zantor::LoadFailure::noMemory:
            return ZANTOR_ERROR_NO_MEMORY;
        case zantor::LoadFailure::cannotRead:
            return ZANTOR_ERROR_CANNOT_READ;
    }
    return ZANTOR_OK;
}

}  // namespace

extern "C" zantor_status zantor_open_file(const char* path, const zantor_output_format* format,
                                          zantor_tune** tune) {
    if (tune == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    *tune = nullptr;
    if (path == nullptr) {
        return ZANTOR_ERROR_NULL_POINTER;
    }
    zantor::ModuleImage image;
    // The file streams and paths allocate as they go, and say so by throwing.
    try {
        image = zantor::ReadModuleFile(path);
    } catch (const std::bad_alloc&) {
        return ZANTOR_ERROR_NO_MEMORY;
    }
    if (!image) {
        return StatusOf(image.failure);
    }
    return zantor_open_with(image.bytes.get(), image.size, format, tune);
}
