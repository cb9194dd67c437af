// What one level's play changes: the money, the index of the level and the vacbot's power.
// Rebuilt from the saved record at every scene load.
#pragma once
#include <memory>

#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "game/model/VacbotModel.h"
#include "util/SafeMath.h"

namespace Dustdash {

namespace Data {
class GameData;
}

class GameModel {
public:
    explicit GameModel(const Data::GameData& data);

    const int levelIndex;
    // The money the record held when the level began.
    const int startMoney;

    Engine::IReadOnlyReactiveProperty<int>& Money() { return _money; }
    VacbotModel& Vacbot() { return *_vacbot; }
    const VacbotModel& Vacbot() const { return *_vacbot; }

    // No bound and no check of the sign.
    void AddMoney(int amount);
    // What this level's play has added to the money so far.
    int MoneyEarned() { return Util::SafeMath::SubtractClamped(_money.Value(), startMoney); }

    // Keeps `record.money` equal to this model's money from now on (it is copied at once),
    // so that money earned in a completed level reaches the save. Dispose of the handle
    // to stop, or tie it to its owner; it ends by itself with the model, and writes nothing
    // once the record is gone.
    Engine::Subscription MirrorMoneyInto(Data::GameData& record);

private:
    Engine::ReactiveProperty<int> _money;
    std::unique_ptr<VacbotModel> _vacbot;
};

}  // namespace Dustdash
