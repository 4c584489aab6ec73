/*
 * Composes the log line of a failed call from whichever fields are filled, and makes errors that
 * bring their own report.
 */
#include "client/net/BackendError.h"

namespace gg {

std::string BackendError::GenerateErrorReport() const {
    // A stored report wins over the fields. With nothing set at all, the line reads "request
    // failed: UnknownError".
    if (!report.empty()) return report;
    std::string line = path.empty() ? std::string("request") : path;
    line += " failed: ";
    if (httpStatus != 0) line += "HTTP " + std::to_string(httpStatus) + " ";
    line += error.empty() ? std::string("UnknownError") : error;
    if (!errorMessage.empty()) line += " (" + errorMessage + ")";
    if (!errorDetails.empty()) line += ": " + errorDetails;
    return line;
}

BackendError MakeBackendError(std::string errorMessage, std::string report) {
    BackendError e;
    e.errorMessage = std::move(errorMessage);
    e.report = std::move(report);
    return e;
}

}  // namespace gg
