/*
 * Serves the files of a web folder from memory, compressed where the client takes it. Get resolves
 * the path to a real file name, Load returns the cached entry for that name or reads the file, and
 * Get then picks the bytes, tag, range and status. One background thread runs Compress, which
 * takes names from a queue filled by the constructor and by Load, and swaps in an entry that also
 * has gzip and brotli bytes. Stored entries are replaced, not changed, so a reader can use one
 * without the lock; mutex_ guards the map and the queue.
 */
#include "StaticFiles.h"

#include "base/Crypto.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace gg::server {

namespace fs = std::filesystem;

std::optional<std::string> ResolveStaticFile(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty() || path[0] != '/' || path.size() > 1024) return std::nullopt;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    fs::path relative;
    size_t start = 1;
    // The bound is <= so that start may equal the size: "/" then yields one empty segment and
    // ends. Empty and "." segments drop out, so "/a//./b" becomes a/b.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") relative /= segment;
        start = end + 1;
    }
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    fs::path file = fs::weakly_canonical(base / relative, error);
    if (error) return std::nullopt;
    if (fs::is_directory(file, error)) file /= "index.html";
    // Resolved again because index.html may itself be a link that leads out of the folder.
    file = fs::weakly_canonical(file, error);
    if (error) return std::nullopt;
    // Compares whole path components, not characters: with base /srv/web, /srv/web2/x differs at
    // web2 and is refused, which a plain string prefix test would let through.
    const auto [baseEnd, fileIt] =
        std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (baseEnd != base.end()) return std::nullopt;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file.string();
}

std::string MimeTypeOf(const std::string& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".txt", "text/plain; charset=utf-8"},
        {".data", "application/octet-stream"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
    };
    const auto ext = fs::path(file).extension().string();
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool NameCarriesDigest(const std::string& file) {
    // NAME "." or "-" 8..64 hex digits "." EXTENSION
    const std::string name = fs::path(file).filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    // Walks back over hex digits from the last dot. In "game.3f9a0c1b.wasm" that dot is at 13 and
    // start stops at 5, so 8 digits follow the "." at 4.
    size_t start = dot;
    while (start > 0 && std::isxdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    const size_t digits = dot - start;
    return digits >= 8 && digits <= 64 && start > 0 &&
           (name[start - 1] == '.' || name[start - 1] == '-');
}

namespace {

bool ParseNumber(const std::string& text, uint64_t& value) {
    // At most 19 digits keep the sum below 2^64 without an overflow check: 9999999999999999999
    // still fits, while some 20-digit numbers do not.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsCompressible(const std::string& mime, const std::string& file) {
    const std::string ext = fs::path(file).extension().string();
    // rfind with position 0 tests for a prefix, so the charset suffix does not matter. The
    // extension tests take in files whose MIME type would not pass, such as .data and .wav.
    return mime.rfind("text/", 0) == 0 || mime.rfind("application/json", 0) == 0 ||
           mime == "application/wasm" || mime == "image/svg+xml" || ext == ".data" ||
           ext == ".webmanifest" || ext == ".wav";
}

std::shared_ptr<const std::string> Gzip(const std::string& data) {
    z_stream stream{};
    // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own zlib
    // wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return nullptr;
    }
    // With room for deflateBound bytes, one deflate call with Z_FINISH can complete the stream.
    // Any result but Z_STREAM_END gives null, and Get passes over a form that is null.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) return nullptr;
    return std::make_shared<const std::string>(std::move(out));
}

std::shared_ptr<const std::string> Brotli(const std::string& data) {
    size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) return nullptr;
    std::string out(size, '\0');
    // size goes in as the room in out and comes back as the number of bytes written, which the
    // resize below relies on.
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               data.size(), reinterpret_cast<const uint8_t*>(data.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        return nullptr;
    }
    out.resize(size);
    return std::make_shared<const std::string>(std::move(out));
}

// The encodings the client takes, from Accept-Encoding ("br;q=1.0, gzip", "*", "gzip;q=0").
bool Accepts(const std::string& header, const std::string& coding) {
    std::stringstream items(header);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto semicolon = item.find(';');
        const std::string name = Trim(item.substr(0, semicolon));
        if (name != coding && name != "*") continue;
        if (semicolon != std::string::npos) {
            const std::string weight = Trim(item.substr(semicolon + 1));
            if (weight == "q=0" || weight == "q=0.0" || weight == "q=0.00" || weight == "q=0.000") {
                return false;
            }
        }
        return true;
    }
    return false;
}

