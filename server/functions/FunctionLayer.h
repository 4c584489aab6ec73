#pragma once

#include "base/Clock.h"
#include "base/Content.h"
#include "base/Identity.h"
#include "storage/Storage.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gg::server {

// What one function sees while it runs: the player's state inside its transaction.
struct FunctionContext {
    const GameContent& content;
    StorageTransaction& tx;
    const std::string& playerId;
    nlohmann::json& state;
    const nlohmann::json& params;
    int64_t now;
    const ReceiptVerifier& store;
    // True while a function that may write runs inside a read-only transaction: it may look,
    // and when it changes the state the call is run again in a write transaction.
    bool readOnly;
};

enum class Access {
    Read,            // never changes the state
    Write,           // always runs in a write transaction
    ReadMaybeWrite,  // tries read-only first; writes only when the state did change
};

struct FunctionSpec {
    Access access;
    std::function<nlohmann::json(FunctionContext&)> run;
};

using FunctionTable = std::map<std::string, FunctionSpec>;

void RegisterProgressFunctions(FunctionTable& table);
void RegisterHubFunctions(FunctionTable& table);
void RegisterTeamFunctions(FunctionTable& table);

// The game's cloud functions as plain calls: Call runs one function for one signed-in player
// and gives its result value, or throws ApiError. Every change of a call is one transaction:
// it is stored completely or not at all. Usable in-process without the HTTP layer.
class FunctionLayer {
public:
    FunctionLayer(Storage& storage, const GameContent& content, const Clock& clock,
                  const ReceiptVerifier& store);

    nlohmann::json Call(const std::string& playerId, const std::string& name,
                        const nlohmann::json& params) const;

    bool Has(const std::string& name) const { return table_.count(name) != 0; }
    std::vector<std::string> Names() const;

private:
    nlohmann::json Run(const FunctionSpec& spec, const std::string& playerId,
                       const nlohmann::json& params, bool write) const;

    Storage& storage_;
    const GameContent& content_;
    const Clock& clock_;
    const ReceiptVerifier& store_;
    FunctionTable table_;
};

}  // namespace gg::server
