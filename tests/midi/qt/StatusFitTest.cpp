// The MIDI status on the real Qt toolkit (offscreen, the panel's real font) with a MIDI system in
// memory: each kind of text the feature can show, with the longest names and lists, shows whole
// in its field, and what matters of it (what is missing, what was not kept) is still there.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FakeMidi.h"
#include "app/Shell.h"
#include "chords/Families.h"
#include "midi/MidiFeature.h"
#include "ui/PanelLayout.h"
#include "ui/qt/QtToolkit.h"

namespace melvora {
namespace {

class AnsweringDialog final : public MidiDialog {
public:
    std::optional<MidiChoice> Ask(const std::vector<MidiEndpoint>&,
                                  const std::vector<MidiEndpoint>&, const MidiChoice& current,
                                  bool) override {
        return current;
    }
};

class Settings final : public MidiSettings {
public:
    std::optional<MidiChoice> Load() override { return stored; }
    std::string Save(const MidiChoice&) override { return problem; }
    std::optional<MidiChoice> stored;
    std::string problem;
};

// What the test does to the program before it reads the status.
struct Situation {
    const char* name;
    std::optional<MidiChoice> stored;
    std::vector<std::string> sources;               // there
    std::vector<std::string> outsideFeeds;          // connected to the input by others
    std::vector<std::vector<std::uint8_t>> played;  // each let settle before the next
    bool systemThere = true;
    bool serverLost = false;
    const char* keeps;  // what the status must still say, in Latin-1
    // Where a choice not kept is said: below this text, alone (the two do not fit together),
    // or not at all (a chord's report, which shows until the next change).
    enum { Below, Alone, None } notice = Below;
};

const std::string A2j = "a2j:USB MIDI Keyboard [24] (capture): USB MIDI Keyboard MIDI 1";
const std::string Wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW:WWWWWWWWWWWWWWW";
const std::string WithCommas = "Keyboard, Port 1:MIDI, Kanal 1, 2 und 3";

void PrintTo(const Situation& s, std::ostream* os) {
    *os << s.name;
}

MidiChoice From(const std::string& source) {
    return MidiChoice{source, "", HeldNotes::AllChannels, 1, false};
}

std::vector<std::uint8_t> NotesOn(int from, int to) {
    std::vector<std::uint8_t> bytes;
    for (int n = from; n <= to; ++n) bytes.insert(bytes.end(), {0x90, std::uint8_t(n), 100});
    return bytes;
}

const std::vector<std::uint8_t> CMaj7 = {0x90, 60, 100, 64, 100, 67, 100, 71, 100};

const Situation Situations[] = {
    {"NoSystem",
     std::nullopt,
     {},
     {},
     {},
     false,
     false,
     "MIDI nicht verf\xFC"
     "gbar",
     Situation::Alone},
    {"ChosenMissing", From("Spieler:Tasten"), {}, {}, {}, true, false, "MIDI: Spie"},
    {"LongNameMissing", From(A2j), {}, {}, {}, true, false, " fehlt"},
    {"WideNameMissing", From(Wide), {}, {}, {}, true, false, " fehlt"},
    {"NameWithCommasMissing", From(WithCommas), {}, {}, {}, true, false, "MIDI: Key"},
    {"MissingWithoutSystem", From(Wide), {}, {}, {}, false, false, " fehlt"},
    {"ChosenMissingOthersFeed",
     From("Spieler:Tasten"),
     {},
     {"Sequencer:out", "Bridge:1"},
     {},
     true,
     false,
     " fehlt; +2 andere",
     Situation::Alone},
    {"LongNameMissingOthersFeed",
     From(A2j),
     {},
     {"Sequencer:out"},
     {},
     true,
     false,
     " fehlt; +1 andere",
     Situation::Alone},
    {"ServerLost",
     From("Spieler:Tasten"),
     {"Spieler:Tasten"},
     {},
     {},
     true,
     true,
     "MIDI: JACK fehlt"},
    {"NoInput", std::nullopt, {}, {}, {}, true, false, "kein Eingang", Situation::Alone},
    {"LongNameAndMore",
     From(A2j),
     {A2j},
     {"B:1", "C:1", "D:1", "E:1", "F:1", "G:1", "H:1", "I:1", "J:1", "K:1", "L:1", "M:1"},
     {},
     true,
     false,
     " +12"},
    {"NoChordOfAnOctave",
     From("S:1"),
     {"S:1"},
     {},
     {NotesOn(60, 71)},
     true,
     false,
     "kein Akkord",
     Situation::None},
    {"NoChordOfEveryNote",
     From("S:1"),
     {"S:1"},
     {},
     {NotesOn(0, 127)},
     true,
     false,
     "kein Akkord",
     Situation::None},
    {"LackingQuality",
     From("S:1"),
     {"S:1"},
     {},
     {CMaj7},
     true,
     false,
     "fehlt bei dieser Marke",
     Situation::None},
    {"LackingQualityOverBasses",
     From("S:1"),
     {"S:1"},
     {},
     {NotesOn(38, 38), CMaj7},
     true,
     false,
     "fehlt",
     Situation::None},
    {"IgnoredBasses",
     From("S:1"),
     {"S:1"},
     {},
     {NotesOn(24, 35), {0x90, 60, 100, 64, 100, 67, 100}},
     true,
     false,
     "ignoriert: ",
     Situation::None},
};

// Causes the program's settings give for a choice not kept (the widest, a common one and one of
// two words), and none.
const char* const Causes[] = {"", "Ordner statt Datei", "kein Platz", "nicht schreibbar"};

std::string Latin1OfUtf8(const std::string& utf8) {
    return QString::fromStdString(utf8).toLatin1().toStdString();
}

class StatusFit : public ::testing::TestWithParam<std::tuple<Situation, const char*>> {
protected:
    void SetUp() override { ASSERT_TRUE(StartUp(app)); }
    void TearDown() override { ShutDown(app); }

