// The MIDI module through the program's adapter: a module refused says why, and the real one
// hands its answer back over its plain-C table.
#include "midi/MidiModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace melvora {
namespace {

// No JACK server is reachable under this name, and none may be started.
const bool NoJackServer = [] {
    setenv("JACK_DEFAULT_SERVER", "melvora-test-no-such-server", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    return true;
}();

std::unique_ptr<MidiPort> Open(const std::string& module, std::string& why) {
    return OpenMidiModule([](const std::uint8_t*, std::size_t) {}, [](MidiPort::Notice) {}, why,
                          module);
}

struct RefusalCase {
    const char* name;
    std::string module;
    std::string why;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class MidiModuleRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MidiModuleRefused, SaysWhyInOneLine) {
    std::string why;
    EXPECT_EQ(Open(GetParam().module, why), nullptr);
    EXPECT_EQ(why.rfind(GetParam().why, 0), 0u) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

const std::string Unavailable = "MIDI nicht verf\xC3\xBCgbar (";

INSTANTIATE_TEST_SUITE_P(
    MidiLoader, MidiModuleRefused,
    ::testing::Values(
        RefusalCase{"Missing", "/nonexistent/melvora-midi.so",
                    Unavailable + "MIDI-Modul nicht gefunden)"},
        RefusalCase{"OtherVersion", MELVORA_TEST_OTHER_VERSION_MODULE,
                    Unavailable + "MIDI-Modul passt nicht zu diesem Programm (Version 999 statt "
                                  "2): " MELVORA_TEST_OTHER_VERSION_MODULE ")"},
        RefusalCase{"LibraryMissing", MELVORA_TEST_NEEDS_GONE_MODULE,
                    Unavailable + "MIDI-Modul nicht ladbar: libmelvora-test-gone.so"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiModule, AnswersAcrossItsTable) {
    std::string why;
    const std::unique_ptr<MidiPort> port = Open(MELVORA_MIDI_MODULE, why);
    if (!port) {
        // No ALSA sequencer here and no JACK server: the module's own reason came back.
        EXPECT_EQ(why, "MIDI nicht verf\xC3\xBCgbar (kein ALSA-Sequencer, kein JACK-Server)");
        return;
    }
    EXPECT_EQ(port->SystemName(), "ALSA") << "JACK cannot answer under this server name";
    port->Close();
}

}  // namespace
}  // namespace melvora
