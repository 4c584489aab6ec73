/*
 * Turns a custom id or a provider credential into a player and a session ticket, and later turns
 * the ticket back into the player. Social credentials pass VerifiedSubject before a storage
 * transaction is opened; Login and Link then look up the identity by the same hash. Authenticate
 * asks the sharded session cache first and storage second. Changes take effect only at Commit, so
 * an exception thrown earlier leaves the transaction uncommitted. Storage failures leave the
 * sign-in, link, session and display name calls as a 503 ApiError.
 */
#include "Accounts.h"

#include "PlayerState.h"
#include "base/ApiError.h"
#include "base/Crypto.h"
#include "storage/SqlConnection.h"

#include <algorithm>

namespace gg::server {

using nlohmann::json;

namespace {

// The storage's own report travels in the details, which ApiHandler logs and replaces before
// answering.
ApiError Unavailable(const StorageFailure& e) {
    return ApiError(503, "StorageUnavailable", "The server is busy. Please try again.", e.what());
}

bool IsProvider(const std::string& provider) {
    return provider == "facebook" || provider == "google" || provider == "apple";
}

}  // namespace

// Decodes one character per round: the lead byte gives the length and the first bits, and each
// following byte adds six. For example C3 A9 gives (3 << 6) | 0x29 = 0xE9, one unit. An empty text
// gives 0.
int Utf16Length(const std::string& text) {
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            length = 1;
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte (80 to BF) in lead position, or a lead byte of F8 and above,
            // ends here.
            return -1;
        }
        // Must come before the inner loop, which would otherwise read past the end of a text cut
        // inside a character.
        if (i + length > text.size()) return -1;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return -1;
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code allowed for each length, indexed by length; it refuses overlong forms such
        // as C0 80, which decodes to 0 but takes two bytes. Surrogate codes and codes above 10FFFF
        // are refused as well.
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return -1;
        }
        // Codes from 0x10000 up need a surrogate pair, so U+1F600 counts as 2.
        units += code >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

Accounts::Accounts(Storage& storage, const GameContent& content, const ServerConfig& config,
                   const Clock& clock, const IdentityProvider& identities)
    : storage_(storage),
      content_(content),
      config_(config),
      clock_(clock),
      identities_(identities) {}

LoginResult Accounts::LoginCustom(const std::string& customId, bool createAccount) {
    if (customId.empty() || customId.size() > 128) {
        throw InvalidParameter("customId must be a text of 1 to 128 characters");
    }
    return Login("custom", customId, createAccount);
}

std::string Accounts::VerifiedSubject(const std::string& provider,
                                      const std::string& credential) const {
    // "custom" is not in the list, so a custom id cannot come in through LoginSocial or Link.
    if (!IsProvider(provider)) {
        throw NotFound("UnknownProvider", "This sign-in is not available.",
                       "no identity provider \"" + provider + "\"");
    }
    const auto subject = identities_.VerifySubject(provider, credential, clock_.Now());
    if (!subject) {
        throw NotAuthenticated("InvalidCredential",
                               "the " + provider + " credential could not be verified");
    }
    return *subject;
}

LoginResult Accounts::LoginSocial(const std::string& provider, const std::string& credential,
                                  bool createAccount) {
    return Login(provider, VerifiedSubject(provider, credential), createAccount);
}

LoginResult Accounts::Login(const std::string& provider, const std::string& subject, bool create) {
    // The provider is part of the hashed text, so equal subjects at two providers stay apart. Link
    // must build the hash in exactly this way, or linked identities would not be found at sign-in.
    const std::string subjectHash = Sha256Hex(provider + ":" + subject);
    const int64_t now = clock_.Now();
    try {
        auto tx = storage_.Begin(true);
        LoginResult result;
        auto player = tx->FindIdentity(provider, subjectHash);
        if (!player) {
            if (!create) {
                throw NotFound("AccountNotFound", "No account was found for this sign-in.",
                               "no player for this " + provider + " identity");
            }
            const std::string playerId = RandomHex(8);
            tx->CreatePlayer(playerId, NewPlayerState(content_, now).dump(), now);
            // False means the identity was taken between the lookup above and this insert.
            if (tx->AddIdentity(provider, subjectHash, playerId, now)) {
                player = playerId;
                result.newlyCreated = true;
            } else {
                // Another sign-in with the same id won the race: use its player.
                tx.reset();
                tx = storage_.Begin(true);
                player = tx->FindIdentity(provider, subjectHash);
                // newlyCreated stays false on this path, because the player found was made by the
                // other sign-in.
                if (!player) throw StorageFailure("identity vanished during sign-in");
            }
        }
        result.playerId = *player;
        result.sessionTicket = RandomHex(32);
        tx->PutSession(Sha256Hex(result.sessionTicket), result.playerId, now,
                       now + config_.sessionSeconds);
        // About one sign-in in 64 also pays for clearing out old sessions.
        if (RandomBelow(64) == 0) tx->DeleteExpiredSessions(now);
        tx->Commit();
        // Done after Commit; dropping earlier would let a parallel Authenticate refill the cache
        // from the state before this sign-in.
        sessions_.DropPlayer(result.playerId);
        return result;
    } catch (const StorageFailure& e) {
        throw Unavailable(e);
    }
}

