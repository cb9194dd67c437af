/*
 * Declares the reflected fields: those of Engine::Graphic and none of its own.
 */
#include "lib/input/NonDrawingGraphic.h"

namespace Quillmore::Brisklay {

DD_COMPONENT(NonDrawingGraphic) {
    f.Base<Engine::Graphic>();
}

}  // namespace Quillmore::Brisklay
