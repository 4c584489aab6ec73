#include "game/tutorial/TutorialManager.h"

#include "client/net/CloudFunctions.h"
#include "client/ui/DialogController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/tutorial/TutorialProgress.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

void TutorialManager::Start() {
    MakeGrantItemsToUser();
}

void TutorialManager::MakeGrantItemsToUser() {
    bool skip1 = false, skip2 = false;
    // What the player left out of the lessons; a player who arrived without
    // being offered them (straight from the level holder) took none.
    if (TutorialProgress* p = TutorialProgress::Find(engine())) {
        skip1 = p->skip1();
        skip2 = p->skip2();
    }
    std::weak_ptr<int> guard = alive_;
    CallCloudFunction(
        cloud::CompleteTutorial{skip1, skip2},
        [this, guard](const CloudFunctionResult& result) {
            if (!guard.expired()) OnMakeGrantItemsToUserSuccess(result);
        },
        [this, guard](const BackendError& error) {
            if (!guard.expired()) OnMakeGrantItemsToUserError(error);
        });
}

void TutorialManager::OnMakeGrantItemsToUserSuccess(const CloudFunctionResult& result) {
    eng::Debug::Log("OnMakeGrantItemsToUserSuccess : " + result.ResultText());
    int shown = TutorialSettings::Current().rewardDiamonds;
    if (TutorialProgress* p = TutorialProgress::Find(engine())) {
        // A replay from the hub earns nothing new: it shows what the backend granted.
        if (p->replay) {
            const nlohmann::ordered_json& value = result.value;
            const nlohmann::ordered_json* granted =
                value.is_object() && value.contains("diamond") ? &value["diamond"] : nullptr;
            shown = granted && granted->is_number_integer() ? granted->get<int>() : 0;
        }
        // The lessons are over; a later replay starts afresh.
        engine().Destroy(&p->gameObject());
    }
    if (diamondsText) diamondsText->text = "X " + std::to_string(shown);
    if (chestGroup) chestGroup->SetActive(true);
    engine()
        .StartSequence(this)
        .Wait(2)
        .Then([this] {
            if (chestImage) chestImage->sprite = "Battle/UI/CaseOpen";
        })
        .Wait(1.5f)
        .Then([this] {
            if (reward) reward->SetActive(true);
        })
        .Wait(2)
        .Then([this] { engine().LoadScene("SelectScene"); });
}

void TutorialManager::OnMakeGrantItemsToUserError(const BackendError& error) {
    eng::Debug::Log("OnMakeGrantItemsToUserError : " + error.GenerateErrorReport());
    DialogController::Show(error.ErrorMessage());
}

}  // namespace gg
