#pragma once
// The steps every backend caller shares. A screen has a method named after the
// request that shows its loading indicator and sends the request, and a pair of
// handlers named after it with the suffixes Success and Error:
//
//   void SelectController::GetPlayerData() {
//       ShowLoading(loading);
//       CallCloudFunction(cloud::GrantPlayerData{},
//           [this](const CloudFunctionResult& r) { OnGetPlayerDataSuccess(r); },
//           [this](const BackendError& e) { OnGetPlayerDataError(e); });
//   }
//   void SelectController::OnGetPlayerDataSuccess(const CloudFunctionResult& r) {
//       HideLoading(loading);
//       LogBackendSuccess("OnGetPlayerDataSuccess", r.ResultText());
//       ...
//   }
//   void SelectController::OnGetPlayerDataError(const BackendError& e) {
//       HideLoading(loading);
//       LogBackendError("OnGetPlayerDataError", e);   // or ShowBackendErrorDialog(e)
//   }
#include <functional>
#include <string>
#include <string_view>

#include "client/net/BackendError.h"

namespace eng {
class GameObject;
}

namespace gg {

// label + " : " + answer
std::string BackendLogLine(std::string_view label, std::string_view text);
// Writes label + " : " + answer to the debug log.
void LogBackendSuccess(std::string_view label, std::string_view answer);
// Writes label + " : " + the error's full report to the debug log.
void LogBackendError(std::string_view label, const BackendError& error);

// Shows the error's short message to the player in the message dialog.
void ShowBackendErrorDialog(const BackendError& error);
// Who puts a message in front of the player ("UI/MsgDialog"): set by the
// message dialog's owner at start-up. Without one a message becomes an engine
// warning (never a line of the game's log).
using MessageDialogPresenter = std::function<void(const std::string& message)>;
void SetMessageDialogPresenter(MessageDialogPresenter presenter);
void ShowMessageDialog(const std::string& message);

// The loading indicator of a screen; a null indicator is left alone.
void ShowLoading(eng::GameObject* loading);
void HideLoading(eng::GameObject* loading);

}  // namespace gg
