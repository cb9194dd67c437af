// libFuzzer's entry for an executable built with one target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (Fuzz::Targets().size() != 1) std::abort();
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Targets().front().run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
