// A backend error shown through the shared calling pattern reaches the player
// in the message dialog once the dialog's template is registered.
#include <gtest/gtest.h>

#include <string>

#include "client/net/BackendCall.h"
#include "client/net/BackendError.h"
#include "client/ui/DialogController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace gg {
namespace {

TEST(BackendErrorDialog, ShowsTheShortMessageInTheMessageDialogNotTheReport) {
    eng::Engine engine;
    DialogController::RegisterTemplate(engine);
    engine.RegisterScene("Screen", [](eng::Scene&) {});
    engine.LoadSceneNow("Screen");
    eng::Debug::ClearWarnings();
    BackendError error;
    error.errorMessage = "Not enough coins.";
    error.report = "/api/cloud/makeX failed: HTTP 402 NotEnoughCurrency";
    ShowBackendErrorDialog(error);
    eng::GameObject* shown = engine.Find("MsgDialog");
    ASSERT_NE(shown, nullptr);
    auto* dialog = shown->GetComponent<DialogController>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->contentText);
    EXPECT_EQ(dialog->contentText->text, "Not enough coins.");
    EXPECT_TRUE(eng::Debug::Warnings().empty());
    SetMessageDialogPresenter(nullptr);
}

}  // namespace
}  // namespace gg
