#pragma once
// What a failed backend call reports to its failure callback: a short message
// for the player (shown in the message dialog) and a full report for the log.
#include <string>

namespace gg {

struct BackendError {
    // HTTP status of the answer; 0 when the server could not be reached or the
    // client refused the call before sending it.
    int httpStatus = 0;
    // Stable code for programs, e.g. "InvalidParameter", "NotAuthenticated",
    // "ConnectionError", "NotLoggedIn", "InvalidResponse".
    std::string error;
    // Short text for the player.
    std::string errorMessage;
    // Everything known about the failure, for the log. Never holds a credential.
    std::string errorDetails;
    // The request's path, e.g. "/api/cloud/makeGrantPlayerData".
    std::string path;
    // The full report for the log, one line: path, status, code, message and
    // details (filled by the backend client; see GenerateErrorReport).
    std::string report;

    const std::string& ErrorMessage() const { return errorMessage; }
    // `report` when set, else the same line built from the fields above.
    std::string GenerateErrorReport() const;
};

// A failure of the caller's own making (not from the service): the player's
// message and the report for the log.
BackendError MakeBackendError(std::string errorMessage, std::string report);

}  // namespace gg
