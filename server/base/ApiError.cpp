/*
 * Builds the common refusals, fixing the HTTP status for each kind; the functions return the error
 * without throwing it, so the caller has to write the throw.
 */
#include "ApiError.h"

namespace gg::server {

ApiError InvalidParameter(const std::string& details) {
    return ApiError(400, "InvalidParameter", "The request is not valid.", details);
}

ApiError NotFound(const std::string& code, const std::string& message, const std::string& details) {
    return ApiError(404, code, message, details);
}

ApiError Conflict(const std::string& code, const std::string& message, const std::string& details) {
    return ApiError(409, code, message, details);
}

ApiError LimitReached(const std::string& message, const std::string& details) {
    return ApiError(429, "LimitReached", message, details);
}

// The caller chooses the code, while the player reads the same text for each of them.
ApiError NotAuthenticated(const std::string& code, const std::string& details) {
    return ApiError(401, code, "Please sign in again.", details);
}

}  // namespace gg::server
