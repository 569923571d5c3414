// MixerInit when its tables cannot be had. This program replaces the allocation that the mixer
// uses for them, so that a chosen one fails; it is kept apart from the other mixer tests so
// that nothing else runs on the replacement.
#include <gtest/gtest.h>

#include <new>

#include "mixer/mixer.h"
#include "test_tune.h"

using namespace zantor;

namespace {

// 0: every allocation succeeds; n: the n-th one from now on fails.
int failingAllocation = 0;
int allocationsSeen = 0;

void FailAllocation(int n) {
    failingAllocation = n;
    allocationsSeen = 0;
}

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (failingAllocation != 0 && ++allocationsSeen == failingAllocation) {
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

TEST(MixerAllocation, AFailedTableIsReportedAndNoTableIsHeld) {
    for (const int failing : {1, 2}) {
        ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050),
                  1);  // tables from before must go too
        FailAllocation(failing);
        EXPECT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 0)
            << "allocation " << failing;
        ASSERT_GE(allocationsSeen, failing) << "the mixer did not ask for both tables";
        EXPECT_EQ(tune.mixer.volumeTable, nullptr) << "allocation " << failing;
        EXPECT_EQ(tune.mixer.stepTable, nullptr) << "allocation " << failing;
        FailAllocation(0);
        MixerFree(tune.mixer);
    }
    ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    EXPECT_EQ(tune.mixer.stepTable[0], 66493u);
    MixerFree(tune.mixer);
}

}  // namespace
