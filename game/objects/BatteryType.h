// The kinds of battery the pool hands out.
#pragma once

namespace Dustdash {

enum class BatteryType : int { Small = 0 };

}  // namespace Dustdash
