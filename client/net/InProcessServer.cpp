#include "client/net/InProcessServer.h"

#include <memory>
#include <utility>

#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/Identity.h"
#include "functions/Accounts.h"
#include "functions/ApiHandler.h"
#include "functions/FunctionLayer.h"
#include "storage/Storage.h"

namespace gg {

InProcessHandler MakeServerHandler(server::Accounts& accounts, server::FunctionLayer& functions) {
    // The same routing, checks and error answers as the HTTP service.
    auto api = std::make_shared<server::ApiHandler>(accounts, functions);
    return [api](const std::string& path, const std::string& ticket,
                 const std::string& body) -> InProcessReply {
        server::ApiReply reply = api->Handle(path, ticket, body);
        return {reply.status, std::move(reply.body)};
    };
}

struct InProcessServer::Parts {
    server::ServerConfig config;
    server::GameContent content;
    std::unique_ptr<server::Storage> storage;
    server::ManualClock clock;
    server::DevIdentityProvider identities;
    server::DevStore store;
    server::Accounts accounts;
    server::FunctionLayer functions;

    explicit Parts(const InProcessServerOptions& o)
        : config(server::LoadServerConfig(o.config)),
          content(server::LoadGameContent(o.content)),
          storage(server::OpenStorage(o.database)),
          clock(o.startTime),
          identities(config.identityKey),
          store(config.storeKey),
          accounts(*storage, content, config, clock, identities),
          functions(*storage, content, clock, store) {}
};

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

InProcessServer::~InProcessServer() = default;

std::unique_ptr<InProcessTransport> InProcessServer::MakeTransport() {
    return std::make_unique<InProcessTransport>(
        MakeServerHandler(parts_->accounts, parts_->functions));
}

server::ManualClock& InProcessServer::clock() {
    return parts_->clock;
}

std::string InProcessServer::DevIdentityToken(const std::string& provider,
                                              const std::string& subject) const {
    return server::MintDevIdentityToken(parts_->config.identityKey, provider, subject,
                                        parts_->clock.Now() + 3600);
}

std::string InProcessServer::DevReceipt(const std::string& receiptId,
                                        const std::string& productId) const {
    return server::MintDevReceipt(parts_->config.storeKey, receiptId, productId);
}

}  // namespace gg
