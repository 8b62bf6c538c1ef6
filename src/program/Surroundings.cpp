#include "program/Surroundings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace melvora {
namespace {

// A HOME that is empty or relative names no home. The sound server's client library says so on
// each of its many look-ups, in English; without HOME it takes the user's entry in the password
// database, silently. The settings need an absolute HOME either way, and say once that nothing
// is kept.
void DropRelativeHome() {
    const char* home = std::getenv("HOME");
    if (home && home[0] != '/') unsetenv("HOME");
}

// Where libdbus, asked for the session bus without DBUS_SESSION_BUS_ADDRESS, finds one by
// itself: the socket of the user's session in the runtime folder (as it checks it).
bool SessionBusInRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info;
    const std::string bus = std::string(runtime) + "/bus";
    return lstat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

// Failing that, libdbus "autolaunches" a bus: dbus-launch and a dbus-daemon that stay until the
// X server ends, and a file in ~/.dbus/session-bus. Qt asks for the session bus for its
// accessibility bridge (AT-SPI) and the desktop's settings. Without a bus there is no screen
// reader to talk to, so the program starts none: an address no server listens on makes each
// connection fail at once, and Qt goes on without.
void NoBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if ((address && *address) || SessionBusInRuntimeFolder()) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
}

}  // namespace

void TidySurroundings() {
    DropRelativeHome();
    NoBusAutolaunch();
}

}  // namespace melvora
