// The run's render figures: largest and mean per frame, over every pass and the UI, and the
// frame time that 95 % of frames stay within.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/RenderStatsLog.h"

using Engine::RenderStats;
using Engine::RenderStatsLog;

namespace {

RenderStats Frame(int colour, int shadow, int ui, int triangles) {
    RenderStats s;
    s.drawCalls = colour;
    s.shadowDrawCalls = shadow;
    s.uiDrawCalls = ui;
    s.triangles = triangles;
    s.shadowTriangles = triangles / 2;
    s.uiTriangles = 2 * ui;
    return s;
}

}  // namespace

TEST(RenderStatsLog, CountsEveryPassAndTheUiLargestAndMean) {
    RenderStatsLog log;
    EXPECT_EQ(log.drawCalls().max, 0);
    EXPECT_EQ(log.frameMsP95(), 0.0);
    log.Add(Frame(10, 4, 2, 100), 5.0);
    log.Add(Frame(30, 8, 6, 300), 5.0);
    EXPECT_EQ(log.frames(), 2);
    EXPECT_EQ(log.drawCalls().max, 44);
    EXPECT_DOUBLE_EQ(log.drawCalls().mean, (16 + 44) / 2.0);
    EXPECT_EQ(log.shadowDrawCalls().max, 8);
    EXPECT_DOUBLE_EQ(log.shadowDrawCalls().mean, 6.0);
    EXPECT_EQ(log.triangles().max, 300 + 150 + 12);
    EXPECT_DOUBLE_EQ(log.triangles().mean, (154.0 + 462.0) / 2.0);
}

TEST(RenderStatsLog, FrameTimeP95IsTheTimeNineteenFramesInTwentyStayWithin) {
    struct Case {
        std::vector<double> ms;
        double p95;  // the upper edge of the 0.05 ms bin that holds it
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {{4.0}, 4.05},
        // 19 quick frames and one slow one: the slow one is the 5 % left out.
        {{3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0,
          3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 90.0},
         3.05},
        // Two slow frames in twenty are more than 5 %.
        {{3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0,  3.0,
          3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 90.0, 90.0},
         90.05},
        // A frame longer than the bins reach counts in the last; nonsense counts as zero.
        {{1000.0, 2000.0}, 400.0},
        {{nan, -3.0}, 0.05},
    };
    for (const Case& c : cases) {
        RenderStatsLog log;
        for (double ms : c.ms) log.Add(RenderStats{}, ms);
        EXPECT_NEAR(log.frameMsP95(), c.p95, 1e-9) << c.ms.size() << " frames, first " << c.ms[0];
    }
}
