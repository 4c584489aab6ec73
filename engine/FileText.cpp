/*
 * Reads whole files and lists folders, either from disk or from a map of files held in memory. As
 * soon as the map has one entry, reading, folder checks and listing use it alone and no longer
 * look at the disk, until it is cleared. Both sources list files in the same order, so callers see
 * the same sequence from either.
 */
#include "engine/FileText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace eng {

namespace {

// Returns the empty result so callers can fail in one statement. A null error is allowed, and code
// 0 leaves out the reason in brackets.
std::optional<std::string> Fail(std::string* error, const std::string& path, const char* what,
                                int code) {
    if (error) {
        *error = path + ": " + what;
        if (code != 0) *error += std::string(" (") + std::strerror(code) + ")";
    }
    return std::nullopt;
}

// The files a host handed in, by path.
std::map<std::string, std::string>& MemoryFiles() {
    static std::map<std::string, std::string> files;
    return files;
}

// Paths in the order of a folder walk: compared name by name, so that
// "a/z.json" comes before "a-b/x.json" as the folder "a" comes before "a-b".
bool WalkOrder(const std::string& a, const std::string& b) {
    // Plain string order would put "a-b/x.json" first, because '-' sorts before '/'. Here the
    // names "a" and "a-b" are compared first, and the shorter one wins.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t ei = std::min(a.find('/', i), a.size());
        const std::size_t ej = std::min(b.find('/', j), b.size());
        const int c = a.compare(i, ei - i, b, j, ej - j);
        if (c != 0) return c < 0;
        i = ei + 1;
        j = ej + 1;
    }
    // One path has run out of names, and it goes first. The min is needed because i or j may be
    // one past the size, and the unsigned subtraction would wrap; equal paths give 0 < 0, false,
    // as std::sort requires.
    return a.size() - std::min(i, a.size()) < b.size() - std::min(j, b.size());
}

void ListFolder(const std::string& dir, std::vector<std::string>& out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(name);
    }
    // Closed before the recursion, so deep trees don't hold one open handle per level. The sort is
    // needed because readdir promises no order.
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::string full = dir + "/" + name;
        struct stat st {};
        // An entry that can't be examined, such as a link to nothing, is left out without an
        // error.
        if (stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ListFolder(full, out);
        } else {
            out.push_back(std::move(full));
        }
    }
}

}  // namespace

std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
    const auto& memory = MemoryFiles();
    if (!memory.empty()) {
        const auto it = memory.find(path);
        if (it != memory.end()) return it->second;
        return Fail(error, path, "cannot be opened", IsFolder(path) ? EISDIR : ENOENT);
    }
    // Cleared so that a reason left by an earlier call isn't reported if fopen sets none.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(error, path, "cannot be opened", errno);
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    // Saved before fclose, which may change errno.
    const int code = errno;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Fail(error, path, "cannot be read", code);
    return text;
}

bool IsFolder(const std::string& path) {
    const auto& memory = MemoryFiles();
    if (!memory.empty()) {
        const std::string prefix = path + "/";
        // If some key starts with the prefix, the first key not below it does too, so one lookup
        // is enough. The slash keeps "ui" from matching "ui-old/a.png".
        const auto it = memory.lower_bound(prefix);
        return it != memory.end() && it->first.compare(0, prefix.size(), prefix) == 0;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListFiles(const std::string& dir) {
    std::vector<std::string> out;
    const auto& memory = MemoryFiles();
    if (memory.empty()) {
        ListFolder(dir, out);
        return out;
    }
    const std::string prefix = dir + "/";
    for (auto it = memory.lower_bound(prefix);
         it != memory.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        out.push_back(it->first);
    }
    // Keys with the prefix lie together in the map but in plain string order, so they are sorted
    // again to match the disk walk.
    std::sort(out.begin(), out.end(), WalkOrder);
    return out;
}

// Replaces an earlier entry of the same path. Lookups compare paths exactly, so "./a" and "a" are
// different files.
void AddMemoryFile(std::string path, std::string bytes) {
    MemoryFiles()[std::move(path)] = std::move(bytes);
}

void ClearMemoryFiles() {
    MemoryFiles().clear();
}

}  // namespace eng
