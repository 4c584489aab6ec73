#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gg::server {

// Resolves a request path inside the web folder: nothing for a path that leaves the folder
// (.., backslashes, NUL, links pointing out) or names no file. "/" and folders give index.html.
std::optional<std::string> ResolveStaticFile(const std::string& root, const std::string& path);
std::string MimeTypeOf(const std::string& file);

// A file name that carries its content's digest ("game.3f9a0c1b.wasm", "app-3f9a0c1b7d.js"):
// such a name never changes its content, so browsers may keep it for a year.
bool NameCarriesDigest(const std::string& file);

// The one byte range of a Range header for a body of `size` bytes.
struct ByteRange {
    uint64_t first = 0;
    uint64_t length = 0;
};
enum class RangeAnswer { Whole, Part, Unsatisfiable };
// Whole for no header or one we do not read (another unit); Unsatisfiable for more than one
// range or one outside the body.
RangeAnswer ParseRange(const std::string& header, uint64_t size, ByteRange& range);

// What to send for one GET of the web folder.
struct StaticReply {
    int status = 404;
    std::string contentType;
    std::string contentEncoding;  // "br", "gzip" or empty
    std::string etag;
    std::string cacheControl;
    std::string contentRange;
    bool varies = false;  // the answer depends on Accept-Encoding
    std::shared_ptr<const std::string> data;
    size_t offset = 0;
    size_t length = 0;
};

// The web folder, with each file's brotli and gzip forms made once in the background and
// kept in memory next to the file's bytes; a file that changes on disk is read again.
// Thread-safe.
class StaticSite {
public:
    explicit StaticSite(std::string root);
    ~StaticSite();
    StaticSite(const StaticSite&) = delete;
    StaticSite& operator=(const StaticSite&) = delete;

    StaticReply Get(const std::string& path, const std::string& acceptEncoding,
                    const std::string& ifNoneMatch, const std::string& range);
    // Waits until every file known so far has its compressed forms (tests, start-up checks).
    void WaitCompressed();

private:
    struct Entry {
        uint64_t size = 0;
        int64_t modified = 0;
        std::string mime;
        std::string etag;
        bool compressible = false;
        std::shared_ptr<const std::string> identity;
        std::shared_ptr<const std::string> gzip;
        std::shared_ptr<const std::string> brotli;
    };

    std::shared_ptr<const Entry> Load(const std::string& file);
    void Compress();

    std::string root_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::shared_ptr<const Entry>> entries_;
    std::vector<std::string> toCompress_;
    int compressing_ = 0;
    bool stopping_ = false;
    std::thread compressor_;
};

}  // namespace gg::server
