#pragma once

#include <string>
#include <string_view>

namespace melvora::chart {

// Writes `data` as the regular file `path` (bytes, passed to the system as they are): into a new
// file beside the target, which is renamed over it once everything is written and synced, so a
// failure leaves what was there. A symbolic link is followed to its target, unless another user
// planted it in a folder everyone may write (see WalkPath); an existing target that is a folder,
// device, FIFO or socket, or that the user may not write, is refused. The new file takes the old
// one's permission bits without setuid, setgid and sticky. Returns an empty string on success, or
// a German sentence naming the cause.
std::string ReplaceFile(const std::string& path, std::string_view data);

}  // namespace melvora::chart
