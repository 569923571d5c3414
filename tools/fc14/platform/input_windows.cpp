// Module input on Windows: files and pipes through the C runtime, in binary mode, opened by their
// UTF-16 names. Windows has no named pipes in its file system, so a read never waits for a
// writer to come.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>

#include "input_file.h"
#include "wide_text_windows.h"

namespace fc14tool {

namespace {

InputKind KindOf(unsigned short mode) {
    if ((mode & _S_IFMT) == _S_IFREG) {
        return InputKind::regular;
    }
    if ((mode & _S_IFMT) == _S_IFIFO) {
        return InputKind::pipe;
    }
    return (mode & _S_IFMT) == _S_IFDIR ? InputKind::directory : InputKind::other;
}

int Describe(InputFile& input) {
    struct _stat64 status {};
    if (_fstat64(input.descriptor, &status) != 0) {
        return 0;
    }
    input.kind = KindOf(status.st_mode);
    input.size = input.kind == InputKind::regular ? static_cast<std::uint64_t>(status.st_size) : 0;
    return 1;
}

}  // namespace

InputFile::~InputFile() {
    if (descriptor > 2) {
        _close(descriptor);
    }
}

int OpenInput(const std::string& path, InputFile& input) {
    if (path == "-") {
        input.descriptor = 0;
        _setmode(0, _O_BINARY);
        return Describe(input);
    }
    const std::wstring name = WideFromUtf8(path);
    struct _stat64 status {};
    if (_wstat64(name.c_str(), &status) != 0) {
        return 0;
    }
    input.kind = KindOf(status.st_mode);
    if (input.kind == InputKind::directory || input.kind == InputKind::other) {
        return 1;
    }
    input.descriptor = _wopen(name.c_str(), _O_RDONLY | _O_BINARY);
    return input.descriptor >= 0 && Describe(input) != 0 ? 1 : 0;
}

long ReadInput(InputFile& input, std::uint8_t* into, std::size_t count,
               const std::function<void()>& /*waiting*/,
               const std::function<bool()>& /*stopAsked*/) {
    const auto most = static_cast<unsigned>(count < INT_MAX ? count : INT_MAX);
    return _read(input.descriptor, into, most);
}

}  // namespace fc14tool
