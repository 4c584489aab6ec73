/*
 * Keeps each store as a map of texts in memory with one JSON file behind it. Each constructor
 * builds the path, creates the folder and loads the file, and lookups then answer from the map
 * without touching the disk. A change is made on a copy of the map, written out whole, and adopted
 * only when the write succeeds, so a failed write leaves the map as it was. A store whose folder
 * or damaged file could not be dealt with is blocked: it stays readable but refuses changes.
 */
#include "platform/headless/FileStores.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/headless/AtomicFile.h"

namespace gg::headless {

namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kStoreMode = 0644;
constexpr unsigned kSecretMode = 0600;

// Runs in the constructors' initializer lists, so a bad name or an empty folder throws before any
// folder is created. For example, "/data" and "prefs" give "/data/prefs.json".
std::string StorePath(const std::string& folder, const std::string& name) {
    if (!IsSafeName(name))
        throw std::invalid_argument("store name \"" + name + "\" is not a plain file name");
    // Without this check an empty folder would give "/prefs.json", a file in the root of the file
    // system.
    if (folder.empty()) throw std::invalid_argument("the data folder is empty");
    return folder + "/" + name + ".json";
}

// Reads a store file into values; a file that is not a JSON object of texts is
// moved aside so nothing later overwrites it (blocked when even that fails).
// Returns the problem, or "".
std::string Load(const std::string& path, std::map<std::string, std::string>& values,
                 bool& blocked) {
    std::string text;
    if (!ReadFile(path, text)) return "";  // no file yet
    std::string problem;
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) {
            problem = "not a JSON object";
        } else {
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                if (!it->is_string()) {
                    problem = "the value of \"" + it.key() + "\" is not a text";
                    break;
                }
                values[it.key()] = it->get<std::string>();
            }
        }
    } catch (const nlohmann::json::exception& e) {
        problem = std::string("not valid JSON (") + e.what() + ")";
    }
    if (problem.empty()) return "";
    // The loop may have stored some entries before it met a bad one; they are dropped so that the
    // store starts empty, not half filled.
    values.clear();
    std::string aside = path + ".corrupt";
    // A rename replaces an existing target silently, so a free name is looked for first: with
    // ".corrupt" and ".corrupt-1" taken, the file goes to ".corrupt-2".
    for (int i = 1; ::access(aside.c_str(), F_OK) == 0 && i < 1000; ++i) {
        aside = path + ".corrupt-" + std::to_string(i);
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        blocked = true;
        return problem +
               "; could not be moved aside, so it is left as it is and nothing will be written";
    }
    return problem + "; kept as " + aside;
}

// Starting from an explicit object makes an empty map come out as {}; a default document would be
// written as null, which Load refuses as not an object.
std::string Serialize(const std::map<std::string, std::string>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values) doc[k] = v;
    return doc.dump(1);
}

}  // namespace

// --- key-value store ---

FileKeyValueStore::FileKeyValueStore(std::string folder, std::string name)
    : path_(StorePath(folder, name)) {
    if (!MakeFolders(folder, kFolderMode)) {
        loadError_ = "cannot create the folder " + folder;
        // With no folder there is nowhere to save, so changes are refused and do not live in
        // memory alone.
        blocked_ = true;
        return;
    }
    loadError_ = Load(path_, values_, blocked_);
    if (!loadError_.empty()) eng::Debug::LogWarning("storage " + path_ + ": " + loadError_);
}

bool FileKeyValueStore::Write(const std::map<std::string, std::string>& values) {
    // A damaged file that could not be moved aside is never overwritten.
    if (blocked_) return false;
    std::string error;
    if (!WriteFileAtomically(path_, Serialize(values), kStoreMode, &error)) {
        eng::Debug::LogWarning("storage " + path_ + ": " + error);
        return false;
    }
    return true;
}

bool FileKeyValueStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

std::optional<std::string> FileKeyValueStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool FileKeyValueStore::SetString(const std::string& key, const std::string& value) {
    // Works on a copy, so on failure the caller gets false and GetString still returns the old
    // value.
    auto next = values_;
    next[key] = value;
    if (!Write(next)) return false;
    values_ = std::move(next);
    return true;
}

void FileKeyValueStore::DeleteKey(const std::string& key) {
    if (!values_.count(key)) return;
    auto next = values_;
    next.erase(key);
    // When the write fails the key stays in memory too, matching the file.
    if (Write(next)) values_ = std::move(next);
}

// --- credential store ---

FileCredentialStore::FileCredentialStore(std::string folder, std::string name)
    : path_(StorePath(folder, name)) {
    if (!MakeFolders(folder, kFolderMode)) {
        loadError_ = "cannot create the folder " + folder;
        blocked_ = true;
        return;
    }
    struct stat st {};
    // The mask 077 picks the permission bits of group and others: 0644 leaves 044 and is
    // tightened, 0600 leaves 0. A file that does not exist yet makes stat fail and skips this.
    if (::stat(path_.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        // Someone widened the permissions: close them before reading.
        ::chmod(path_.c_str(), kSecretMode);
        eng::Debug::LogWarning("credentials " + path_ +
                               ": permissions were open to others; set to 0600");
    }
    loadError_ = Load(path_, values_, blocked_);
    if (!loadError_.empty()) eng::Debug::LogWarning("credentials " + path_ + ": " + loadError_);
}

bool FileCredentialStore::Write(const std::map<std::string, std::string>& values) {
    if (blocked_) return false;
    std::string error;
    if (!WriteFileAtomically(path_, Serialize(values), kSecretMode, &error)) {
        // The values themselves are never written to the log.
        eng::Debug::LogWarning("credentials " + path_ + ": " + error);
        return false;
    }
    return true;
}

std::optional<std::string> FileCredentialStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool FileCredentialStore::Set(const std::string& key, const std::string& value) {
    auto next = values_;
    next[key] = value;
    if (!Write(next)) return false;
    values_ = std::move(next);
    return true;
}

void FileCredentialStore::Erase(const std::string& key) {
    if (!values_.count(key)) return;
    auto next = values_;
    next.erase(key);
    if (Write(next)) values_ = std::move(next);
}

}  // namespace gg::headless
