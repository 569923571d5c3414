// The choice of the hi-fi kernels a renderer takes.
#include "hifi/kernels.h"

#include <algorithm>

namespace zantor {

const HifiKernels& FastestHifiKernels() {
    const std::span<const HifiKernels> all = AllHifiKernels();
    static const HifiKernels& fastest =
        *std::find_if(all.rbegin(), all.rend(), [](const HifiKernels& k) { return k.runs; });
    return fastest;
}

}  // namespace zantor
