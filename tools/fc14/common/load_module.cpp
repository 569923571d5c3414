// The checks that tell a user why a file does not play, in the order a user would look.
#include "load_module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "replay/module_image.h"

namespace fc14tool {

std::optional<LoadedModule> LoadModule(const std::string& path, std::string& error) {
    if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read " + path + ": Is a directory";
        return std::nullopt;
    }
    const ModuleImage image = LoadFileImage(path.c_str());
    if (!image) {
        error = std::filesystem::file_size(path, ignored) == 0
                    ? path + ": the file is empty"
                    : "cannot read " + path + ": the whole file could not be read into memory";
        return std::nullopt;
    }
    zantor_tune* tune = nullptr;
    const zantor_status status = zantor_open(image.bytes.get(), image.size, &tune);
    if (status == ZANTOR_OK) {
        return LoadedModule{TunePtr(tune), image.size};
    }
    if (status == ZANTOR_ERROR_TOO_SHORT) {
        error = path + ": too short for a Future Composer 1.4 module (" +
                std::to_string(image.size) + " bytes; its header and first row need 193)";
    } else {
        error = path + ": " + zantor_status_message(status);
    }
    return std::nullopt;
}

}  // namespace fc14tool
