// The C interface when memory runs out: each allocation a call makes fails in turn, and the call
// says ZANTOR_ERROR_NO_MEMORY, leaves its outputs as they were and can be made again. This
// program replaces the allocation functions, so that nothing else runs on the replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "open_tune.h"
#include "zantor/zantor.h"

namespace {

// 0: every allocation succeeds; n: the n-th one from now on fails.
int failingAllocation = 0;
int allocationsSeen = 0;

void FailAllocation(int n) {
    failingAllocation = n;
    allocationsSeen = 0;
}

void* Allocate(std::size_t size) {
    if (failingAllocation != 0 && ++allocationsSeen == failingAllocation) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* block = Allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

// Every form of new and delete, so that each block comes from malloc and goes back to free,
// whichever runtime (the sanitizers' as well) supplies the forms not given here.
void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace {

constexpr unsigned char kMarker = 0xA5;

// An output filled with the marker byte, on the stack: nothing may be allocated while an
// allocation is set to fail but what the call itself asks for.
template <typename T>
T Marked() {
    T value;
    std::memset(&value, kMarker, sizeof value);
    return value;
}

template <typename T>
bool HoldsOnlyMarker(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    return std::all_of(bytes, bytes + sizeof value, [](unsigned char b) { return b == kMarker; });
}

// A call that allocates, made on an open tune of the demo; it returns its status and sets
// `outputsAsSaid` when its outputs are what the header says for that status.
struct AllocatingCall {
    const char* name;
    std::function<zantor_status(zantor_tune*, bool& outputsAsSaid)> call;
};

std::vector<AllocatingCall> AllocatingCalls(const std::vector<std::uint8_t>& module) {
    return {
        {"zantor_open",
         [&module](zantor_tune*, bool& outputsAsSaid) {
             zantor_tune* opened = nullptr;
             const zantor_status status = zantor_open(module.data(), module.size(), &opened);
             outputsAsSaid = (status == ZANTOR_OK) == (opened != nullptr);
             zantor_close(&opened);
             return status;
         }},
        {"zantor_open_file",
         [](zantor_tune*, bool& outputsAsSaid) {
             zantor_tune* opened = nullptr;
             const zantor_status status = zantor_open_file(DEMO_MODULE, nullptr, &opened);
             outputsAsSaid = (status == ZANTOR_OK) == (opened != nullptr);
             zantor_close(&opened);
             return status;
         }},
        {"zantor_summary_of",
         [](zantor_tune* tune, bool& outputsAsSaid) {
             zantor_summary summary = Marked<zantor_summary>();
             summary.size = sizeof summary;
             const zantor_status status = zantor_summary_of(tune, &summary);
             outputsAsSaid = status == ZANTOR_OK
                                 ? summary.rows == 8
                                 : HoldsOnlyMarker(summary.rows) && HoldsOnlyMarker(summary.slots);
             return status;
         }},
        {"zantor_limit_count",
         [](zantor_tune* tune, bool& outputsAsSaid) {
             std::size_t count = Marked<std::size_t>();
             const zantor_status status = zantor_limit_count(tune, &count);
             outputsAsSaid = status == ZANTOR_OK ? count == 0 : HoldsOnlyMarker(count);
             return status;
         }},
        {"zantor_render_voices",
         [](zantor_tune* tune, bool& outputsAsSaid) {
             std::array<std::array<std::int16_t, 100>, 5> buffers{};
             for (auto& buffer : buffers) {
                 buffer.fill(7);
             }
             std::int16_t* const voices[4] = {buffers[1].data(), buffers[2].data(),
                                              buffers[3].data(), buffers[4].data()};
             std::size_t written = 99;
             const zantor_status status =
                 zantor_render_voices(tune, buffers[0].data(), voices, 100, &written);
             const bool untouched = std::all_of(buffers.begin(), buffers.end(), [](auto& b) {
                 return std::all_of(b.begin(), b.end(), [](std::int16_t s) { return s == 7; });
             });
             outputsAsSaid = status == ZANTOR_OK
                                 ? written == 100 && !untouched
                                 : written == 0 && untouched && zantor_position(tune) == 0;
             return status;
         }},
        {"zantor_summary_text",
         [](zantor_tune* tune, bool& outputsAsSaid) {
             const char* text = "untouched";
             const zantor_status status = zantor_summary_text(tune, &text);
             outputsAsSaid = status == ZANTOR_OK
                                 ? std::string(text).starts_with("sequence rows: 8\n")
                                 : std::string(text) == "untouched";
             return status;
         }},
    };
}

TEST(ApiAllocation, EachFailedAllocationGivesNoMemoryAndTheCallCanBeMadeAgain) {
    const std::vector<std::uint8_t> demo = DemoModule();
    ASSERT_FALSE(demo.empty()) << DEMO_MODULE;
    for (const AllocatingCall& c : AllocatingCalls(demo)) {
        zantor_tune* tune = nullptr;
        ASSERT_EQ(zantor_open(demo.data(), demo.size(), &tune), ZANTOR_OK);
        int failing = 1;
        for (;; ++failing) {
            bool outputsAsSaid = false;
            FailAllocation(failing);
            const zantor_status status = c.call(tune, outputsAsSaid);
            const bool failed = allocationsSeen >= failing;
            FailAllocation(0);
            if (!failed) {
                EXPECT_EQ(status, ZANTOR_OK) << c.name << " with every allocation had";
                EXPECT_TRUE(outputsAsSaid) << c.name << " with every allocation had";
                break;
            }
            EXPECT_EQ(status, ZANTOR_ERROR_NO_MEMORY) << c.name << ", allocation " << failing;
            EXPECT_TRUE(outputsAsSaid) << c.name << ", allocation " << failing;
        }
        EXPECT_GT(failing, 1) << c.name << " allocated nothing: the test shows nothing";
        zantor_close(&tune);
    }
}

}  // namespace
