// Names of the anchors in scene files.
#include "engine/ui/TextAnchor.h"

#include "engine/assets/Reflection.h"

namespace Engine {

// Pairs each anchor with the name that stands for it in reflected data, so changing a string here
// cuts off scenes already saved with the old one, while the order of the pairs carries no meaning.
DD_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                     {"UpperCenter", TextAnchor::UpperCenter},
                     {"UpperRight", TextAnchor::UpperRight},
                     {"MiddleLeft", TextAnchor::MiddleLeft},
                     {"MiddleCenter", TextAnchor::MiddleCenter},
                     {"MiddleRight", TextAnchor::MiddleRight},
                     {"LowerLeft", TextAnchor::LowerLeft},
                     {"LowerCenter", TextAnchor::LowerCenter},
                     {"LowerRight", TextAnchor::LowerRight}});

}  // namespace Engine
