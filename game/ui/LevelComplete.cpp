// Showing and hiding the banner's image.
#include "game/ui/LevelComplete.h"

#include "engine/ui/Image.h"

namespace Bexlo::HyperCasual {

DD_COMPONENT(LevelComplete) {
    f.Field("image", &LevelComplete::image);
}

void LevelComplete::Start() {
    Hide();
}

void LevelComplete::Show() {
    if (image) image->SetEnabled(true);
}

void LevelComplete::Hide() {
    if (image) image->SetEnabled(false);
}

}  // namespace Bexlo::HyperCasual
