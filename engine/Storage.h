#pragma once
// Device storage as the game sees it. Hosts provide the implementations:
// files under a data folder (headless), localStorage and an encrypted store
// (browser). The in-memory ones serve tests.
#include <map>
#include <optional>
#include <string>

namespace eng {

// The device's persistent key-value store (texts under keys).
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    // Returns false when the value could not be written (nothing changed then).
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
};

// Protected storage for credentials (keychain / keystore). Values never appear
// in the key-value store or the log.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual void Erase(const std::string& key) = 0;
};

class MemoryKeyValueStore final : public KeyValueStore {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    std::optional<std::string> GetString(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    bool SetString(const std::string& key, const std::string& value) override {
        values_[key] = value;
        return true;
    }
    void DeleteKey(const std::string& key) override { values_.erase(key); }

private:
    std::map<std::string, std::string> values_;
};

class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> Get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& value) override {
        values_[key] = value;
        return true;
    }
    void Erase(const std::string& key) override { values_.erase(key); }

private:
    std::map<std::string, std::string> values_;
};

// The stores of the running host. A host installs its own at start; until then
// (and in tests that install nothing) in-memory stores stand in.
class Platform {
public:
    static KeyValueStore& Storage();
    static CredentialStore& Credentials();
    static void Install(KeyValueStore* storage, CredentialStore* credentials);
};

}  // namespace eng
