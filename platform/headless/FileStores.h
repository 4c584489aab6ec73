#pragma once
// The headless host's device storage: one JSON file per store under a data folder.
//   FileKeyValueStore    <folder>/<name>.json         (the settings, "save" ...)
//   FileCredentialStore  <folder>/<name>.json, mode 0600 from the moment it exists,
//                        readable by its owner only
// Every change rewrites the file atomically (temporary file, flush, rename), so a
// crash leaves the old or the new contents, never a mix. A file that cannot be read
// as a store is moved aside to "<name>.json.corrupt" (never overwritten) and the
// store starts empty; loadError() says what happened.
#include <map>
#include <optional>
#include <string>

#include "engine/Storage.h"

namespace gg::headless {

class FileKeyValueStore final : public eng::KeyValueStore {
public:
    // Throws std::invalid_argument for a name that is not a plain file name.
    FileKeyValueStore(std::string folder, std::string name = "prefs");

    bool HasKey(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    bool SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;

    const std::string& path() const { return path_; }
    const std::string& loadError() const { return loadError_; }

private:
    bool Write(const std::map<std::string, std::string>& values);
    std::string path_;
    std::string loadError_;
    bool blocked_ = false;  // a damaged file could not be moved aside: never write
    std::map<std::string, std::string> values_;
};

class FileCredentialStore final : public eng::CredentialStore {
public:
    FileCredentialStore(std::string folder, std::string name = "credentials");

    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value) override;
    void Erase(const std::string& key) override;

    const std::string& path() const { return path_; }
    const std::string& loadError() const { return loadError_; }

private:
    bool Write(const std::map<std::string, std::string>& values);
    std::string path_;
    std::string loadError_;
    bool blocked_ = false;  // a damaged file could not be moved aside: never write
    std::map<std::string, std::string> values_;
};

}  // namespace gg::headless
