// The key-set lookup.
#include "lib/services/AdKeys.h"

#include <string>

#include "engine/core/Log.h"
#include "lib/services/DerivedTypes.h"

namespace Bexlo {
namespace {

// The class's name without its namespace, as the error line shows it.
template <class T>
constexpr std::string_view SimpleName();
template <>
constexpr std::string_view SimpleName<AdKeys>() {
    return "AdKeys";
}

}  // namespace

template <class T>
std::unique_ptr<T> AdKeys::InstantiateDerivative() {
    const auto& derived = DerivedTypes<T>::All();
    if (!derived.empty()) return derived.front().create();
    Engine::Log::Error(std::string(SimpleName<T>()) + " の派生クラスが見当たりません。");
    return std::make_unique<T>();
}

std::unique_ptr<AdKeys> AdKeys::Instantiate() {
    return InstantiateDerivative<AdKeys>();
}

}  // namespace Bexlo
