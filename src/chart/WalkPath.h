#pragma once

#include <string>

namespace melvora::chart {

// An open folder descriptor (O_PATH), closed with the object.
class FolderHandle {
public:
    FolderHandle() = default;
    explicit FolderHandle(int fd) : fd_(fd) {}
    FolderHandle(FolderHandle&& other) noexcept : fd_(other.Release()) {}
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    int Fd() const { return fd_; }
    int Release();

private:
    int fd_ = -1;
};

// Where a path ends: the folder that holds its last name, held open, and that name.
struct PathEnd {
    FolderHandle folder;
    std::string name;     // "." when the path names a folder itself
    std::string shown;    // the path with the links at its end followed, as messages name it
    std::string link;     // a link that was not followed (see WalkPath), as the walk named it
    std::string linkDir;  // the folder of that link
};

// Walks `path` one name at a time, as opening it would, but holds each folder open and never
// follows a link the kernel's fs.protected_symlinks refuses: one in a sticky folder everyone may
// write, owned neither by the user nor by the folder's owner. That rule holds here whatever the
// machine's setting, so a link planted in /tmp by another user never leads a write elsewhere.
// Returns 0, or the errno that stopped it (EACCES with `link` set for such a link).
int WalkPath(const std::string& path, PathEnd& end);

}  // namespace melvora::chart
