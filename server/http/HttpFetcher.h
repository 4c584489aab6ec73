#pragma once

#include "base/Fetch.h"

#include <string>

namespace gg::server {

// Requests to the identity providers over HTTPS (certificates checked against the system's
// authorities, or caCertFile) or plain HTTP on the loopback interface; 5 s to connect and
// to read, redirects not followed, answers cut off at kMaxProviderAnswerBytes.
class HttplibFetcher : public HttpFetcher {
public:
    explicit HttplibFetcher(std::string caCertFile = "") : caCertFile_(std::move(caCertFile)) {}
    FetchResponse Fetch(const FetchRequest& request) const override;

private:
    std::string caCertFile_;
};

}  // namespace gg::server
