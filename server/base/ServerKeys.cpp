/*
 * Gives a starting server its signing keys, merging the settings with a JSON key file in the data
 * folder. LoadOrCreateServerKeys works in a fixed order: folder, key file, permission check,
 * parsing, then the keys one by one. A freshly written file is not used from memory but read back
 * like an old one, so two servers starting together end up with the same stored keys.
 */
#include "ServerKeys.h"

#include "Crypto.h"
#include "Jwt.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gg::server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A text under 16 bytes is refused like a missing one, so an emptied or cut entry stops the start.
std::string ReadKeyText(const json& doc, const char* name, const fs::path& file) {
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_string() || it->get<std::string>().size() < 16) {
        throw std::runtime_error(file.string() + " has no usable " + name +
                                 " (delete the file to make new keys)");
    }
    return it->get<std::string>();
}

// Writes the new key file under a temporary name with mode 0600 and moves it into place,
// unless another server starting on the same folder was quicker.
void CreateKeyFile(const fs::path& file) {
    const json doc = {{"identityKey", RandomHex(32)},
                      {"storeKey", RandomHex(32)},
                      {"devIdpKey", RsaPrivateKey::Generate().Pem()}};
    const std::string text = doc.dump(2) + "\n";
    const fs::path temporary = file.string() + ".new-" + RandomHex(4);
    // The mode is given in the open itself, so the file never exists with wider permissions, and
    // O_EXCL refuses a name already taken.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + temporary.string() + ": " +
                                 std::strerror(errno));
    }
    // A short write counts as a failure, and fsync comes before link() so the final name appears
    // only after the content is flushed.
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // link() fails when the file exists already, so a key file is never replaced.
    const bool placed = written && ::link(temporary.c_str(), file.c_str()) == 0;
    // Saved here because unlink() may change errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!written) throw std::runtime_error("cannot write " + temporary.string());
    // EEXIST is no failure: the caller goes on to read the file the other server placed.
    if (!placed && linkError != EEXIST) {
        throw std::runtime_error("cannot create " + file.string() + ": " +
                                 std::strerror(linkError));
    }
}

}  // namespace

ServerKeys LoadOrCreateServerKeys(const fs::path& dataFolder, const ServerConfig& config) {
    std::error_code error;
    fs::create_directories(dataFolder, error);
    if (error) {
        throw std::runtime_error("cannot create the data folder " + dataFolder.string() + ": " +
                                 error.message());
    }
    const fs::path file = dataFolder / kServerKeysFile;
    // Made even when both other keys are configured, since devIdpKey comes from the file alone.
    if (!fs::exists(file)) CreateKeyFile(file);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        throw std::runtime_error("cannot read " + file.string() + ": " + std::strerror(errno));
    }
    // Any group or other bit refuses the file: 0640 & 077 leaves 040, while 0600 leaves 0.
    if ((info.st_mode & 077) != 0) {
        throw std::runtime_error(file.string() +
                                 " may be read by other users; make it readable by the server's "
                                 "user only (chmod 600) or delete it to make new keys");
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        throw std::runtime_error(file.string() +
                                 " is not a JSON object (delete it to make new keys)");
    }
    ServerKeys keys;
    keys.identityKey =
        config.identityKey.empty() ? ReadKeyText(doc, "identityKey", file) : config.identityKey;
    keys.storeKey = config.storeKey.empty() ? ReadKeyText(doc, "storeKey", file) : config.storeKey;
    keys.devIdpKeyPem = ReadKeyText(doc, "devIdpKey", file);
    try {
        // The parsed key is dropped; this only makes a broken PEM stop the start instead of a
        // later signing.
        RsaPrivateKey::FromPem(keys.devIdpKeyPem);
    } catch (const std::exception&) {
        throw std::runtime_error(file.string() + ": devIdpKey is not an RSA key in PEM form");
    }
    return keys;
}

}  // namespace gg::server
