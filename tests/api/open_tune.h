// What the C interface's tests share: the demo's bytes, and a tune that closes itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "zantor/zantor.h"

// The bytes of examples/demo.fc4 (DEMO_MODULE, set by the build).
inline std::vector<std::uint8_t> DemoModule() {
    std::ifstream file(DEMO_MODULE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A tune opened from `module` in `format` (the exact sound when null); closed when the test
// ends.
class OpenTune {
  public:
    explicit OpenTune(const std::vector<std::uint8_t>& module,
                      const zantor_output_format* format = nullptr) {
        EXPECT_EQ(zantor_open_with(module.data(), module.size(), format, &tune_), ZANTOR_OK);
    }
    ~OpenTune() { zantor_close(&tune_); }
    OpenTune(const OpenTune&) = delete;
    OpenTune& operator=(const OpenTune&) = delete;

    zantor_tune* get() const { return tune_; }

  private:
    zantor_tune* tune_ = nullptr;
};
