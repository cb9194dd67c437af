// Back-and-forth waves: each names the curve of its outward and of its return halves.
#pragma once

namespace Dustdash::Util {

enum class EaseWave : int {
    LinearWave = 0,
    QuadInOutWave = 1,
    QuadOutInWave = 2,
    SinInOutWave = 3,
    SinOutInWave = 4,
    CubicInOutWave = 5,
    CubicOutInWave = 6,
    CircuInOutWave = 7,
    CircuOutInWave = 8,
    QuartInOutWave = 9,
    QuartOutInWave = 10,
    QuintInOutWave = 11,
    QuintOutInWave = 12,
    ExpoInOutWave = 13,
    ExpoOutInWave = 14,
    ElasticInOutWave = 15,
    ElasticOutInWave = 16,
    BackInOutWave = 17,
    BackOutInWave = 18,
    BounceInOutWave = 19,
    BounceOutInWave = 20,
};

}  // namespace Dustdash::Util
