#pragma once
// The game server's accounts and cloud functions answering the backend client
// in the same process, with the same paths, bodies and error answers as the
// HTTP service: for tests and tools that need a real server without a socket.
// Native only (it links the server's library).
#include <memory>
#include <string>

#include "client/net/InProcessTransport.h"

namespace gg::server {
class Accounts;
class FunctionLayer;
class ManualClock;
}  // namespace gg::server

namespace gg {

// A handler over an existing server's parts (both must outlive the handler).
InProcessHandler MakeServerHandler(server::Accounts& accounts, server::FunctionLayer& functions);

struct InProcessServerOptions {
    std::string database;  // "sqlite:PATH" or "postgresql://..."
    std::string content;   // the game content folder
    std::string config;    // the server's settings file (keys of the development providers)
    long long startTime = 1767225600;  // the server's clock starts here and moves only when told

    // The game's own content and development settings of the source tree at
    // sourceDir, on the SQLite file sqliteFile.
    static InProcessServerOptions Development(const std::string& sourceDir,
                                              const std::string& sqliteFile);
};

// A whole server built from its settings, on a manual clock.
class InProcessServer {
public:
    explicit InProcessServer(const InProcessServerOptions& options);
    ~InProcessServer();

    // A transport answering from this server (the server must outlive it).
    std::unique_ptr<InProcessTransport> MakeTransport();
    server::ManualClock& clock();
    // A credential the server's development identity provider accepts for the
    // provider ("facebook", "google", "apple") and the person `subject`.
    std::string DevIdentityToken(const std::string& provider, const std::string& subject) const;
    // A purchase receipt the server's development store accepts.
    std::string DevReceipt(const std::string& receiptId, const std::string& productId) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace gg
