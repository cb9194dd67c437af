// Placeholder adverts and the debugging screen, built from the engine's UI.
#include "engine/sdk/MediationOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine::Sdk {
namespace {

// A tap (press and release on it) runs the action: how the placeholders close.
class OverlayTap : public Component, public IPointerClickHandler {
public:
    std::function<void()> onTap;
    void OnPointerClick(PointerEventData&) override {
        if (onTap) onTap();
    }
};

// What the overlay must find again later: the canvas that the placeholders hang under, the two
// panels that can be hidden, and the one text that is rewritten. A banner is not remembered, since
// nothing here takes one down.
struct Objects {
    Ref<GameObject> root;
    Ref<GameObject> interstitial;
    Ref<GameObject> debugger;
    Ref<Text> debuggerText;
};

// Each runtime shows its own placeholders.
struct Overlay : RuntimeSystem {
    explicit Overlay(Runtime&) {}
    Objects objects;
};

// The overlay is asked for by the SDK's calls and steps, which run inside a runtime.
Objects& O() {
    return Runtime::Get()->System<Overlay>().objects;
}

// The size is added to the distance between the anchors. On an axis where the anchors are equal it
// is the size itself; where they run from 0 to 1, a size of 0 fills the parent and a negative one
// leaves a margin, so -120 leaves 60 on each side.
RectTransform* AddRect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(5);  // UI
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

RectTransform* FullScreen(const char* name, Transform* parent) {
    return AddRect(name, parent, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
}

Image* AddImage(RectTransform* rt, const Color& color, bool raycastTarget) {
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycastTarget);
    return image;
}

Text* AddText(RectTransform* rt, const std::string& text, float size, TextAnchor alignment,
              const Color& color = Color{1.f}) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(alignment);
    t->SetColor(color);
    // Words must not take the tap from the backdrop under them, which carries the OverlayTap.
    t->SetRaycastTarget(false);
    return t;
}

Transform* Root() {
    Objects& o = O();
    if (o.root) return o.root->transform();
    GameObject* go = GameObject::Create("MediationSdkOverlay");
    go->SetLayer(5);
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasScaler>();  // 1080 x 1920 reference, like the game's UI
    go->AddComponent<Canvas>()->SetSortingOrder(MediationOverlay::kSortingOrder);
    go->AddComponent<GraphicRaycaster>();
    // A scene load would otherwise destroy the canvas with the placeholders on it.
    Object::DontDestroyOnLoad(go);
    o.root = go;
    return go->transform();
}

// Full-screen panel that closes on a tap, with `front` children drawn above its backdrop.
GameObject* Panel(const char* name, const Color& backdrop, std::function<void()> onTap) {
    RectTransform* rt = FullScreen(name, Root());
    AddImage(rt, backdrop, true);
    rt->gameObject()->AddComponent<OverlayTap>()->onTap = std::move(onTap);
    return rt->gameObject();
}

}  // namespace

void MediationOverlay::ShowBanner(BannerPosition position, const Color& background,
                                  const std::string& label) {
    // A phone banner is 320 x 50 points: 960 x 150 reference units, on a strip as wide as
    // the screen that carries the background colour.
    const int p = static_cast<int>(position);
    // Values 0 to 2 are the top row, 3 to 5 the middle and 6 to 8 the bottom. The middle row
    // starts with the centre, so left is 4 and not 3 in the line below. Value 7 gives y 0 and x
    // .5: bottom centre.
    const float y = p <= 2 ? 1.f : p <= 5 ? .5f : 0.f;
    const float x = (p == 0 || p == 4 || p == 6) ? 0.f : (p == 2 || p == 5 || p == 8) ? 1.f : .5f;
    // y serves as anchor and pivot at once, which keeps the strip flush with its edge: at 1 it
    // hangs down 150 from the top, at 0 it stands on the bottom.
    RectTransform* strip = AddRect("Banner", Root(), {0, y}, {1, y}, {.5f, y}, {0, 0}, {0, 150});
    AddImage(strip, background, false);
    // x does the same sideways within the strip. At the reference width of 1080 the advert leaves
    // 120 free: all on one side for x 0 or 1, 60 on each side for .5.
    RectTransform* ad =
        AddRect("BannerAd", strip->transform(), {x, .5f}, {x, .5f}, {x, .5f}, {0, 0}, {960, 150});
    AddImage(ad, Color{0.13f, 0.40f, 0.85f, 1.f}, false);
    RectTransform* tag = AddRect("Tag", ad->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {90, 52});
    AddImage(tag, Color{1.f, 0.80f, 0.15f, 1.f}, false);
    AddText(AddRect("TagText", tag->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}), "AD",
            40, TextAnchor::MiddleCenter, Color{0.1f, 0.1f, 0.1f, 1.f});
    // The label is 900 wide (960 - 60) and moved right by 30, so it runs from 60 to the advert's
    // right edge.
    AddText(AddRect("Label", ad->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {30, 0}, {-60, 0}), label,
            48, TextAnchor::MiddleCenter);
}

