// One cell of a dirty floor's invisible grid: a trigger volume that pays once, the first time
// the vacbot drives into it.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "game/model/CleanRewardData.h"

namespace Dustdash {

class MoneyChecker : public Engine::Script {
public:
    // The cell's single payment.
    Engine::Subject<CleanRewardData> onTriggered;

    // Sets the amount and enables the cell.
    void Init(int moneyAmount);
    int moneyAmount() const { return _moneyAmount; }

    // Only the vacbot's own collider pays; the cell then switches itself off for good.
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    int _moneyAmount = 0;
    DD_FIELDS(MoneyChecker)
};

}  // namespace Dustdash
