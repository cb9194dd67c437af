// Easing curves against their formulas, the end clamps, and the back-and-forth waves.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "util/EaseUtil.h"

using namespace Dustdash::Util;
using Engine::Color;
using Engine::Vector3;

namespace {

// Checks the easing functions by value: a table holds each curve's expected result at four times,
// and one test walks it through EaseUtil::Lerp from 0 to 1, so the result is the curve value
// itself. Further tests use other ranges to show how that value scales numbers, vectors and
// colours. The wave tests build on the same curves: a wave is one curve on the way out and another
// on the way back, and the last table fixes which pair each wave name stands for.
struct CurveCase {
    EaseType ease;
    float at[4];  // the curve at t = 0.1, 0.25, 0.5, 0.8
};

// Reference values worked out in double precision from the curve formulas.
const std::vector<CurveCase> kCurves = {
    {EaseType::Linear, {0.1f, 0.25f, 0.5f, 0.8f}},
    {EaseType::QuadOut, {0.19f, 0.4375f, 0.75f, 0.96f}},
    {EaseType::QuadIn, {0.01f, 0.0625f, 0.25f, 0.64f}},
    {EaseType::QuadInOut, {0.02f, 0.125f, 0.5f, 0.92f}},
    {EaseType::SinOut, {0.1564345f, 0.3826834f, 0.7071068f, 0.9510565f}},
    {EaseType::SinIn, {0.01231166f, 0.07612047f, 0.2928932f, 0.690983f}},
    {EaseType::SinInOut, {0.02447174f, 0.1464466f, 0.5f, 0.9045085f}},
    {EaseType::CubicOut, {0.271f, 0.578125f, 0.875f, 0.992f}},
    {EaseType::CubicIn, {0.001f, 0.015625f, 0.125f, 0.512f}},
    {EaseType::CubicInOut, {0.004f, 0.0625f, 0.5f, 0.968f}},
    {EaseType::CircuOut, {0.4358899f, 0.6614378f, 0.8660254f, 0.9797959f}},
    {EaseType::CircuIn, {0.005012563f, 0.03175416f, 0.1339746f, 0.4f}},
    {EaseType::CircuInOut, {0.01010205f, 0.0669873f, 0.5f, 0.9582576f}},
    {EaseType::QuartOut, {0.3439f, 0.6835938f, 0.9375f, 0.9984f}},
    {EaseType::QuartIn, {0.0001f, 0.00390625f, 0.0625f, 0.4096f}},
    {EaseType::QuartInOut, {0.0008f, 0.03125f, 0.5f, 0.9872f}},
    {EaseType::QuintOut, {0.40951f, 0.7626953f, 0.96875f, 0.99968f}},
    {EaseType::QuintIn, {1e-05f, 0.0009765625f, 0.03125f, 0.32768f}},
    {EaseType::QuintInOut, {0.00016f, 0.015625f, 0.5f, 0.99488f}},
    {EaseType::ExpoOut, {0.5f, 0.8232233f, 0.96875f, 0.9960938f}},
    {EaseType::ExpoIn, {0.001953125f, 0.005524272f, 0.03125f, 0.25f}},
    {EaseType::ExpoInOut, {0.001953125f, 0.015625f, 0.5f, 0.9921875f}},
    {EaseType::ElasticOut, {1.226995f, 0.9323505f, 1.022097f, 1.00316f}},
    {EaseType::ElasticIn, {0.001740247f, -0.005103762f, -0.02209709f, -0.1469463f}},
    {EaseType::ElasticInOut, {-0.001580111f, -0.01104854f, 0.5f, 0.9925699f}},
    {EaseType::BackOut, {0.5491153f, 1.108455f, 1.375f, 1.109557f}},
    {EaseType::BackIn, {-0.0299017f, -0.1611517f, -0.375f, 0.0417718f}},
    {EaseType::BackInOut, {-0.05477853f, -0.1875f, 0.5f, 1.158211f}},
    {EaseType::BounceOut, {0.075625f, 0.4726562f, 0.71875f, 0.9122438f}},
    {EaseType::BounceIn, {-1.776357e-15f, 0.04113573f, 0.28125f, 0.6975f}},
    {EaseType::BounceInOut, {0.04387812f, 0.140625f, 0.5f, 0.8635f}},
};
// These times belong to the columns of CurveCase::at by position; changing one means working out
// that column anew for every curve.
constexpr float kTimes[4] = {0.1f, 0.25f, 0.5f, 0.8f};

}  // namespace

