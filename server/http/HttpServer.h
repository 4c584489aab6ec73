#pragma once
#include <atomic>

#include "functions/ApiHandler.h"
#include "http/Metrics.h"

#include <map>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace gg::server {

class DevIdentityIssuer;

struct HttpServerOptions {
    std::string webRoot;  // static files served at "/"; empty: none
    // When set, the development identity provider's page and endpoints are served under
    // /dev-idp/.
    const DevIdentityIssuer* devIssuer = nullptr;
    // The providers' sign-in pages for the browser (GET /identity/pages), by provider.
    std::map<std::string, std::string> signInPages;
    int threads = 32;
    size_t maxBodyBytes = 1 << 20;
};

// The HTTP face of the service: sign-in, links, display name, title data, the cloud
// functions, health, metrics and the web folder.
class HttpServer {
public:
    HttpServer(Accounts& accounts, FunctionLayer& functions, Storage& storage,
               HttpServerOptions options);
    ~HttpServer();

    // Binds host:port (port 0: any free port). Returns the bound port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; returns false when serving failed.
    bool Serve();
    void Stop();
    int Port() const { return port_; }

private:
    void Routes();
    void DevIdentityRoutes(const DevIdentityIssuer& issuer);

    ApiHandler api_;
    Storage& storage_;
    HttpServerOptions options_;
    Metrics metrics_;
    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> serving_{false};
    int port_ = -1;
};

}  // namespace gg::server