bool EtagMatches(const std::string& header, const std::string& etag) {
    if (Trim(header) == "*") return true;
    std::stringstream items(header);
    std::string item;
    while (std::getline(items, item, ',')) {
        std::string tag = Trim(item);
        // If-None-Match compares weakly, so a W/ mark that a proxy may have added is dropped
        // before the comparison.
        if (tag.rfind("W/", 0) == 0) tag = tag.substr(2);
        if (tag == etag) return true;
    }
    return false;
}

int64_t ModifiedTime(const fs::path& file, std::error_code& error) {
    return static_cast<int64_t>(fs::last_write_time(file, error).time_since_epoch().count());
}

}  // namespace

RangeAnswer ParseRange(const std::string& header, uint64_t size, ByteRange& range) {
    const std::string prefix = "bytes=";
    if (header.compare(0, prefix.size(), prefix) != 0) return RangeAnswer::Whole;
    const std::string spec = Trim(header.substr(prefix.size()));
    if (spec.find(',') != std::string::npos) return RangeAnswer::Unsatisfiable;
    const auto dash = spec.find('-');
    if (dash == std::string::npos) return RangeAnswer::Unsatisfiable;
    const std::string from = Trim(spec.substr(0, dash));
    const std::string to = Trim(spec.substr(dash + 1));
    uint64_t first = 0;
    uint64_t last = 0;
    if (from.empty()) {
        // "-N": the last N bytes.
        if (!ParseNumber(to, last) || last == 0 || size == 0) return RangeAnswer::Unsatisfiable;
        // A suffix longer than the body means all of it: "-500" of 200 bytes gives first 0 and
        // length 200.
        range.length = std::min(last, size);
        range.first = size - range.length;
        return RangeAnswer::Part;
    }
    // The test first >= size also rejects every start in an empty body, so size - 1 below cannot
    // wrap.
    if (!ParseNumber(from, first) || first >= size) return RangeAnswer::Unsatisfiable;
    if (to.empty()) {
        last = size - 1;
    } else if (!ParseNumber(to, last) || last < first) {
        return RangeAnswer::Unsatisfiable;
    }
    // An end past the body is cut to its last byte: "10-999" of 100 bytes becomes first 10, length
    // 90.
    last = std::min(last, size - 1);
    range.first = first;
    range.length = last - first + 1;
    return RangeAnswer::Part;
}

StaticSite::StaticSite(std::string root) : root_(std::move(root)) {
    // With no root no thread starts; requests then resolve to nothing and get a 404.
    if (root_.empty()) return;
    // Every file of the folder gets its compressed forms at start-up, off the serving threads.
    // Each is known by the name a request for it resolves to.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path relative = fs::relative(it->path(), root_, error);
        if (error) break;
        std::string path(1, '/');
        path += relative.generic_string();
        if (const auto file = ResolveStaticFile(root_, path)) toCompress_.push_back(*file);
    }
    compressor_ = std::thread([this] { Compress(); });
}

StaticSite::~StaticSite() {
    {
        // Set under the lock, so the compressor cannot check the flag, miss the change and then
        // sleep through the notify. A file being compressed is finished before the join returns.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (compressor_.joinable()) compressor_.join();
}

void StaticSite::WaitCompressed() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: Compress takes a name off before it works on it, and
    // compressing_ counts that one.
    changed_.wait(lock, [&] { return stopping_ || (toCompress_.empty() && compressing_ == 0); });
}

// Returns the cached entry while size and time on disk match it, else reads the file anew; null
// when it cannot be read. The file work runs without the lock, so two threads may read the same
// file at once, and the later store stays.
std::shared_ptr<const StaticSite::Entry> StaticSite::Load(const std::string& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) return nullptr;
    const int64_t modified = ModifiedTime(file, error);
    if (error) return nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(file);
        if (it != entries_.end() && it->second->size == size && it->second->modified == modified) {
            return it->second;
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) return nullptr;
    auto entry = std::make_shared<Entry>();
    entry->identity = std::make_shared<const std::string>(bytes.str());
    // The size of the bytes read, not the one asked for earlier: if the file grew in between, the
    // next call sees a mismatch and reads again.
    entry->size = entry->identity->size();
    entry->modified = modified;
    entry->mime = MimeTypeOf(file);
    entry->etag = Sha256Hex(*entry->identity).substr(0, 32);
    entry->etag.insert(0, 1, '"');
    entry->etag.push_back('"');
    entry->compressible = IsCompressible(entry->mime, file) && entry->size >= 256;
    std::lock_guard lock(mutex_);
    entries_[file] = entry;
    // A new entry has no compressed forms yet, so its name goes to the compressor; until that is
    // done, Get sends the plain bytes.
    if (entry->compressible && !stopping_) {
        toCompress_.push_back(file);
        changed_.notify_all();
    }
    return entry;
}

