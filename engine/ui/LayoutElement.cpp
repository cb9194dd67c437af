// Designer fields of layout elements.
#include "engine/ui/LayoutElement.h"

namespace Engine {

// Binds field names straight to the private members behind the layout getters, so a size left at
// its default of -1 goes on offering no opinion.
DD_COMPONENT(LayoutElement) {
    f.Field("ignoreLayout", &LayoutElement::_ignoreLayout);
    f.Field("minWidth", &LayoutElement::_minWidth);
    f.Field("minHeight", &LayoutElement::_minHeight);
    f.Field("preferredWidth", &LayoutElement::_preferredWidth);
    f.Field("preferredHeight", &LayoutElement::_preferredHeight);
    f.Field("flexibleWidth", &LayoutElement::_flexibleWidth);
    f.Field("flexibleHeight", &LayoutElement::_flexibleHeight);
}

}  // namespace Engine
