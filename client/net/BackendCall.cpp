/*
 * Shared helpers for backend callers: they format and log answers and errors, switch loading
 * indicators, and pass player messages to one replaceable presenter.
 */
#include "client/net/BackendCall.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace gg {

namespace {
MessageDialogPresenter& Presenter() {
    // Created on first use, so it can be set from start-up code in whatever order that runs. It
    // starts empty.
    static MessageDialogPresenter presenter;
    return presenter;
}
}  // namespace

std::string BackendLogLine(std::string_view label, std::string_view text) {
    std::string line(label);
    line += " : ";
    line += text;
    return line;
}

void LogBackendSuccess(std::string_view label, std::string_view answer) {
    eng::Debug::Log(BackendLogLine(label, answer));
}

void LogBackendError(std::string_view label, const BackendError& error) {
    eng::Debug::Log(BackendLogLine(label, error.GenerateErrorReport()));
}

void SetMessageDialogPresenter(MessageDialogPresenter presenter) {
    Presenter() = std::move(presenter);
}

void ShowMessageDialog(const std::string& message) {
    // Calling an empty std::function throws, so a message without a presenter goes to the warning
    // log instead.
    if (Presenter()) {
        Presenter()(message);
    } else {
        eng::Debug::LogWarning("no message dialog for: " + message);
    }
}

void ShowBackendErrorDialog(const BackendError& error) {
    ShowMessageDialog(error.ErrorMessage());
}

void ShowLoading(eng::GameObject* loading) {
    if (loading) loading->SetActive(true);
}

void HideLoading(eng::GameObject* loading) {
    if (loading) loading->SetActive(false);
}

}  // namespace gg
