// The model of one level's play.
#include "game/model/GameModel.h"

#include "game/model/GameData.h"
#include "util/SafeMath.h"

namespace Dustdash {

GameModel::GameModel(const Data::GameData& data)
    : levelIndex(data.level), startMoney(data.money), _money(0) {
    _money.SetValue(data.money);
    _vacbot = std::make_unique<VacbotModel>(0);
}

void GameModel::AddMoney(int amount) {
    _money.SetValue(Util::SafeMath::AddClamped(_money.Value(), amount));
}

// The callback shares ownership of the life flag but not of the record. The record's destruction
// clears the flag, so it must be checked before the raw pointer is used.
Engine::Subscription GameModel::MirrorMoneyInto(Data::GameData& record) {
    return _money.Subscribe([target = &record, life = record.Life()](const int& money) {
        if (life->alive) target->money = money;
    });
}

}  // namespace Dustdash
