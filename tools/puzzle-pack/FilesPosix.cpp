/*
 * Reads files, resolves paths and permission bits, and implements the atomic writer with POSIX
 * calls. The constructor creates the temporary file, Write appends to it, and Commit closes it and
 * renames it over the target. The handle's descriptor and temporary name record what is still to
 * be cleaned up, and the destructor acts on them. Commit comes once, after the last Write, because
 * it gives up the descriptor.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "PackPlatform.h"

namespace puzzlepack {

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    struct stat st {};
    if (!in || ::stat(path.c_str(), &st) != 0) throw PackError("cannot open " + path + ": " + std::strerror(errno), 2);
    if (S_ISDIR(st.st_mode)) throw PackError("cannot read " + path + ": it is a directory", 2);
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw PackError("cannot read " + path, 2);
    return data;
}

std::string AbsolutePath(const std::string& path) { return std::filesystem::absolute(path).string(); }

unsigned FileMode(const std::string& path) {
    struct stat st {};
    // A path that cannot be examined, such as a new output file, gets the default bits.
    if (::stat(path.c_str(), &st) != 0) return 0666;
    return st.st_mode & 0777;
}

// An fd of -1 means there is nothing to close; an empty temp means there is nothing to remove.
struct AtomicFile::Handle {
    std::string temp;
    int fd = -1;
};

AtomicFile::AtomicFile(std::string path, unsigned mode)
    : m_path(std::move(path)), m_handle(std::make_unique<Handle>()) {
    m_handle->temp = m_path + ".XXXXXX";
    m_handle->fd = ::mkstemp(m_handle->temp.data());
    if (m_handle->fd < 0) {
        m_handle->temp.clear();
        throw PackError("cannot write " + m_path + ": " + std::strerror(errno), 2);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_handle->fd, static_cast<mode_t>(mode) & ~mask);
}

AtomicFile::~AtomicFile() {
    if (m_handle->fd >= 0) ::close(m_handle->fd);
    if (!m_handle->temp.empty()) ::unlink(m_handle->temp.c_str());
}

void AtomicFile::Write(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_handle->fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (n <= 0) throw PackError("cannot write " + m_path + ": " + std::strerror(n < 0 ? errno : ENOSPC), 2);
        done += static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit() {
    const int fd = m_handle->fd;
    // Given up before close is tried, so the destructor does not close the same number again if
    // this throws.
    m_handle->fd = -1;
    if (::close(fd) != 0 || ::rename(m_handle->temp.c_str(), m_path.c_str()) != 0) {
        throw PackError("cannot write " + m_path + ": " + std::strerror(errno), 2);
    }
    // Cleared only after the rename succeeded; on a failure the name stays and the destructor
    // removes the temporary file.
    m_handle->temp.clear();
}

}  // namespace puzzlepack
