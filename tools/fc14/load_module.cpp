// The checks that tell a user why a file does not play, in the order a user would look.
#include "load_module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "render_session.h"

namespace fc14tool {

// Returns the file's image only after StartSession has accepted it; otherwise it fills `error` and
// returns nothing. The checks run from the file system inwards: opening, directory, reading, then
// the module itself.
std::optional<ModuleImage> LoadModule(const std::string& path, std::string& error) {
    // Opened only to get the system's reason from errno; LoadFileImage does the reading.
    if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // On some systems a directory can be opened for reading, so it needs its own test. The
    // error_code keeps the call from throwing.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read " + path + ": Is a directory";
        return std::nullopt;
    }
    ModuleImage image = LoadFileImage(path.c_str());
    if (!image) {
        // When the size cannot be found, file_size returns the largest value, not 0, so the second
        // message is chosen.
        error = std::filesystem::file_size(path, ignored) == 0
                    ? path + ": the file is empty"
                    : "cannot read " + path + ": the whole file could not be read into memory";
        return std::nullopt;
    }
    switch (StartSession(image.view())) {
        case StartResult::started:
            return image;
        case StartResult::notAModule:
            error = path + ": not a Future Composer 1.4 module";
            break;
        case StartResult::tooShort:
            error = path + ": too short for a Future Composer 1.4 module (" +
                    std::to_string(image.size) + " bytes; its header and first row need 193)";
            break;
        case StartResult::noWholeRow:
            error = path + ": the module's sequence holds no whole row";
            break;
        case StartResult::noMemory:
            error = "not enough memory for the mixer's tables";
            break;
    }
    return std::nullopt;
}

}  // namespace fc14tool
