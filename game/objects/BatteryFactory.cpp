// Choosing the template for a kind of battery.
#include "game/objects/BatteryFactory.h"

namespace Dustdash {

Battery* BatteryFactory::GetIdleObject(BatteryType type) {
    for (const BatteryDictionary& entry : _batteryDictionary) {
        if (entry.type != type) continue;
        // A template argument picks the pool's inherited GetIdleObject; without the header's
        // using-declaration this overload would hide it. The first entry of the kind decides: if
        // it has no template, a later one is not tried.
        return entry.templateObject ? GetIdleObject(entry.templateObject) : nullptr;
    }
    return nullptr;
}

DD_ENUM(BatteryType, {{"Small", BatteryType::Small}});

DD_RECORD(BatteryDictionary) {
    f.Field("type", &BatteryDictionary::type);
    f.Required("templateObject", &BatteryDictionary::templateObject);
}

DD_COMPONENT(BatteryFactory) {
    BatteryFactory::DescribeFields(f);
    f.Field("_batteryDictionary", &BatteryFactory::_batteryDictionary);
}

}  // namespace Dustdash
