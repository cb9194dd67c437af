// Test entry: quiet engine log unless a test captures it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetVerbose(false);
    return RUN_ALL_TESTS();
}
