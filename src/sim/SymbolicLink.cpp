// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolicLink.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::sim {

namespace {

// A hidden name beside the link, unique to this process.
std::string temporaryNameFor(const std::string& link) {
    // Keeps a fixed name pointing at a target that changes from run to run. The new link is
    // prepared beside the old one and renamed over it; removal first checks that the name still
    // leads to the given target, so a link that has since been pointed elsewhere is left alone.
    const std::size_t slash = link.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : link.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    // For "/tmp/qm" in process 812 this gives "/tmp/.qm.tmp812". Staying in the same folder
    // matters because rename cannot cross file systems.
    return folder + "." + name + ".tmp" + std::to_string(::getpid());
}

bool isSymbolicLink(const std::string& path, bool* exists) {
    struct stat info {};
    *exists = ::lstat(path.c_str(), &info) == 0;
    return *exists && S_ISLNK(info.st_mode);
}

} // namespace

bool pointLinkAt(const std::string& link, const std::string& target, std::string* error) {
    bool exists = false;
    // A missing name passes, and so does a link whose target is gone, since lstat looks at the
    // link itself.
    if (!isSymbolicLink(link, &exists) && exists) {
        *error = link + " exists and is not a symbolic link";
        return false;
    }
    const std::string temporary = temporaryNameFor(link);
    ::unlink(temporary.c_str()); // left over by an earlier process of the same id
    if (::symlink(target.c_str(), temporary.c_str()) != 0) {
        *error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        *error = "cannot rename " + temporary + " to " + link + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void removeLinkTo(const std::string& link, const std::string& target) {
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink adds no terminating zero, so the string is built from the returned length.
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target) {
        ::unlink(link.c_str());
    }
}

} // namespace qm::sim