    MidiServices Services() {
        MidiServices s;
        s.open = [this](MidiPort::InputHandler h, MidiPort::NoticeHandler n,
                        std::string& why) -> std::unique_ptr<MidiPort> {
            if (!systemThere) {
                why = "kein MIDI-System";
                return nullptr;
            }
            auto made = std::make_unique<FakeMidiPort>();
            port = made.get();
            port->sources = sources;
            port->outsideFeeds = outsideFeeds;
            made->Open(std::move(h), std::move(n));
            return made;
        };
        s.systemSign = [] { return 1; };
        s.dialog = &dialog;
        s.settings = &settings;
        s.warn = [](const std::string&) {};
        return s;
    }

    // Runs the program's events for a while: timers and what the MIDI system handed over.
    void Run(int milliseconds) {
        QTimer::singleShot(milliseconds, [this] { toolkit.PostEvent(CloseRequest, 0, {}); });
        RunEventLoop(app);
    }

    QLabel* Field() { return qobject_cast<QLabel*>(toolkit.WidgetOf(MidiStatusField)); }

    QtToolkit toolkit;
    App app{toolkit};
    AnsweringDialog dialog;
    Settings settings;
    bool systemThere = true;
    std::vector<MidiEndpoint> sources;
    std::vector<std::string> outsideFeeds;
    FakeMidiPort* port = nullptr;  // owned by the feature
    std::optional<MidiFeature> feature;
};

// The label's text drawn in its font, wrapped at its width as the label wraps it, but free to
// run past its edges: ink outside the field is text cut off.
::testing::AssertionResult DrawnWhole(const QLabel& label) {
    const QRect room = label.contentsRect();
    QFont font = label.font();
    font.setPixelSize(QFontInfo(label.font()).pixelSize());
    QImage image(room.width() + 400, room.height() + 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, room.width(), image.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                     label.text());
    painter.end();
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++((x < room.width() && y < room.height()) ? inside : outside);
    if (inside > 0 && outside == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << label.text().toStdString() << "\": " << outside << " pixels outside the "
           << room.width() << " x " << room.height() << " field, " << inside << " inside";
}

TEST_P(StatusFit, TheStatusShowsWhole) {
    const auto& [situation, cause] = GetParam();
    settings.stored = situation.stored;
    systemThere = situation.systemThere;
    for (const std::string& name : situation.sources) sources.push_back({name, false});
    outsideFeeds = situation.outsideFeeds;
    feature.emplace(Services());
    Feature* features[] = {&*feature};
    StartFeatures(app, features);
    Run(50);
    if (*cause) {
        settings.problem = cause;
        QWidget* button = toolkit.WidgetOf(MidiButton);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        Run(50);
    }
    if (situation.serverLost) {
        ASSERT_NE(port, nullptr);
        port->Tell(MidiPort::Notice::ServerLost);
        Run(50);
    }
    for (const auto& keys : situation.played) {
        ASSERT_NE(port, nullptr);
        port->Play(keys);
        Run(400);  // the keys settle
    }
    QLabel* field = Field();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->geometry(), QRect(600, 235, 95, 44));
    EXPECT_EQ(QFontInfo(field->font()).pixelSize(), 12);
    std::printf("%-26s %-22s \"%s\"\n", situation.name, cause,
                field->text().replace('\n', " | ").toStdString().c_str());
    EXPECT_TRUE(DrawnWhole(*field));
    const std::string shown = field->text().remove(QChar(0x2060)).toLatin1().toStdString();
    const bool noticed = shown.find("nicht behalten: " + Latin1OfUtf8(cause)) != std::string::npos;
    const auto notice = *cause ? situation.notice : Situation::None;
    EXPECT_EQ(noticed, notice != Situation::None) << shown;
    if (notice != Situation::Alone) {
        EXPECT_NE(shown.find(situation.keeps), std::string::npos) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StatusFit,
                         ::testing::Combine(::testing::ValuesIn(Situations),
                                            ::testing::ValuesIn(Causes)),
                         [](const auto& info) {
                             std::string cause = std::get<1>(info.param);
                             std::string name;
                             for (char c : cause)
                                 if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) name += c;
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    (name.empty() ? "Kept" : name);
                         });

}  // namespace
}  // namespace melvora
