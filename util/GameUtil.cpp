// Layer, rotation and money-text helpers.
#include "util/GameUtil.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Dustdash::Util {

namespace {
const std::array<std::string, 11> currencyIdentifiers = {"",   "K",  "M", "B", "T", "Q",
                                                         "Sx", "Sp", "O", "N", "D"};

// Nearest integer, halves to the even neighbour (the default rounding mode).
float Round(float x) {
    return std::nearbyint(x);
}

// The shortest text that reads back as the same float: no group separators, no trailing
// zeros, a point only when there is a fraction.
std::string FloatText(float a) {
    if (a == 0.f) a = 0.f;  // no "-0" for a rounded small loss
    return fmt::format("{}", a);
}
}  // namespace

void GameUtil::SetLayerReccursively(Engine::Transform* target, int layer) {
    if (!target) return;
    target->gameObject()->SetLayer(layer);
    // The count is read again after every child, as a child may reparent itself.
    for (int i = 0; i < target->childCount(); ++i) SetLayerReccursively(target->GetChild(i), layer);
}

Engine::Vector2 GameUtil::GetRotated(const Engine::Vector2& v, float degrees) {
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

const std::string& GameUtil::GetCurrencyIdentifier(int index, std::string& scratch) {
    if (index < static_cast<int>(currencyIdentifiers.size())) return currencyIdentifiers[index];
    scratch = fmt::format("E{0}", index);
    return scratch;
}

std::string GameUtil::ToCurrencyString(float amount) {
    float a = Round(amount);
    int i = 0;
    while (std::isfinite(a) && a > 1000.f) {
        const float q = a / 1000.f;
        if (q <= 100.f) break;
        ++i;
        a = q;
    }
    a = Round(a * 100.f) / 100.f;
    std::string scratch;
    return FloatText(a) + GetCurrencyIdentifier(i, scratch);
}

std::string GameUtil::ToShortCurrencyString(float amount) {
    float a = Round(amount);
    int i = 0;
    while (std::isfinite(a) && a >= 1000.f) {
        a /= 1000.f;
        ++i;
    }
    a = Round(a);
    std::string scratch;
    return FloatText(a) + GetCurrencyIdentifier(i, scratch);
}

}  // namespace Dustdash::Util