void StaticSite::Compress() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !toCompress_.empty(); });
        if (stopping_) return;
        const std::string file = toCompress_.back();
        toCompress_.pop_back();
        ++compressing_;
        lock.unlock();
        const auto entry = Load(file);
        std::shared_ptr<Entry> packed;
        // The Load call above may have queued the same name again; that second turn finds brotli
        // set and does no more work.
        if (entry && entry->compressible && !entry->brotli) {
            // Works on a copy because readers may hold the old entry; the copy shares the identity
            // bytes.
            packed = std::make_shared<Entry>(*entry);
            packed->gzip = Gzip(*entry->identity);
            packed->brotli = Brotli(*entry->identity);
        }
        lock.lock();
        if (packed) {
            // Kept only when the file did not change meanwhile.
            auto& current = entries_[file];
            // Compares pointers: if Load stored a newer entry meanwhile, that one stays, and Load
            // has queued it if it can be compressed.
            if (current == entry) current = packed;
        }
        --compressing_;
        changed_.notify_all();
    }
}

// Settles the answer in turn: 404, choice of form, 304, 416, then 206 or 200. The form comes
// before the 304 test because each form has its own tag.
StaticReply StaticSite::Get(const std::string& path, const std::string& acceptEncoding,
                            const std::string& ifNoneMatch, const std::string& range) {
    StaticReply reply;
    const auto file = ResolveStaticFile(root_, path);
    const auto entry = file ? Load(*file) : nullptr;
    if (!entry) {
        reply.status = 404;
        reply.contentType = "text/plain; charset=utf-8";
        reply.data = std::make_shared<const std::string>("not found\n");
        reply.length = reply.data->size();
        return reply;
    }
    reply.contentType = entry->mime;
    // Set for the plain form too, as a later answer to the same URL may be compressed and caches
    // must keep them apart.
    reply.varies = entry->compressible;
    reply.cacheControl =
        NameCarriesDigest(*file) ? "public, max-age=31536000, immutable" : "no-cache";
    reply.data = entry->identity;
    std::string tagSuffix;
    // A range is of the file's own bytes; a whole answer may go compressed.
    ByteRange part;
    const RangeAnswer ranged =
        range.empty() ? RangeAnswer::Whole : ParseRange(range, entry->size, part);
    if (ranged == RangeAnswer::Whole) {
        if (entry->brotli && Accepts(acceptEncoding, "br")) {
            reply.data = entry->brotli;
            reply.contentEncoding = "br";
            tagSuffix = "-br";
        } else if (entry->gzip && Accepts(acceptEncoding, "gzip")) {
            reply.data = entry->gzip;
            reply.contentEncoding = "gzip";
            tagSuffix = "-gz";
        }
    }
    // The suffix goes inside the closing quote: "ab12" sent as brotli becomes "ab12-br".
    reply.etag = entry->etag.substr(0, entry->etag.size() - 1) + tagSuffix + "\"";
    if (!ifNoneMatch.empty() && EtagMatches(ifNoneMatch, reply.etag)) {
        reply.status = 304;
        reply.data.reset();
        return reply;
    }
    if (ranged == RangeAnswer::Unsatisfiable) {
        reply.status = 416;
        reply.contentRange = "bytes */" + std::to_string(entry->size);
        reply.data = std::make_shared<const std::string>();
        return reply;
    }
    reply.status = ranged == RangeAnswer::Part ? 206 : 200;
    if (ranged == RangeAnswer::Part) {
        // data still points at the whole file; offset and length mark the slice. First 0 and
        // length 100 of 1000 bytes give "bytes 0-99/1000".
        reply.offset = part.first;
        reply.length = part.length;
        reply.contentRange = "bytes " + std::to_string(part.first) + "-" +
                             std::to_string(part.first + part.length - 1) + "/" +
                             std::to_string(entry->size);
    } else {
        reply.length = reply.data->size();
    }
    return reply;
}

}  // namespace gg::server
