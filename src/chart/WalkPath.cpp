// Plain POSIX calls on descriptors: a folder once looked at is the one written into, so a name
// swapped for a link on the way cannot lead elsewhere (O_NOFOLLOW refuses it instead).
#include "chart/WalkPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

namespace melvora::chart {
namespace {

constexpr int MaxLinks = 40;  // as many as the kernel follows in one path
// With O_NOFOLLOW and O_DIRECTORY together, a link in the folder's place makes the open fail.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Empty names are dropped: "/a//b/" gives a and b, "/" gives none. A trailing slash is therefore
// lost here, and WalkPath checks for it itself.
std::deque<std::string> Split(const std::string& path) {
    std::deque<std::string> names;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const std::string::size_type slash = std::min(path.find('/', start), path.size());
        if (slash > start) names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// An empty folder stands for the start of a relative walk, so the name stays relative instead of
// gaining a slash.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The kernel's fs.protected_symlinks rule (may_follow_link in fs/namei.c).
bool MayFollow(int folder, const struct stat& link) {
    if (link.st_uid == geteuid()) return true;
    struct stat parent;
    if (fstat(folder, &parent) != 0) return false;
    const mode_t open = S_ISVTX | S_IWOTH;
    // Both bits must be set for the rule to bite: a folder of mode 1777 is restricted, one of mode
    // 0777 is not.
    return (parent.st_mode & open) != open || parent.st_uid == link.st_uid;
}

bool ReadLink(int folder, const std::string& name, std::string& target) {
    char text[PATH_MAX];
    const ssize_t size = readlinkat(folder, name.c_str(), text, sizeof text);
    if (size < 0) return false;
    // readlinkat writes no terminating null, so the length has to come from its result.
    target.assign(text, static_cast<std::size_t>(size));
    return true;
}

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    // Without this check a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) close(fd_);
}

int FolderHandle::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

// `names` is the queue of what is still to walk, `folder` the place reached so far. `walked` only
// serves messages; lookups go through the descriptor. `end.folder` is set on success alone.
int WalkPath(const std::string& path, PathEnd& end) {
    std::deque<std::string> names = Split(path);
    const bool absolute = !path.empty() && path.front() == '/';
    FolderHandle folder(open(absolute ? "/" : ".", FolderFlags));
    if (folder.Fd() < 0) return errno;
    std::string walked = absolute ? "/" : "";  // the folder's path as the messages name it
    end.shown = path;
    int links = 0;
    // The added "." gives a path that names a folder a last name: "dir/" becomes dir and ".", so
    // dir itself must open as a folder.
    if (names.empty() || path.back() == '/') names.emplace_back(".");
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        const bool last = names.empty();
        struct stat info;
        if (fstatat(folder.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the last name may be missing; a missing folder before it stops the walk with
            // ENOENT.
            if (!last || errno != ENOENT) return errno;
            end.name = name;  // a new file
            break;
        }
        if (S_ISLNK(info.st_mode)) {
            // Counted over the whole walk, so links that point at each other end at the 41st.
            if (++links > MaxLinks) return ELOOP;
            if (!MayFollow(folder.Fd(), info)) {
                end.link = Join(walked, name);
                end.linkDir = walked.empty() ? "." : walked;
                return EACCES;
            }
            std::string target;
            if (!ReadLink(folder.Fd(), name, target)) return errno;
            if (target.empty()) return ENOENT;
            // Only a link at the end changes the shown path: "out/x" leading to "../y" is shown as
            // "out/../y".
            if (last)
                end.shown = target.front() == '/' ? target : Join(FolderOf(end.shown), target);
            std::deque<std::string> more = Split(target);
            if (more.empty() || target.back() == '/') more.emplace_back(".");
            // The target's names go before the rest: for "a/b" with a leading to "/x/y", the queue
            // becomes x, y, b. A relative target goes on from the folder that holds the link, so
            // `folder` stays as it is.
            names.insert(names.begin(), more.begin(), more.end());
            if (target.front() == '/') {
                folder = FolderHandle(open("/", FolderFlags));
                if (folder.Fd() < 0) return errno;
                walked = "/";
            }
            continue;
        }
        if (last) {
            end.name = name;
            break;
        }
        FolderHandle next(openat(folder.Fd(), name.c_str(), FolderFlags));
        if (next.Fd() < 0) return errno;
        // The old folder is closed only here, since opening the next one needed it.
        folder = std::move(next);
        walked = Join(walked, name);
    }
    end.folder = std::move(folder);
    return 0;
}

}  // namespace melvora::chart
