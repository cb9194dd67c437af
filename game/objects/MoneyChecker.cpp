// Paying for a cleaned cell.
#include "game/objects/MoneyChecker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/model/PlayLog.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash {

void MoneyChecker::Init(int moneyAmount) {
    _moneyAmount = moneyAmount;
    gameObject()->SetActive(true);
}

void MoneyChecker::OnTriggerEnter(Engine::Collider& other) {
    // A cell switched off by an earlier entry in the same step pays no second time.
    if (!gameObject()->activeInHierarchy()) return;
    if (!other.gameObject()->GetComponent<VacbotPlayer>()) return;
    // Shown halfway between the cell and the vacbot, where the eye is.
    const Engine::Vector3 at = (transform()->position() + other.transform()->position()) * 0.5f;
    PlayLog::RecordCellPaid();
    onTriggered.OnNext(CleanRewardData{at, _moneyAmount});
    gameObject()->SetActive(false);
}

DD_COMPONENT(MoneyChecker) {}

}  // namespace Dustdash
