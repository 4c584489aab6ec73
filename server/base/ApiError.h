#pragma once

#include <stdexcept>
#include <string>

namespace gg::server {

// A refused request: an HTTP status, a stable code for programs, a short text for the
// player and a full report for the log. Thrown by the function layer and the accounts,
// turned into the error body by the HTTP layer. Nothing is stored when it is thrown.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, std::string message, std::string details)
        : std::runtime_error(details),
          status_(status),
          code_(std::move(code)),
          message_(std::move(message)),
          details_(std::move(details)) {}

    int Status() const { return status_; }
    const std::string& Code() const { return code_; }
    const std::string& Message() const { return message_; }
    const std::string& Details() const { return details_; }

private:
    int status_;
    std::string code_;
    std::string message_;
    std::string details_;
};

// The common refusals, so every caller uses the same codes and statuses.
ApiError InvalidParameter(const std::string& details);
ApiError NotFound(const std::string& code, const std::string& message, const std::string& details);
ApiError Conflict(const std::string& code, const std::string& message, const std::string& details);
ApiError LimitReached(const std::string& message, const std::string& details);
ApiError NotAuthenticated(const std::string& code, const std::string& details);

}  // namespace gg::server