void MediationOverlay::ShowInterstitial(const std::string& label, std::function<void()> onTap) {
    // The old panel goes first: only one reference is kept, and a second panel would leave the
    // first with no way to hide it.
    HideInterstitial();
    GameObject* panel = Panel("Interstitial", Color{0.06f, 0.07f, 0.10f, 0.97f}, std::move(onTap));
    Transform* t = panel->transform();
    AddText(AddRect("Title", t, {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 160}, {0, 120}),
            "Interstitial placeholder", 80, TextAnchor::MiddleCenter);
    AddText(AddRect("Unit", t, {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 20}, {0, 80}), label, 52,
            TextAnchor::MiddleCenter, Color{0.75f, 0.8f, 0.9f, 1.f});
    AddText(AddRect("Close", t, {0, 0}, {1, 0}, {.5f, 0}, {0, 220}, {0, 90}),
            "Tap anywhere to close", 56, TextAnchor::MiddleCenter, Color{1.f, 0.8f, 0.15f, 1.f});
    O().interstitial = panel;
}

void MediationOverlay::HideInterstitial() {
    if (GameObject* go = O().interstitial.get()) Object::Destroy(go);
    O().interstitial.Reset();
}

void MediationOverlay::ShowDebugger(const std::string& text, std::function<void()> onTap) {
    HideDebugger();
    GameObject* panel =
        Panel("MediationDebugger", Color{0.09f, 0.10f, 0.13f, 0.97f}, std::move(onTap));
    Transform* t = panel->transform();
    AddText(AddRect("Title", t, {0, 1}, {1, 1}, {.5f, 1}, {0, -80}, {-120, 100}),
            "Mediation debugger", 72, TextAnchor::MiddleLeft, Color{1.f, 0.8f, 0.15f, 1.f});
    // The box leaves 240 free at the top (200 + 40) and 160 at the bottom (200 - 40), so it starts
    // below the title, which ends 180 down. The text is kept for SetDebuggerText.
    O().debuggerText =
        AddText(AddRect("State", t, {0, 0}, {1, 1}, {.5f, .5f}, {0, -40}, {-120, -400}), text, 46,
                TextAnchor::UpperLeft);
    AddText(AddRect("Close", t, {0, 0}, {1, 0}, {.5f, 0}, {0, 120}, {0, 90}), "Tap to close", 56,
            TextAnchor::MiddleCenter, Color{0.75f, 0.8f, 0.9f, 1.f});
    O().debugger = panel;
}

void MediationOverlay::SetDebuggerText(const std::string& text) {
    // With no debugger open there is no text to change, and the call does nothing.
    if (Text* t = O().debuggerText.get()) t->SetText(text);
}

void MediationOverlay::HideDebugger() {
    if (GameObject* go = O().debugger.get()) Object::Destroy(go);
    O().debugger.Reset();
    O().debuggerText.Reset();
}

void MediationOverlay::Reset() {
    // O() uses the runtime without a check, so this has to leave first when there is none.
    if (!Runtime::Get()) return;
    O() = Objects{};
}

}  // namespace Engine::Sdk