void Accounts::Link(const std::string& playerId, const std::string& provider,
                    const std::string& credential, bool forceLink) {
    const std::string subject = VerifiedSubject(provider, credential);
    const std::string subjectHash = Sha256Hex(provider + ":" + subject);
    try {
        auto tx = storage_.Begin(true);
        const auto owner = tx->FindIdentity(provider, subjectHash);
        // Repeating a link is a success without changes, whatever forceLink says. This test must
        // precede the next one, which would report the player's own link as a conflict.
        if (owner && *owner == playerId) {
            tx->Commit();
            return;
        }
        // A player holds at most one identity per provider, and forceLink does not lift this rule;
        // it only permits taking an identity from another player.
        const auto providers = tx->ProvidersOf(playerId);
        if (std::find(providers.begin(), providers.end(), provider) != providers.end()) {
            throw Conflict("AlreadyLinked",
                           "This account is already linked to another " + provider + " account.",
                           "the player has a " + provider + " link already");
        }
        if (owner) {
            if (!forceLink) {
                throw Conflict("LinkedAccountAlreadyClaimed",
                               "This " + provider + " account is linked to another player.",
                               "the identity belongs to another player");
            }
            tx->MoveIdentity(provider, subjectHash, playerId);
        } else {
            tx->AddIdentity(provider, subjectHash, playerId, clock_.Now());
        }
        tx->Commit();
    } catch (const StorageFailure& e) {
        throw Unavailable(e);
    }
}

namespace {

constexpr auto kSessionCacheTime = std::chrono::seconds(60);
// The limit holds per shard: 16 shards of 16384 entries give at most 262144 cached sessions.
constexpr size_t kSessionCacheShardSize = 1 << 14;

}  // namespace

std::optional<SessionRecord> Accounts::SessionCache::Find(const std::string& ticketHash) {
    // Put must pick the shard with the same formula, or entries would never be found.
    auto& shard = shards_[std::hash<std::string>{}(ticketHash) % shards_.size()];
    std::lock_guard lock(shard.mutex);
    const auto it = shard.entries.find(ticketHash);
    if (it == shard.entries.end()) return std::nullopt;
    // Age is measured on the steady clock, so changes of the wall clock neither prolong nor
    // shorten it.
    if (std::chrono::steady_clock::now() - it->second.cachedAt > kSessionCacheTime) {
        shard.entries.erase(it);
        return std::nullopt;
    }
    return it->second.session;
}

void Accounts::SessionCache::Put(const std::string& ticketHash, const SessionRecord& session) {
    auto& shard = shards_[std::hash<std::string>{}(ticketHash) % shards_.size()];
    std::lock_guard lock(shard.mutex);
    // A full shard is emptied as a whole; the lost entries cost only a new storage lookup each.
    if (shard.entries.size() >= kSessionCacheShardSize) shard.entries.clear();
    shard.entries[ticketHash] = Entry{session, std::chrono::steady_clock::now()};
}

// Entries are keyed by ticket hash, so a player's sessions may lie in any shard and all are
// searched, with one lock held at a time.
void Accounts::SessionCache::DropPlayer(const std::string& playerId) {
    for (auto& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        std::erase_if(shard.entries,
                      [&](const auto& item) { return item.second.session.playerId == playerId; });
    }
}

std::string Accounts::Authenticate(const std::string& ticket) {
    if (ticket.empty()) throw NotAuthenticated("NotAuthenticated", "no session ticket was sent");
    try {
        const std::string ticketHash = Sha256Hex(ticket);
        auto session = sessions_.Find(ticketHash);
        if (!session) {
            auto tx = storage_.Begin(false);
            session = tx->FindSession(ticketHash);
            tx->Commit();
            // Unknown tickets are not cached, so each try with one reaches storage.
            if (session) sessions_.Put(ticketHash, *session);
        }
        if (!session) throw NotAuthenticated("NotAuthenticated", "the session ticket is unknown");
        // Checked for cached sessions too, so the cache cannot stretch a session past its end; a
        // session whose expiresAt equals now is already over.
        if (session->expiresAt <= clock_.Now()) {
            throw NotAuthenticated("SessionExpired", "the session has expired");
        }
        return session->playerId;
    } catch (const StorageFailure& e) {
        throw Unavailable(e);
    }
}

// Only spaces and tabs are trimmed from the ends, so "  Ann\t" is stored as "Ann"; a line break is
// not trimmed but refused as a control character. The name returned is the stored one.
std::string Accounts::SetDisplayName(const std::string& playerId, const std::string& rawName) {
    std::string name = rawName;
    const auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t'; };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() of the reverse iterator points just behind the last character kept.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    const int length = Utf16Length(name);
    if (length < 0) throw InvalidParameter("the display name is not valid UTF-8");
    // The unsigned type matters: as signed chars, the bytes of non-ASCII letters could be negative
    // and fail the < 0x20 test.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            throw InvalidParameter("the display name holds a control character");
        }
    }
    if (length < content_.Rule("/displayName/minLength") ||
        length > content_.Rule("/displayName/maxLength")) {
        throw ApiError(400, "InvalidDisplayName", "Please enter 3 or more characters",
                       "a display name has " +
                           std::to_string(content_.Rule("/displayName/minLength")) + " to " +
                           std::to_string(content_.Rule("/displayName/maxLength")) + " characters");
    }
    try {
        // Loading and saving share one transaction, because the whole state is written back and
        // not just the name.
        auto tx = storage_.Begin(true);
        const auto text = tx->LoadPlayer(playerId);
        if (!text) throw NotAuthenticated("UnknownPlayer", "the session's player does not exist");
        auto state = json::parse(*text);
        state["displayName"] = name;
        tx->SavePlayer(playerId, state.dump(), clock_.Now());
        tx->Commit();
        return name;
    } catch (const StorageFailure& e) {
        throw Unavailable(e);
    }
}

json Accounts::TitleData(const std::vector<std::string>& keys) const {
    json data = json::object();
    for (const auto& key : keys) {
        const auto it = content_.titleData.find(key);
        // Keys that are unknown or hold something other than a text are left out without an error,
        // and a repeated key appears once.
        if (it != content_.titleData.end() && it->is_string()) data[key] = *it;
    }
    return data;
}

}  // namespace gg::server
