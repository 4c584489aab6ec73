#pragma once

#include "functions/ApiHandler.h"
#include "http/Metrics.h"
#include "http/RateLimiter.h"
#include "http/StaticFiles.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gg::server {

class DevIdentityIssuer;

struct HttpServerOptions {
    std::string webRoot;  // static files served at "/"; empty: none
    // When set, the development identity provider's page and endpoints are served under
    // /dev-idp/.
    const DevIdentityIssuer* devIssuer = nullptr;
    // The providers' sign-in pages for the browser (GET /identity/pages), by provider.
    std::map<std::string, std::string> signInPages;
    int workers = 0;  // threads (each with its own event loop) that serve; 0: one per core
    size_t maxBodyBytes = 1 << 20;
    const DevStore* devStore = nullptr;  // the development store's sales; null: off
    size_t maxHeaderBytes = 16 << 10;    // request line and headers together
    int maxHeaderCount = 100;
    int idleSeconds = 60;    // a keep-alive connection may wait this long for its next request
    int headerSeconds = 10;  // from the first byte of a request to the end of its headers
    int bodySeconds = 30;    // to read the body, and to write the answer
    // Who may read /metrics: addresses or IPv4/IPv6 networks ("10.0.0.0/8").
    std::vector<std::string> metricsFrom = {"127.0.0.1", "::1"};
    // Proxies (load balancers) whose X-Forwarded-For names the client for the rate limits.
    std::vector<std::string> trustedProxies;
    RateLimitSettings limits;
};

// The HTTP face of the service: sign-in, links, display name, title data, the cloud
// functions, health, metrics and the web folder.
//
// A pool of threads, one per core, each running its own event loop: a connection belongs to
// one loop, which reads its requests, runs their functions and writes the answers once the
// storage says the call's changes are on disk. An idle keep-alive connection costs a socket
// and a small buffer, no thread. Slow or oversized clients are cut off by the limits above.
class HttpServer {
public:
    HttpServer(Accounts& accounts, FunctionLayer& functions, Storage& storage,
               HttpServerOptions options);
    ~HttpServer();

    // Binds host:port (port 0: any free port). Returns the bound port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; returns false when serving failed.
    bool Serve();
    // Stops serving: open connections are closed, running functions finish first.
    void Stop();
    int Port() const { return port_; }
    StaticSite& Site();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

}  // namespace gg::server
