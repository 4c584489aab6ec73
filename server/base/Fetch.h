#pragma once

#include <string>
#include <string_view>

namespace gg::server {

// One request to an identity provider. A POST sends formBody as
// application/x-www-form-urlencoded.
struct FetchRequest {
    std::string method = "GET";
    std::string url;
    std::string formBody;
};

// status 0: no answer came (no connection, timeout, refused address); error says why.
struct FetchResponse {
    int status = 0;
    std::string body;
    std::string error;
};

// The server's way out to the providers. Implementations must be safe to call from several
// threads at once and must bound the time and the size of an answer.
class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;
    virtual FetchResponse Fetch(const FetchRequest& request) const = 0;
};

// Longest provider answer read (a JWKS or a token answer is a few KiB).
inline constexpr size_t kMaxProviderAnswerBytes = 256 * 1024;

// https:// to any host, or http:// to a loopback address (127.0.0.0/8, ::1, localhost).
// False with the reason otherwise.
bool IsAllowedProviderUrl(std::string_view url, std::string* reason);

// Percent-encoding of a form or query value.
std::string UrlEncode(std::string_view value);

}  // namespace gg::server
