// The formation's effect object on the battle screen.
#include "game/battle/BattleManager.h"
#include "client/level/CheckpointManager.h"
#include "model/ChessUtils.h"

namespace gg {

// Effect k belongs to formation type k + 1, so type 4 shows CriticalFormation once the formation
// is reached. Type 0 or no level holder hides all six. Update calls this each frame, so SetActive
// runs only on a change.
void BattleManager::OpenAowEffect(bool reached) {
    const int type = checkpointManager ? checkpointManager->GetFormationlData().formationType : 0;
    const eng::Ref<eng::GameObject>* effects[] = {&AttackDownFormation, &AddHpFormation,
                                                  &AddAttackFormation,  &CriticalFormation,
                                                  &FireFormation,       &ThunderFormation};
    for (int k = 0; k < 6; ++k) {
        eng::GameObject* o = effects[k]->get();
        if (!o) continue;
        const bool show = reached && type == k + 1;
        if (o->activeSelf() != show) o->SetActive(show);
    }
}

}  // namespace gg
