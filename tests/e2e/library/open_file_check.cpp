// Opens the module whose wide path is its argument with zantor_open_file, by the path in UTF-8,
// and checks that it plays what zantor_open makes of the file's bytes read by the wide path; that
// a file that is not there and a path that is no UTF-8 cannot be read. Prints what it found and
// ends with 0 when everything held.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zantor/zantor.h"

namespace {

std::string Utf8(const std::wstring& wide) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), bytes, nullptr, nullptr);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}

std::vector<unsigned char> ReadWide(const wchar_t* path) {
    std::vector<unsigned char> bytes;
    if (FILE* in = _wfopen(path, L"rb")) {
        unsigned char block[4096];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
            bytes.insert(bytes.end(), block, block + got);
        }
        std::fclose(in);
    }
    return bytes;
}

std::vector<std::int16_t> FirstSecond(zantor_tune* tune) {
    std::vector<std::int16_t> samples(ZANTOR_EXACT_RATE);
    std::size_t written = 0;
    zantor_render(tune, samples.data(), samples.size(), &written);
    samples.resize(written);
    zantor_close(&tune);
    return samples;
}

int failures = 0;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::printf("failed: %s\n", what);
        ++failures;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: zantor-open-file MODULE\n");
        return 2;
    }
    const std::string path = Utf8(argv[1]);
    zantor_tune* fromFile = nullptr;
    const zantor_status status = zantor_open_file(path.c_str(), nullptr, &fromFile);
    Check(status == ZANTOR_OK, zantor_status_message(status));
    const std::vector<unsigned char> bytes = ReadWide(argv[1]);
    zantor_tune* fromBytes = nullptr;
    Check(zantor_open(bytes.data(), bytes.size(), &fromBytes) == ZANTOR_OK,
          "the file's bytes read by its wide path do not open");
    if (fromFile != nullptr && fromBytes != nullptr) {
        const std::vector<std::int16_t> file = FirstSecond(fromFile);
        Check(file.size() == ZANTOR_EXACT_RATE && file == FirstSecond(fromBytes),
              "the tune from the file plays otherwise than the tune from its bytes");
    }

    zantor_tune* none = nullptr;
    Check(
        zantor_open_file((path + ".missing").c_str(), nullptr, &none) == ZANTOR_ERROR_CANNOT_READ &&
            none == nullptr,
        "a file that is not there is not one that cannot be read");
    Check(zantor_open_file("C:\\\xff\xfe.fc4", nullptr, &none) == ZANTOR_ERROR_CANNOT_READ &&
              none == nullptr,
          "a path that is no UTF-8 is not one that cannot be read");
    if (failures == 0) {
        std::printf("zantor_open_file: %s plays as its bytes do\n", path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
