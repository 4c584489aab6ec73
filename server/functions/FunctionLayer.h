#pragma once

#include "base/ApiError.h"
#include "base/Clock.h"
#include "base/Content.h"
#include "base/Identity.h"
#include "storage/Storage.h"
#include "verify/ReplayVerifier.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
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
    // True while a function that may write runs inside a read-only transaction: it may only
    // look (see `changed`).
    bool readOnly;
    // What the function's check before the transaction found (a replayed battle); null
    // for functions without one.
    const nlohmann::json* evidence = nullptr;
    // A refusal that still keeps this call's changes: the state is stored, then it is thrown.
    std::optional<ApiError> failAfterSave;
    // A function that may write (Access::ReadMaybeWrite) leaves the state as it is while
    // readOnly and sets this instead when it would change it; the call is then run again
    // in a write transaction, to be stored.
    bool changed = false;
    // A function may give its result as JSON text instead (written as the answer writes it,
    // see FunctionLayer::CallText): it sets this and returns null.
    std::string resultText{};
};

// What a function's check before its transaction sees: a copy of the player's state, read
// without holding it, so that slow work (replaying a battle) blocks no other request.
struct PrepareContext {
    const GameContent& content;
    const std::string& playerId;
    const nlohmann::json& state;
    const nlohmann::json& params;
    int64_t now;
    ReplayVerifier* verifier;  // null when the server has none
};

enum class Access {
    Read,            // never changes the state
    Write,           // always runs in a write transaction
    ReadMaybeWrite,  // tries read-only first; writes only when it says it changed the state
};

struct FunctionSpec {
    Access access;
    std::function<nlohmann::json(FunctionContext&)> run;
    // Runs first, outside any transaction; its answer is the run's `evidence`.
    std::function<nlohmann::json(const PrepareContext&)> prepare = nullptr;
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
    // `verifier` replays reported battles; without one a win or a ranked score cannot be
    // confirmed and is refused.
    FunctionLayer(Storage& storage, const GameContent& content, const Clock& clock,
                  const ReceiptVerifier& store, ReplayVerifier* verifier = nullptr);

    nlohmann::json Call(const std::string& playerId, const std::string& name,
                        const nlohmann::json& params) const;
    // The same call's result as JSON text (invalid UTF-8 replaced), as the HTTP answer
    // carries it; a function that writes its result as text is not read back.
    std::string CallText(const std::string& playerId, const std::string& name,
                         const nlohmann::json& params) const;

    bool Has(const std::string& name) const { return table_.count(name) != 0; }
    const GameContent& Content() const { return content_; }
    std::vector<std::string> Names() const;

private:
    // What a run gives: a value, or its JSON text when the function wrote it so.
    struct Result {
        nlohmann::json value;
        std::string text;
    };
    Result Dispatch(const std::string& playerId, const std::string& name,
                    const nlohmann::json& params) const;

    // The player's state as one read of it found it: the stored text and its reading.
    struct LoadedState {
        std::string text;
        nlohmann::json state;
    };

    Result Run(const FunctionSpec& spec, const std::string& playerId, const nlohmann::json& params,
               bool write, const nlohmann::json* evidence = nullptr,
               LoadedState* loaded = nullptr) const;
    nlohmann::json Prepare(const FunctionSpec& spec, const std::string& playerId,
                           const nlohmann::json& params, LoadedState& loaded) const;

    Storage& storage_;
    const GameContent& content_;
    const Clock& clock_;
    const ReceiptVerifier& store_;
    ReplayVerifier* verifier_;
    FunctionTable table_;
};

}  // namespace gg::server
