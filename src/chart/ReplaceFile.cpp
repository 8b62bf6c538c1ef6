// Plain POSIX calls: the name is never decoded, and each failure keeps the errno that explains it.
#include "chart/ReplaceFile.h"

#include "chart/WalkPath.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace melvora::chart {
namespace {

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

// A file of another user, planted in a folder everyone may write, must not redirect the write.
std::string PlantedLink(const std::string& link, const std::string& folder) {
    return "der symbolischen Verkn\u00FCpfung " + Quoted(Absolute(link)) +
           " eines anderen Benutzers im f\u00FCr alle beschreibbaren Ordner " +
           Quoted(Absolute(folder)) + " wird nicht gefolgt";
}

// Whether the user may write the existing file `name`, as cp would open it; root too is refused
// a file whose mode lets no one write it, which is its owner's word that it stays as it is.
// False with errno set when not.
bool MayReplace(int folder, const std::string& name, mode_t mode) {
    if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) return false;
    if ((mode & 0222) != 0) return true;
    errno = EACCES;
    return false;
}

// A new file beside `name` in `folder` under a name no one can guess, of at most the file
// system's length: for a name near the limit, its start with a random ending. Its descriptor,
// or -1 with errno set.
int CreateBeside(int folder, const std::string& name, std::string& temporary) {
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const long limit = fpathconf(folder, _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    const std::string start = name.substr(0, std::min(name.size(), longest - 7)) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != sizeof random) return -1;
        temporary = start;
        for (const unsigned char byte : random) temporary += Letters[byte % (sizeof Letters - 1)];
        const int fd = openat(folder, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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
    PathEnd end;
    if (const int error = WalkPath(path, end); error != 0) {
        if (!end.link.empty())
            return Quoted(path) +
                   " kann nicht geschrieben werden: " + PlantedLink(end.link, end.linkDir);
        return Unwritable(path, error, FolderOf(end.shown));
    }
    const std::string folder = FolderOf(end.shown);
    const int dir = end.folder.Fd();
    struct stat existing;
    const bool exists = fstatat(dir, end.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) {
        if (std::string problem = KindProblem(path, existing.st_mode); !problem.empty())
            return problem;
    }
    if (faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0) return Unwritable(path, errno, folder);
    if (exists && !MayReplace(dir, end.name, existing.st_mode)) {
        const int error = errno;
        return Quoted(path) + " kann nicht geschrieben werden: " +
               (error == EACCES ? "keine Schreibrechte f\u00FCr die Datei" : Cause(error, folder));
    }
    std::string temporary;
    const int fd = CreateBeside(dir, end.name, temporary);
    if (fd < 0) return Unwritable(path, errno, folder);
    int error = WriteAll(fd, data, exists ? existing.st_mode & 0777 : NewFileMode());
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && renameat(dir, temporary.c_str(), dir, end.name.c_str()) != 0) error = errno;
    if (error == 0) return {};
    unlinkat(dir, temporary.c_str(), 0);
    return Unwritable(path, error, folder);
}

}  // namespace melvora::chart
