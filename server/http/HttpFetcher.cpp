/*
 * Sends one request to a provider through httplib and turns the outcome into a FetchResponse. The
 * URL is checked first, then split into origin and target for a client made for this call; a
 * receiver gathers the body and can stop the transfer. A refused or failed request comes back with
 * a text in `error`.
 */
#include "HttpFetcher.h"

#include <httplib.h>

namespace gg::server {

FetchResponse HttplibFetcher::Fetch(const FetchRequest& request) const {
    FetchResponse answer;
    if (!IsAllowedProviderUrl(request.url, &answer.error)) return answer;
    const size_t schemeEnd = request.url.find("://") + 3;
    // The search starts behind `://`, so the slash found begins the path. Without one, substr
    // takes the whole URL as the origin and the target becomes `/`.
    const size_t pathStart = request.url.find('/', schemeEnd);
    const std::string origin = request.url.substr(0, pathStart);
    const std::string target = pathStart == std::string::npos ? "/" : request.url.substr(pathStart);

    httplib::Client client(origin);
    if (!client.is_valid()) {
        answer.error = "the address cannot be used";
        return answer;
    }
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    client.set_write_timeout(5, 0);
    client.set_follow_location(false);
    client.enable_server_certificate_verification(true);
    if (!caCertFile_.empty()) client.set_ca_cert_path(caCertFile_);

    httplib::Request req;
    req.method = request.method;
    req.path = target;
    req.set_header("Accept", "application/json");
    if (request.method == "POST") {
        req.body = request.formBody;
        req.set_header("Content-Type", "application/x-www-form-urlencoded");
    }
    bool tooLong = false;
    req.content_receiver = [&answer, &tooLong](const char* data, size_t length, uint64_t,
                                               uint64_t) {
        // Tested before appending, so the body stays within the limit. Returning false makes send
        // fail, and `tooLong` tells this failure from a network error.
        if (answer.body.size() + length > kMaxProviderAnswerBytes) {
            tooLong = true;
            return false;
        }
        answer.body.append(data, length);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, response, error)) {
        answer.status = 0;
        answer.error = tooLong ? "the answer is longer than any provider's"
                               : "no answer (" + httplib::to_string(error) + ")";
        answer.body.clear();
        return answer;
    }
    answer.status = response.status;
    if (answer.body.empty()) answer.body = response.body;
    return answer;
}

}  // namespace gg::server
