// The error log: lines reach the sink and stderr whole.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

TEST(Log, EmbeddedNulIsEscapedNotACutOff) {
    // The explicit length of 42 counts the NUL at index 17; built from the literal alone, the
    // string would end there and leave nothing to escape.
    const std::string text("refused \"Levels/A\0../x\": control character", 42);
    {
        Engine::LogCapture log;
        Engine::Log::Error(text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "refused \"Levels/A\\0../x\": control character");
    }
    ::testing::internal::CaptureStderr();
    Engine::Log::Error(text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[error] refused \"Levels/A\\0../x\": control character\n");
}
