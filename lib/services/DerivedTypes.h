// The types of the program that derive from a base T, in the order they made themselves
// known: each derived type registers once, next to its definition, with
//   DD_DERIVED_TYPE(AdKeys, AdKeysXXX);
// and a lookup takes the first one. Registration runs before main, lookups after it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Bexlo {

template <class T>
class DerivedTypes {
public:
    struct Entry {
        std::string name;
        std::unique_ptr<T> (*create)();
    };

    template <class D>
    static bool Register(std::string_view name) {
        static_assert(std::is_base_of_v<T, D> && !std::is_same_v<T, D>,
                      "only types derived from the base register");
        static_assert(std::is_default_constructible_v<D>, "a parameterless constructor is needed");
        List().push_back(EntryOf<D>(name));
        return true;
    }
    static const std::vector<Entry>& All() { return List(); }

    // Replaces the list while it lives (tests: a build without a derived type, or with
    // another one first).
    class Scope {
    public:
        explicit Scope(std::vector<Entry> entries)
            : _saved(std::exchange(List(), std::move(entries))) {}
        ~Scope() { List() = std::move(_saved); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::vector<Entry> _saved;
    };
    template <class D>
    static Entry EntryOf(std::string_view name) {
        return {std::string(name), [] { return std::unique_ptr<T>(std::make_unique<D>()); }};
    }

private:
    static std::vector<Entry>& List() {
        static std::vector<Entry> list;
        return list;
    }
};

}  // namespace Bexlo

#define DD_DERIVED_TYPE_CAT2(a, b) a##b
#define DD_DERIVED_TYPE_CAT(a, b) DD_DERIVED_TYPE_CAT2(a, b)
#define DD_DERIVED_TYPE(Base, Derived)                                                \
    [[maybe_unused]] static const bool DD_DERIVED_TYPE_CAT(ddDerived_, __COUNTER__) = \
        ::Bexlo::DerivedTypes<Base>::Register<Derived>(#Derived)
