// Components and records the asset tests share.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/assets/TextAsset.h"

namespace ReflectionTestTypes {

// The gap between 0 and 3 lets tests tell an entry's value from its position in the list, and
// leaves 2 as a number that must be refused.
enum class Mood { Calm = 0, Angry = 3 };
DD_ENUM(Mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});

// The defaults are not zero, so a test can tell a kept default from a field that was merely
// zeroed.
struct Battery {
    int level = 1;
    float power = 2.5f;
    DD_FIELDS(Battery)
};
class Probe : public Engine::Component {
public:
    bool _flag = false;
    int _count = 0;
    float _speed = 1.f;
    double _precise = 0;
    std::string _label = "none";
    Mood _mood = Mood::Calm;
    Engine::Vector2 _size{0.f};
    Engine::Vector3 _offset{0.f};
    Engine::Color _tint{1.f};
    Engine::Quaternion _turn{1, 0, 0, 0};
    std::vector<int> _steps;
    std::vector<Mood> _moods;
    Battery _battery;
    std::vector<Battery> _spares;
    Engine::Ref<Engine::GameObject> _target;
    std::vector<Engine::Ref<Engine::Transform>> _points;

private:
    // Private on purpose of coverage: decoding must reach it, and tests read it through hidden().
    int _hidden = 0;
    DD_FIELDS(Probe)

public:
    int hidden() const { return _hidden; }
};

class BaseProbe : public Engine::Component {
public:
    // Pure virtual, so the class cannot be created and is registered as abstract.
    virtual int Kind() const = 0;
    int _baseValue = 0;
    DD_FIELDS(BaseProbe)
};

class DerivedProbe : public BaseProbe {
public:
    int Kind() const override { return 1; }
    int _own = 0;
    DD_FIELDS(DerivedProbe)
};

// Refers to other objects of its file; notes what it saw when it woke.
class Linker : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> _first;
    Engine::Ref<Probe> _probe;
    std::vector<Engine::Ref<Engine::Transform>> _slots;
    Engine::PrefabRef<Probe> _spawn;
    Engine::AssetRef<Engine::TextAsset> _note;
    // Written by Awake and not registered as fields, so no file can set them.
    bool firstSetInAwake = false;
    bool parentSetInAwake = false;

protected:
    void Awake() override {
        firstSetInAwake = _first != nullptr;
        // A root is recognised by its children and a child by its parent, so either one shows that
        // the hierarchy was linked before waking.
        parentSetInAwake = transform()->childCount() > 0 || transform()->parent() != nullptr;
    }

private:
    DD_FIELDS(Linker)
};

}  // namespace ReflectionTestTypes
