#pragma once

#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/Identity.h"
#include "storage/Storage.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gg::server {

struct LoginResult {
    std::string sessionTicket;
    std::string playerId;
    bool newlyCreated = false;
};

// Sign-in, sessions, account links, display names and title data. A session ticket is 256
// random bits, given to the client once; only its SHA-256 is stored. Custom ids and the
// providers' subjects are stored as hashes as well.
class Accounts {
public:
    Accounts(Storage& storage, const GameContent& content, const ServerConfig& config,
             const Clock& clock, const IdentityProvider& identities);

    LoginResult LoginCustom(const std::string& customId, bool createAccount);
    // provider: "facebook", "google" or "apple"; the credential is checked by the provider.
    LoginResult LoginSocial(const std::string& provider, const std::string& credential,
                            bool createAccount);
    void Link(const std::string& playerId, const std::string& provider,
              const std::string& credential, bool forceLink);
    // The player of a valid session, or ApiError 401.
    std::string Authenticate(const std::string& ticket);
    std::string SetDisplayName(const std::string& playerId, const std::string& name);
    nlohmann::json TitleData(const std::vector<std::string>& keys) const;

private:
    LoginResult Login(const std::string& provider, const std::string& subject, bool create);
    std::string VerifiedSubject(const std::string& provider, const std::string& credential) const;

    // Sessions checked lately, by ticket hash, so most calls need no transaction of their
    // own for the check. An entry is trusted for a minute; a new log-in of the player drops
    // the player's entries.
    class SessionCache {
    public:
        std::optional<SessionRecord> Find(const std::string& ticketHash);
        void Put(const std::string& ticketHash, const SessionRecord& session);
        void DropPlayer(const std::string& playerId);

    private:
        struct Entry {
            SessionRecord session;
            std::chrono::steady_clock::time_point cachedAt;
        };
        struct Shard {
            std::mutex mutex;
            std::unordered_map<std::string, Entry> entries;
        };
        std::array<Shard, 16> shards_;
    };

    Storage& storage_;
    const GameContent& content_;
    const ServerConfig& config_;
    const Clock& clock_;
    const IdentityProvider& identities_;
    SessionCache sessions_;
};

// Number of UTF-16 code units of a UTF-8 text, or -1 when it is not valid UTF-8.
int Utf16Length(const std::string& text);

}  // namespace gg::server
