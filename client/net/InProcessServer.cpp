/*
 * Builds a complete game server inside the process and hands out transports that call its request
 * handler directly. Parts owns everything the server consists of and creates it in dependency
 * order from the options. A transport from MakeTransport works on the accounts and functions held
 * there, so transports of one server share its state. Credentials come from the same issuer, key
 * and clock that the server was built with.
 */
#include "client/net/InProcessServer.h"

#include <memory>
#include <utility>

#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/Crypto.h"
#include "base/DevIdentityIssuer.h"
#include "base/Identity.h"
#include "base/Jwt.h"
#include "base/ProviderVerifiers.h"
#include "functions/Accounts.h"
#include "functions/ApiHandler.h"
#include "functions/FunctionLayer.h"
#include "storage/Storage.h"

namespace gg {

InProcessHandler MakeServerHandler(server::Accounts& accounts, server::FunctionLayer& functions,
                                   const server::DevStore* devStore) {
    // The same routing, checks and error answers as the HTTP service.
    auto api = std::make_shared<server::ApiHandler>(accounts, functions, devStore);
    // std::function copies its callable, so the handler is held by a shared pointer: copies of the
    // returned function use one ApiHandler, which lives as long as the last of them.
    return [api](const std::string& path, const std::string& ticket,
                 const std::string& body) -> InProcessReply {
        server::ApiReply reply = api->Handle(path, ticket, body);
        return {reply.status, std::move(reply.body)};
    };
}

namespace {

// No way out of the process: only the development provider answers.
class NoNetwork : public server::HttpFetcher {
public:
    // Ignores the request and returns a fixed refusal, so a lookup that reaches this fetcher fails
    // at once instead of waiting on a connection.
    server::FetchResponse Fetch(const server::FetchRequest&) const override {
        return {0, "", "an in-process server reaches no network"};
    }
};

// The settings file, with keys of this run where it gives none.
server::ServerConfig ConfigWithKeys(const std::string& path) {
    // A key given in the file is kept, so what was signed with it can be used by a later run with
    // the same file. A generated key differs from run to run and is held only in the returned
    // settings.
    server::ServerConfig config = server::LoadServerConfig(path);
    if (config.identityKey.empty()) config.identityKey = server::RandomHex(32);
    if (config.storeKey.empty()) config.storeKey = server::RandomHex(32);
    return config;
}

// The harness's screens play levels of their own, not the ones the server served, so
// without a replay program the server takes their claims as replayed.
std::unique_ptr<server::ReplayVerifier> MakeVerifier(const std::string& program) {
    // With a program given, only its path is set and the other process options keep their
    // defaults.
    if (program.empty()) return std::make_unique<server::ClaimedOutcomeVerifier>();
    server::ProcessVerifierOptions o;
    o.program = program;
    return std::make_unique<server::ProcessVerifier>(o);
}

}  // namespace

// Members are constructed in the order declared here, whatever the order of the initializer list,
// and destroyed in reverse. Each one is built from members above it: the issuer needs the key in
// config and the clock, the fetcher needs the issuer, and functions comes last because it uses
// storage, content, clock, store and verifier. Moving a member above something it uses would hand
// it an object that does not exist yet.
struct InProcessServer::Parts {
    server::ServerConfig config;
    server::GameContent content;
    std::unique_ptr<server::Storage> storage;
    server::ManualClock clock;
    server::DevIdentityIssuer issuer;
    NoNetwork noNetwork;
    server::DevIssuerFetcher fetcher;
    server::ProviderVerifiers identities;
    server::DevStore store;
    server::Accounts accounts;
    std::unique_ptr<server::ReplayVerifier> verifier;
    server::FunctionLayer functions;

    explicit Parts(const InProcessServerOptions& o)
        : config(ConfigWithKeys(o.config)),
          content(server::LoadGameContent(o.content)),
          storage(server::OpenStorage(o.database)),
          clock(o.startTime),
          issuer(server::RsaPrivateKey::Generate(), config.identityKey, clock),
          fetcher(issuer, noNetwork),
          identities(config.identity.development ? issuer.Settings() : config.identity, fetcher,
                     clock),
          store(config.storeKey),
          accounts(*storage, content, config, clock, identities),
          verifier(MakeVerifier(o.verifier)),
          functions(*storage, content, clock, store, verifier.get()) {}
};

// The folder names are appended with their own slash, so sourceDir is given without a trailing
// one: "/src" gives "/src/content/game" and "/src/server/config/development.json".
InProcessServerOptions InProcessServerOptions::Development(const std::string& sourceDir,
                                                           const std::string& sqliteFile) {
    InProcessServerOptions o;
    o.database = "sqlite:" + sqliteFile;
    o.content = sourceDir + "/content/game";
    o.config = sourceDir + "/server/config/development.json";
    return o;
}

InProcessServer::InProcessServer(const InProcessServerOptions& options)
    : parts_(std::make_unique<Parts>(options)) {}

// Defaulted here and not in the header because the unique_ptr can delete Parts only where its
// definition is known.
InProcessServer::~InProcessServer() = default;

// Each call builds a new handler over the same parts. The handler gets the development store only
// when the settings enable it and a null pointer otherwise, while the function layer was given the
// store in either case.
std::unique_ptr<InProcessTransport> InProcessServer::MakeTransport() {
    return std::make_unique<InProcessTransport>(MakeServerHandler(
        parts_->accounts, parts_->functions, parts_->config.devStore ? &parts_->store : nullptr));
}

server::ManualClock& InProcessServer::clock() {
    return parts_->clock;
}

std::string InProcessServer::DevIdentityToken(const std::string& provider,
                                              const std::string& subject) const {
    // The time is counted from the server's manual clock, not the host's: at the default start of
    // 1767225600 the value passed is 1767229200.
    return parts_->issuer.MintCredential(provider, subject, parts_->clock.Now() + 3600);
}

std::string InProcessServer::DevReceipt(const std::string& receiptId, const std::string& productId,
                                        const std::string& buyer) const {
    return server::MintDevReceipt(parts_->config.storeKey, receiptId, productId, buyer);
}

}  // namespace gg
