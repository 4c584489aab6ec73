/*
 * Reads whole files and replaces them in one step, so that a reader finds either the old content
 * or the new. New data goes to a temporary file, is flushed, and is then renamed over the target.
 * Failures return false, and the writer also gives the system's error text if asked. The folder
 * and name helpers are not called by the reader or writer, so creating folders and checking names
 * is up to the caller.
 */
#include "platform/headless/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gg::headless {

namespace {
// Has to run before any cleanup, since close and unlink may overwrite errno.
std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
// The process id separates processes, and this counter separates calls within one, across threads
// too.
std::atomic<unsigned long> tempCounter{0};
}  // namespace

bool ReadFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A failed open leaves out as it was; a read error later on leaves it partly filled.
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& data, unsigned mode,
                         std::string* error) {
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(tempCounter.fetch_add(1));
    int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        if (error) *error = Errno("create temporary file");
        return false;
    }
    // The permissions must hold whatever the process umask narrowed or widened.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        if (error) *error = Errno("set permissions");
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Errno("write");
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // write may accept fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The flush comes before the rename; otherwise a crash could leave the final name on data that
    // never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        if (error) *error = Errno("flush");
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = Errno("rename");
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable (best effort).
    std::string dir =
        path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t slash = path.find_last_of('/');
    // Parents come first: "a/b/c" recurses to "a/b", then "a". A slash at position 0 is the root
    // and ends the recursion.
    if (slash != std::string::npos && slash > 0) {
        if (!MakeFolders(path.substr(0, slash), mode)) return false;
    }
    // Another process may create the folder after the stat above, so EEXIST is accepted and the
    // last stat confirms it is a folder.
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSafeName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..", and the set below has no slash, so a name
    // stays a single path component.
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace gg::headless
