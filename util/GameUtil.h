// Small helpers shared by the game code: layer masks, layers of whole hierarchies, 2D
// rotation, random picks and money written short with a magnitude suffix.
#pragma once
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "util/LayerEnum.h"

namespace Engine {
class Transform;
}

namespace Dustdash::Util {

class GameUtil {
public:
    GameUtil() = delete;

    static int ToLayerMask(LayerEnum layer) { return 1 << (static_cast<int>(layer) & 31); }
    static int AddLayer(int layerMask, LayerEnum layer) { return layerMask | ToLayerMask(layer); }
    // `target` and every descendant end on `layer`, the root first.
    static void SetLayerReccursively(Engine::Transform* target, int layer);
    // Counter-clockwise by `degrees`.
    static Engine::Vector2 GetRotated(const Engine::Vector2& v, float degrees);

    // A uniformly drawn element; the sequence must not be empty. Arrays and vectors are
    // indexed in place, so a pick made every frame allocates nothing.
    template <class Sequence>
    static auto GetRandom(const Sequence& values) {
        using T = std::decay_t<decltype(*std::begin(values))>;
        if constexpr (std::random_access_iterator<decltype(std::begin(values))>) {
            const auto count = static_cast<int>(std::end(values) - std::begin(values));
            return T(std::begin(values)[Engine::Random::Range(0, count)]);
        } else {
            std::vector<T> list(std::begin(values), std::end(values));
            return list[Engine::Random::Range(0, static_cast<int>(list.size()))];
        }
    }

    // Up to two decimals; divides by 1000 only while the quotient stays above 100
    // (123456 -> "123.46K").
    static std::string ToCurrencyString(float amount);
    // Whole numbers below 1000 with a suffix (1500 -> "2K").
    static std::string ToShortCurrencyString(float amount);

private:
    static const std::string& GetCurrencyIdentifier(int index, std::string& scratch);
};

}  // namespace Dustdash::Util
