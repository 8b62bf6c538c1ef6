#include "midi/MidiFeature.h"

#include "app/App.h"
#include "app/Shell.h"
#include "chords/ChordRecognition.h"
#include "ui/Controls.h"
#include "ui/PanelLayout.h"
#include "ui/Toolkit.h"

namespace melvora {
namespace {

constexpr const char* Unavailable = "MIDI nicht verf\xC3\xBCgbar";

// The toolkit's texts are Latin-1; port names may hold anything, shown as '?' where Latin-1
// has no letter for it.
std::string ToLatin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 1;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (length == 2 && i + 1 < utf8.size() && c <= 0xC3) {
            out += static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
        } else {
            out += '?';
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string FromLatin1(const std::string& latin1) {
    std::string out;
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

void MidiFeature::Timer::Start(int milliseconds) {
    if (toolkit) toolkit->StartTimer(id_, milliseconds);
}

void MidiFeature::Timer::Stop() {
    if (toolkit) toolkit->StopTimer(id_);
}

MidiFeature::MidiFeature(MidiServices services) : services_(std::move(services)) {}

MidiFeature::~MidiFeature() = default;

void MidiFeature::Start(App& app) {
    Toolkit& tk = app.toolkit;
    settleTimer_.toolkit = &tk;
    releaseTimer_.toolkit = &tk;
    const PanelRect s = MidiStatusRect, b = MidiButtonRect;
    tk.CreateTextField(MidiStatusField, s.x, s.y, s.w, s.h, "", 0);
    tk.SetFont(MidiStatusField, app.panelFont);
    // No accessible name of its own: a text field's text is what assistive technology reads.
    tk.CreateButton(MidiButton, b.x, b.y, b.w, b.h, std::u8string(MidiButtonText));
    tk.SetFont(MidiButton, app.panelFont);
    tk.SetAccessibleName(MidiButton, "MIDI-Verbindung einstellen");
    // With no sign of MIDI on the machine the status is known at once and is drawn with the
    // rest of the window; else the window is complete and drawn before the MIDI libraries are
    // touched.
    if (services_.mightHaveMidi && !services_.mightHaveMidi()) {
        SetStatus(app, Unavailable);
        return;
    }
    tk.StartTimer(OpenTimerId, 0);
}

bool MidiFeature::TakeEvent(App& app, const FeatureEvent& event) {
    if (event.kind == ControlEvent && event.control == MidiButton) {
        AskUser(app);
    } else if (event.kind == MidiInputEvent) {
        input_.Feed(event.payload.data(), event.payload.size());
    } else if (event.kind == TimerEvent && event.control == OpenTimerId) {
        Open(app, false);
    } else if (event.kind == TimerEvent && event.control == SettleTimerId) {
        Recognise(app);
    } else if (event.kind == TimerEvent && event.control == ReleaseTimerId) {
        if (sender_) sender_->ReleaseAll();
    } else {
        return false;
    }
    return true;
}

void MidiFeature::ChordChosen(App& app, const ResolvedChord& chord, ChordOrigin origin) {
    // A chord that came from the keyboard is not played back to it.
    if (origin != ChordOrigin::Screen || !sender_ || !choice_.sendKeys) return;
    sender_->SendKeys(KeyListPositions(app.chordTable, chord.keyList));
}

void MidiFeature::ShutDown(App& app) {
    if (sender_) sender_->ReleaseAll();
    if (port_) port_->Close();  // no more input from the library's thread after this
    sender_.reset();
    port_.reset();
    app.toolkit.StopTimer(OpenTimerId);
    settleTimer_.Stop();
    releaseTimer_.Stop();
}

bool MidiFeature::Open(App& app, bool onRequest) {
    if (port_) return true;
    // With no sign of MIDI on the machine nothing is loaded at start-up and nothing is said but
    // the status; the user asking tries all the same.
    const bool tried = onRequest || !services_.mightHaveMidi || services_.mightHaveMidi();
    std::string why;
    if (tried) {
        Toolkit* tk = &app.toolkit;
        port_ = services_.open(
            [tk](const std::uint8_t* bytes, std::size_t count) {
                tk->PostEvent(MidiInputEvent, MidiButton, {bytes, count});
            },
            why);
    }
    if (!port_) {
        SetStatus(app, Unavailable);
        if (tried && !warned_ && services_.warn) services_.warn(why);
        warned_ = warned_ || tried;
        return false;
    }
    sender_ = std::make_unique<MidiSender>(*port_, releaseTimer_);
    std::optional<MidiChoice> remembered =
        services_.settings ? services_.settings->Load() : std::nullopt;
    MidiChoice choice = remembered.value_or(choice_);
    if (!remembered) {
        // Nothing chosen yet: a single keyboard plugged in is the one meant.
        std::vector<MidiEndpoint> devices;
        for (const MidiEndpoint& p : port_->Sources())
            if (p.hardware) devices.push_back(p);
        if (devices.size() == 1) choice.source = devices[0].name;
    }
    Apply(app, choice);
    return true;
}

void MidiFeature::Apply(App& app, const MidiChoice& choice) {
    choice_ = choice;
    input_.Reset();
    input_.SetChannelFilter(choice.inputChannel);
    if (port_) {
        sender_->ReleaseAll();
        sender_->SetChannel(choice.outputChannel);
        // Connecting anew may make the program's own port anew, which drops what other programs
        // connected to it; so only a changed choice is connected.
        if (choice.source != source_) {
            sourceConnected_ = port_->ConnectSource(choice.source) && !choice.source.empty();
            source_ = sourceConnected_ ? choice.source : "";
        }
        if (choice.destination != destination_)
            destination_ = port_->ConnectDestination(choice.destination) ? choice.destination : "";
    }
    ShowConnection(app);
}

void MidiFeature::ShowConnection(App& app) {
    if (!port_)
        SetStatus(app, Unavailable);
    else if (choice_.source.empty())
        SetStatus(app, "MIDI: kein Eingang");
    else if (!sourceConnected_)
        SetStatus(app, "MIDI: " + choice_.source + " fehlt");
    else
        SetStatus(app, "MIDI: " + choice_.source);
}

void MidiFeature::SetStatus(App& app, const std::string& utf8) {
    app.toolkit.SetText(MidiStatusField, ToLatin1(utf8));
}

void MidiFeature::Recognise(App& app) {
    const std::vector<int> notes = input_.Settled();
    if (notes.empty()) return;
    const int family = app.toolkit.GetState(BrandBox);
    const Recognition r = RecognizeChord(app.chordTable, family, notes);
    switch (r.kind) {
        case RecognitionKind::Fingering:
        case RecognitionKind::FullChord:
            ShowConnection(app);
            SelectChord(app, {r.rootColumn, r.minor == 1, r.seventh == 1, r.majorSeventh == 1});
            break;
        case RecognitionKind::LackingQuality:
            SetStatus(app, FromLatin1(r.symbol + ": " + r.quality + " fehlt bei dieser Marke"));
            break;
        case RecognitionKind::NoChord:
            SetStatus(app, FromLatin1("kein Akkord: " + r.heldNames));
            break;
    }
}

void MidiFeature::AskUser(App& app) {
    if (!services_.dialog) return;
    const bool available = Open(app, true);
    std::vector<MidiEndpoint> sources, destinations;
    if (port_) {
        sources = port_->Sources();
        destinations = port_->Destinations();
    }
    const std::optional<MidiChoice> chosen =
        services_.dialog->Ask(sources, destinations, choice_, available);
    if (!chosen) return;
    Apply(app, *chosen);
    if (services_.settings) services_.settings->Save(*chosen);
}

}  // namespace melvora
