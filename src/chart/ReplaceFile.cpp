// Plain POSIX calls: the name is never decoded, and each failure keeps the errno that explains it.
#include "chart/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace melvora::chart {
namespace {

constexpr int MaxLinks = 40;  // as many as the kernel follows in one path

std::string Quoted(const std::string& text) {
    return "\u00BB" + text + "\u00AB";
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder as the messages name it: absolute.
std::string Absolute(const std::string& folder) {
    char cwd[PATH_MAX];
    if (folder.front() == '/' || !getcwd(cwd, sizeof cwd)) return folder;
    const std::string base = std::strcmp(cwd, "/") == 0 ? "" : cwd;
    return folder == "." ? (base.empty() ? "/" : base) : base + "/" + folder;
}

// Follows `path` link by link to what it finally names, as opening it would; false with
// `error` set when a link cannot be read or there are too many.
bool FollowLinks(std::string& path, int& error) {
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat link;
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t size = readlink(path.c_str(), target, sizeof target);
        if (size < 0) {
            error = errno;
            return false;
        }
        const std::string text(target, static_cast<std::size_t>(size));
        path = text.front() == '/' ? text : FolderOf(path) + "/" + text;
    }
    error = ELOOP;
    return false;
}

// Why an existing file of this mode is not replaced, or empty for a regular file.
std::string KindProblem(const std::string& path, mode_t mode) {
    const char* kind = nullptr;
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode))
        kind = "ein Ordner";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        kind = "ein Ger\u00E4t";
    else if (S_ISFIFO(mode))
        kind = "eine benannte Pipe (FIFO)";
    else if (S_ISSOCK(mode))
        kind = "ein Socket";
    else
        kind = "etwas anderes";
    return Quoted(path) + " ist " + kind + ", keine Datei";
}

std::string Cause(int error, const std::string& folder) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "keine Schreibrechte im Ordner " + Quoted(Absolute(folder));
        case EROFS:
            return "Datentr\u00E4ger ist schreibgesch\u00FCtzt";
        case ENOSPC:
            return "kein Platz mehr auf dem Datentr\u00E4ger";
        case EDQUOT:
            return "Speicherkontingent auf dem Datentr\u00E4ger ersch\u00F6pft";
        case EFBIG:
            return "Datei zu gro\u00DF f\u00FCr den Datentr\u00E4ger";
        case EIO:
            return "Ein-/Ausgabefehler des Datentr\u00E4gers";
        case ENAMETOOLONG:
            return "Name zu lang";
        case ELOOP:
            return "zu viele symbolische Verkn\u00FCpfungen hintereinander";
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case ENOMEM:
            return "nicht genug Arbeitsspeicher";
        default:
            break;
    }
    const char* name = strerrorname_np(error);
    return "Systemfehler " + (name ? std::string(name) : std::to_string(error));
}

std::string Unwritable(const std::string& path, int error, const std::string& folder) {
    if (error == ENOENT) return "den Ordner " + Quoted(Absolute(folder)) + " gibt es nicht";
    if (error == ENOTDIR) return Quoted(Absolute(folder)) + " ist kein Ordner";
    return Quoted(path) + " kann nicht geschrieben werden: " + Cause(error, folder);
}

// A new file's mode: what the user's umask leaves of read and write for all.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all of `data` to `fd` and syncs it; the errno of the first failure, or 0.
int WriteAll(int fd, std::string_view data, mode_t mode) {
    if (fchmod(fd, mode) != 0) return errno;
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view data) {
    std::string target = path;
    int error = 0;
    if (!FollowLinks(target, error)) return Unwritable(path, error, FolderOf(target));
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (std::string problem = KindProblem(path, existing.st_mode); !problem.empty())
            return problem;
    }
    std::string temporary = target + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Unwritable(path, errno, FolderOf(target));
    error = WriteAll(fd, data, exists ? existing.st_mode & 07777 : NewFileMode());
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error == 0) return {};
    unlink(temporary.c_str());
    return Unwritable(path, error, FolderOf(target));
}

}  // namespace melvora::chart
