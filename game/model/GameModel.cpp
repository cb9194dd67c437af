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

Engine::Subscription GameModel::MirrorMoneyInto(Data::GameData& record) {
    Data::GameData* target = &record;
    return _money.Subscribe([target](const int& money) { target->money = money; });
}

}  // namespace Dustdash
