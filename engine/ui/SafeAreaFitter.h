// Keeps its rect on the part of the screen that the phone leaves free (Screen::safeArea):
// the HUD's pieces go under one, so a notch, rounded corners or a home bar never cover them.
// The rect's anchors are set to the safe area within its parent's rect (normally the
// canvas, which spans the screen); its offsets are zero. It fits itself again whenever the
// screen's size or insets change, with the canvases, before the layout runs.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"

namespace Engine {

class SafeAreaFitter : public Component {
public:
    // Fits every enabled fitter of the current runtime whose screen changed (the UI's
    // canvas update calls this).
    static void FitAll();
    // Fits at once, whether or not the screen changed.
    void Fit();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned _fittedScreen = 0;
    unsigned _fittedParent = ~0u;

    DD_FIELDS(SafeAreaFitter)
};

}  // namespace Engine