// The ends are compared with exact equality, as an animation must land on its target and not
// beside it. Between them a small tolerance allows for single precision.
TEST(EaseUtil, EveryCurveMatchesItsFormulaAndEndsExactly) {
    // Guards the table itself: a row dropped by accident would otherwise just go untested.
    ASSERT_EQ(kCurves.size(), 31u);
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(EaseUtil::Lerp(0.f, 1.f, 0.f, c.ease), 0.f);
        EXPECT_EQ(EaseUtil::Lerp(0.f, 1.f, 1.f, c.ease), 1.f);
        // Time outside 0 to 1 is held at the nearer end, here 3 and 7. Without that, Back and
        // Elastic curves could run far out of range.
        EXPECT_EQ(EaseUtil::Lerp(3.f, 7.f, -0.5f, c.ease), 3.f);
        EXPECT_EQ(EaseUtil::Lerp(3.f, 7.f, 1.5f, c.ease), 7.f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(EaseUtil::Lerp(0.f, 1.f, kTimes[i], c.ease), c.at[i], 2e-5f)
                << "t=" << kTimes[i];
    }
}

// An in-out curve is two halves that join at t = 0.5, so an error in either half shows as a step
// there. The tolerance is tighter than in the table test.
TEST(EaseUtil, InOutCurvesPassTheMiddle) {
    for (EaseType e : {EaseType::QuadInOut, EaseType::CubicInOut, EaseType::QuartInOut,
                       EaseType::QuintInOut, EaseType::SinInOut, EaseType::CircuInOut})
        EXPECT_NEAR(EaseUtil::Lerp(0.f, 1.f, 0.5f, e), 0.5f, 1e-6f) << static_cast<int>(e);
}

TEST(EaseUtil, UnknownCurveIsLinearAndOvershootsHaveTheirSign) {
    // Neither 31 nor -1 names a curve here, so the result is plain linear: 2 + 0.3 * (4 - 2) =
    // 2.6.
    EXPECT_FLOAT_EQ(EaseUtil::Lerp(2.f, 4.f, 0.3f, static_cast<EaseType>(31)), 2.6f);
    EXPECT_FLOAT_EQ(EaseUtil::Lerp(2.f, 4.f, 0.3f, static_cast<EaseType>(-1)), 2.6f);
    // Back curves leave the range on purpose: BackIn first dips below the start, BackOut passes
    // the target before settling. Clamping applies to time, not to the result.
    EXPECT_LT(EaseUtil::Lerp(0.f, 1.f, 0.01f, EaseType::BackIn), 0.f);
    EXPECT_GT(EaseUtil::Lerp(0.f, 1.f, 0.99f, EaseType::BackOut), 1.f);
    // The arcs of the bounce meet at 4/11, 8/11 and 0.9, and each of them touches 1 there. In the
    // first arc, 7.5625 * (4/11)^2 = 1. The last time checks that the curve comes back to 1 just
    // before the end clamp takes over.
    for (float t : {4.f / 11.f, 8.f / 11.f, 0.9f, 0.99999f})
        EXPECT_NEAR(EaseUtil::Lerp(0.f, 1.f, t, EaseType::BounceOut), 1.f, 1e-4f) << t;
}

// The curve is worked out once from t and then applied to each component's own range. QuadIn at
// 0.5 is 0.25, so y goes from 10 to 10 + 0.25 * 10 = 12.5.
TEST(EaseUtil, VectorAndColourEaseEachComponent) {
    const Vector3 v = EaseUtil::Lerp(Vector3{0, 10, -4}, Vector3{4, 20, 4}, 0.5f, EaseType::QuadIn);
    EXPECT_FLOAT_EQ(v.x, 1.f);
    EXPECT_FLOAT_EQ(v.y, 12.5f);
    EXPECT_FLOAT_EQ(v.z, -2.f);
    const Color c =
        EaseUtil::Lerp(Color{0, 0, 0, 1}, Color{1, 0.5f, 0, 0}, 0.25f, EaseType::QuadOut);
    // QuadOut at 0.25 is 1 - 0.75^2 = 0.4375. Alpha runs downwards, from 1 to 0, and so ends at 1
    // - 0.4375 = 0.5625.
    EXPECT_FLOAT_EQ(c.r, 0.4375f);
    EXPECT_FLOAT_EQ(c.g, 0.21875f);
    EXPECT_FLOAT_EQ(c.b, 0.f);
    EXPECT_FLOAT_EQ(c.a, 0.5625f);
}

