// Tween helpers.
#include "util/TweenUtils.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace {

// The name is looked up on the first call only; the getter and setter then share the cached id.
int EmissionId() {
    static const int id = Engine::Shader::PropertyToID("_EmissionColor");
    return id;
}

template <class Handle>
void KillPlaying(Handle& handle) {
    if (handle.IsPlaying()) handle.Kill(false);
}

}  // namespace

void TweenUtils::Kill(Engine::Tween& tween) {
    KillPlaying(tween);
    // Clearing drops a paused tween's handle too, so the caller can no longer resume it through
    // this variable.
    tween = {};
}

void TweenUtils::Kill(Engine::Sequence& sequence) {
    KillPlaying(sequence);
    sequence = {};
}

Engine::Sequence TweenUtils::KillAndNew(Engine::Sequence& sequence) {
    KillPlaying(sequence);
    sequence = Engine::Sequence::Create();
    return sequence;
}

Engine::Color TweenUtils::GetEmmisionColor(const Engine::Material& self) {
    return self.GetColor(EmissionId());
}

void TweenUtils::SetEmmisionColor(Engine::Material& self, const Engine::Color& color) {
    self.SetColor(EmissionId(), color);
}

// With a null `self` the tween is still made, starting from Color{0.f}, but its updates write
// nothing.
Engine::Tween TweenUtils::DOEmmison(const std::shared_ptr<Engine::Material>& self,
                                    const Engine::Color& color, float duration) {
    // The start is read now, not when the tween first updates: the getter hands back the
    // captured colour, which only the tween's own setter changes.
    auto current =
        std::make_shared<Engine::Color>(self ? GetEmmisionColor(*self) : Engine::Color{0.f});
    std::weak_ptr<Engine::Material> material = self;
    // The setter only stores each step in `current`, which the lambdas share and keep alive after
    // this function returns; OnUpdate then writes it to the material, replacing an emission colour
    // set elsewhere meanwhile.
    Engine::Tween tween = Engine::Tween::To<Engine::Vector4>(
        [current] { return *current; }, [current](const Engine::Vector4& c) { *current = c; },
        color, duration);
    tween.OnUpdate([current, material] {
        if (auto m = material.lock()) SetEmmisionColor(*m, *current);
    });
    return tween;
}
