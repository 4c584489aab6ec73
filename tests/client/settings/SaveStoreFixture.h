/*
 * Provides in-memory key-value and credential stores whose writes can be made to fail, and a
 * fixture that installs them as the device's stores. Each test gets its own pair, because
 * googletest builds a new fixture object per test. SetUp hands the platform the addresses of the
 * two members, and TearDown takes them back before the fixture is destroyed, so no dangling
 * pointer stays installed. Reads and deletions go straight to the inner store, whatever the switch
 * says.
 */
#pragma once
// Fresh in-memory device stores for each settings test.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Storage.h"

namespace gg::testing {

// A key-value store that can be told to refuse writes.
class RefusingKeyValueStore final : public eng::KeyValueStore {
public:
    bool refuse = false;
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return inner.GetString(key);
    }
    bool SetString(const std::string& key, const std::string& value) override {
        // A refused write returns before it reaches inner, so the value already stored under the
        // key survives.
        return !refuse && inner.SetString(key, value);
    }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    eng::MemoryKeyValueStore inner;
};

class RefusingCredentialStore final : public eng::CredentialStore {
public:
    bool refuse = false;
    std::optional<std::string> Get(const std::string& key) const override { return inner.Get(key); }
    bool Set(const std::string& key, const std::string& value) override {
        return !refuse && inner.Set(key, value);
    }
    void Erase(const std::string& key) override { inner.Erase(key); }
    eng::MemoryCredentialStore inner;
};

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Platform::Install(&storage, &credentials);
        eng::Debug::Clear();
    }
    void TearDown() override { eng::Platform::Install(nullptr, nullptr); }

    // An absent key reads as "<missing>", which keeps it apart from a stored empty string.
    std::string Stored(const std::string& key = "save") const {
        return storage.GetString(key).value_or("<missing>");
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : eng::Debug::Lines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    RefusingKeyValueStore storage;
    RefusingCredentialStore credentials;
};

}  // namespace gg::testing
