/*
 * Joins whichever parts of a failed request are set into one line, such as "/api/x failed: HTTP
 * 404 NotFound (text): details"; a zero status is left out.
 */
#include "backend/BackendError.h"

namespace gg {

std::string BackendError::GenerateErrorReport() const {
    std::string report = path.empty() ? std::string("request") : path;
    report += " failed: ";
    if (httpStatus != 0) report += "HTTP " + std::to_string(httpStatus) + " ";
    report += error.empty() ? std::string("UnknownError") : error;
    if (!errorMessage.empty()) report += " (" + errorMessage + ")";
    if (!errorDetails.empty()) report += ": " + errorDetails;
    return report;
}

}  // namespace gg