// The place in the wave is startWave + t * waveNum; its whole part drops out, the first half of
// the rest goes out and the second half comes back. At t = 0.75 with one wave the return is half
// done: QuadIn gives 0.25, so the value is 5 - 0.25 * 5 = 3.75.
TEST(EaseUtil, WaveRunsOutAndBack) {
    struct Case {
        float t, waveNum, startWave, expected;
    };
    // With a start of -0.25 the place equals 0.75 of a wave, which lies in the returning half. A
    // negative count holds the value at the place startWave gives, whatever t is.
    const Case cases[] = {
        {0.25f, 1, 0, 3.75f},     {0.75f, 1, 0, 3.75f},
        {0.5f, 1, 0, 5.f},        {1.f, 1, 0, 0.f},
        {0.f, 1, 0.5f, 5.f},      // starting half a wave in begins at `to`
        {1.f / 6.f, 3, 0, 5.f},   // three trips: the first peak comes at 1/6
        {0.f, -2, 0.25f, 3.75f},  // a negative count never moves
        {0.7f, -2, 0.25f, 3.75f}, {1.f, -2, 0.25f, 3.75f},
        {0.f, 1, -0.25f, 3.75f},  // before the start: a return half
    };
    for (const Case& c : cases)
        EXPECT_NEAR(
            EaseUtil::LerpWave(0.f, 5.f, c.t, EaseWave::QuadOutInWave, c.waveNum, c.startWave),
            c.expected, 1e-5f)
            << "t=" << c.t << " waves=" << c.waveNum << " start=" << c.startWave;
    // At 0.75 the linear wave is halfway back from 2, hence 1.
    const Vector3 v =
        EaseUtil::LerpWave(Vector3{0.f}, Vector3{2.f}, 0.75f, EaseWave::LinearWave, 1, 0);
    EXPECT_FLOAT_EQ(v.y, 1.f);
    // This overload takes the two curves directly instead of a wave name. At 0.25 the way out is
    // half done, and QuadIn gives 0.25; with the pair swapped it would be 0.75.
    const Color c = EaseUtil::LerpWave(Color{0.f}, Color{1.f}, 0.25f, EaseType::QuadIn,
                                       EaseType::QuadOut, 1, 0);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
}

// The first curve serves the way out and the second the way back, so QuadInOutWave is QuadIn then
// QuadOut over a whole trip. That is not the single curve EaseType::QuadInOut. Values with no row
// of their own, here 21 and -3, must give linear both ways.
TEST(EaseUtil, WavePairsFollowTheirTable) {
    struct Case {
        EaseWave wave;
        EaseType odd, even;
    };
    const Case cases[] = {
        {EaseWave::LinearWave, EaseType::Linear, EaseType::Linear},
        {EaseWave::QuadInOutWave, EaseType::QuadIn, EaseType::QuadOut},
        {EaseWave::QuadOutInWave, EaseType::QuadOut, EaseType::QuadIn},
        {EaseWave::SinInOutWave, EaseType::SinIn, EaseType::SinOut},
        {EaseWave::SinOutInWave, EaseType::SinOut, EaseType::SinIn},
        {EaseWave::CubicInOutWave, EaseType::CubicIn, EaseType::CubicOut},
        {EaseWave::CubicOutInWave, EaseType::CubicOut, EaseType::CubicIn},
        {EaseWave::CircuInOutWave, EaseType::CircuIn, EaseType::CircuOut},
        {EaseWave::CircuOutInWave, EaseType::CircuOut, EaseType::CircuIn},
        {EaseWave::QuartInOutWave, EaseType::QuartIn, EaseType::QuartOut},
        {EaseWave::QuartOutInWave, EaseType::QuartOut, EaseType::QuartIn},
        {EaseWave::QuintInOutWave, EaseType::QuintIn, EaseType::QuintOut},
        {EaseWave::QuintOutInWave, EaseType::QuintOut, EaseType::QuintIn},
        {EaseWave::ExpoInOutWave, EaseType::ExpoIn, EaseType::ExpoOut},
        {EaseWave::ExpoOutInWave, EaseType::ExpoOut, EaseType::ExpoIn},
        {EaseWave::ElasticInOutWave, EaseType::ElasticIn, EaseType::ElasticOut},
        {EaseWave::ElasticOutInWave, EaseType::ElasticOut, EaseType::ElasticIn},
        {EaseWave::BackInOutWave, EaseType::BackIn, EaseType::BackOut},
        {EaseWave::BackOutInWave, EaseType::BackOut, EaseType::BackIn},
        {EaseWave::BounceInOutWave, EaseType::BounceIn, EaseType::BounceOut},
        {EaseWave::BounceOutInWave, EaseType::BounceOut, EaseType::BounceIn},
        {static_cast<EaseWave>(21), EaseType::Linear, EaseType::Linear},
        {static_cast<EaseWave>(-3), EaseType::Linear, EaseType::Linear},
    };
    for (const Case& c : cases) {
        // Both start as BackIn so that an output the converter forgets to write fails in every row
        // that expects another curve.
        EaseType odd = EaseType::BackIn, even = EaseType::BackIn;
        EaseUtil::EaseWaveToEasingConverter(c.wave, odd, even);
        EXPECT_EQ(odd, c.odd) << static_cast<int>(c.wave);
        EXPECT_EQ(even, c.even) << static_cast<int>(c.wave);
    }
}
