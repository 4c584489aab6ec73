#include "FunctionLayer.h"
#include "StateReadings.h"

#include "base/ApiError.h"
#include "storage/SqlConnection.h"

namespace gg::server {

using nlohmann::json;

namespace {

struct NeedsWrite {};

}  // namespace

FunctionLayer::FunctionLayer(Storage& storage, const GameContent& content, const Clock& clock,
                             const ReceiptVerifier& store, ReplayVerifier* verifier)
    : storage_(storage), content_(content), clock_(clock), store_(store), verifier_(verifier) {
    RegisterProgressFunctions(table_);
    RegisterHubFunctions(table_);
    RegisterTeamFunctions(table_);
}

std::vector<std::string> FunctionLayer::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, spec] : table_) names.push_back(name);
    return names;
}

json FunctionLayer::Call(const std::string& playerId, const std::string& name,
                         const json& params) const {
    Result result = Dispatch(playerId, name, params);
    if (result.text.empty()) return std::move(result.value);
    return json::parse(result.text);
}

std::string FunctionLayer::CallText(const std::string& playerId, const std::string& name,
                                    const json& params) const {
    Result result = Dispatch(playerId, name, params);
    if (!result.text.empty()) return std::move(result.text);
    return result.value.dump(-1, ' ', false, json::error_handler_t::replace);
}

FunctionLayer::Result FunctionLayer::Dispatch(const std::string& playerId, const std::string& name,
                                              const json& params) const {
    const auto it = table_.find(name);
    if (it == table_.end()) {
        throw NotFound("UnknownFunction", "This action is not available.",
                       "there is no cloud function named \"" + name + "\"");
    }
    if (!params.is_object()) {
        throw InvalidParameter("the parameters of " + name + " must be a JSON object");
    }
    try {
        switch (it->second.access) {
            case Access::Read:
                return Run(it->second, playerId, params, false);
            case Access::Write:
                if (it->second.prepare) {
                    LoadedState loaded;
                    const json evidence = Prepare(it->second, playerId, params, loaded);
                    return Run(it->second, playerId, params, true, &evidence, &loaded);
                }
                return Run(it->second, playerId, params, true);
            case Access::ReadMaybeWrite:
                try {
                    return Run(it->second, playerId, params, false);
                } catch (const NeedsWrite&) {
                    return Run(it->second, playerId, params, true);
                }
        }
    } catch (const json::exception& e) {
        // A stored document that does not read as expected: refuse, change nothing.
        throw ApiError(500, "InternalError", "Something went wrong. Please try again.",
                       name + ": " + e.what());
    } catch (const StorageFailure& e) {
        throw ApiError(503, "StorageUnavailable", "The server is busy. Please try again.",
                       name + ": " + e.what());
    }
    return {};
}

json FunctionLayer::Prepare(const FunctionSpec& spec, const std::string& playerId,
                            const json& params, LoadedState& loaded) const {
    {
        auto tx = storage_.Begin(false);
        auto text = tx->LoadPlayer(playerId);
        if (!text) throw NotAuthenticated("UnknownPlayer", "the session's player does not exist");
        tx->Commit();
        loaded.state = StateReadings::Take(playerId, *text);
        loaded.text = std::move(*text);
    }
    const PrepareContext context{content_, playerId, loaded.state, params, clock_.Now(), verifier_};
    return spec.prepare(context);
}

FunctionLayer::Result FunctionLayer::Run(const FunctionSpec& spec, const std::string& playerId,
                                         const json& params, bool write, const json* evidence,
                                         LoadedState* loaded) const {
    auto tx = storage_.Begin(write);
    const auto text = tx->LoadPlayer(playerId);
    if (!text) throw NotAuthenticated("UnknownPlayer", "the session's player does not exist");
    // A read-only run of a function that may write only looks at the state (it tells of a
    // change it would make instead of making it), so it is lent the thread's kept reading.
    // Any other run has a state of its own: handed on by the check before the transaction
    // when the stored text has not changed since, else the kept reading (a write takes it,
    // a read works on a copy), else parsed.
    const bool mayWrite = !write && spec.access == Access::ReadMaybeWrite;
    json own;
    if (!mayWrite) {
        own = loaded && loaded->text == *text ? std::move(loaded->state)
              : write                         ? StateReadings::Take(playerId, *text)
                                              : StateReadings::Copy(playerId, *text);
    }
    json& state = mayWrite ? StateReadings::Lend(playerId, *text) : own;
    // A write compares its text with the stored one (the state is stored as dump() writes
    // it).
    const int64_t now = clock_.Now();
    FunctionContext context{content_, *tx,    playerId, state,    params,
                            now,      store_, mayWrite, evidence, std::nullopt};
    json result = spec.run(context);
    std::string after;
    if (write) {
        after = state.dump();
        if (after != *text) tx->SavePlayer(playerId, after, now);
    } else if (mayWrite && context.changed) {
        StateReadings::Forget(playerId);  // in case the look changed what it was lent
        throw NeedsWrite{};               // run again, to be stored
    }
    // A read-only function's look at the state (stamina counted up) is not stored.
    tx->Commit();
    // The stored text's reading is at hand: the player's next call need not parse it.
    if (write) StateReadings::Keep(playerId, std::move(after), std::move(state));
    if (context.failAfterSave) throw *context.failAfterSave;
    return {std::move(result), std::move(context.resultText)};
}

}  // namespace gg::server
