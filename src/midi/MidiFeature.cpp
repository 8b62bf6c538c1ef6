#include "midi/MidiFeature.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>
#include <utility>

#include "chords/ChordRecognition.h"
#include "chords/Latin1.h"
#include "midi/PlayedChord.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/PanelLayout.h"
#include "ui/Toolkit.h"

namespace melvora {
namespace {

constexpr const char* Unavailable = "MIDI nicht verf\xC3\xBCgbar";
// For the terminal (UTF-8): no system was tried, as none showed; and what is said beside it
// while MIDI is in use and looked for.
constexpr const char* NoSystem = "MIDI nicht verf\xC3\xBCgbar (kein MIDI-System gefunden)";
constexpr const char* LookingForIt = "; Melvora verbindet sich, sobald eines l\xC3\xA4uft";

// The feature whose keys an exit that skips the window's close still lets go of.
MidiFeature* releasedAtExit = nullptr;

bool Has(const std::vector<MidiEndpoint>& ports, const std::string& name) {
    return std::any_of(ports.begin(), ports.end(),
                       [&](const MidiEndpoint& p) { return p.name == name; });
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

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

// The status of a port or server that is gone.
bool IsLoss(const std::string& connection) {
    return connection.ends_with(" fehlt") || connection.find(" fehlt; +") != std::string::npos;
}

}  // namespace

void MidiFeature::Timer::Start(int milliseconds) {
    if (toolkit) toolkit->StartTimer(id_, milliseconds);
}

void MidiFeature::Timer::Stop() {
    if (toolkit) toolkit->StopTimer(id_);
}

std::int64_t MidiFeature::Timer::Now() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void MidiFeature::EchoedOutput::Send(const std::vector<std::uint8_t>& message) {
    if (!feature_.port_) return;
    feature_.port_->Send(message);
    feature_.input_.ExpectEcho(message);
}

MidiFeature::MidiFeature(MidiServices services) : services_(std::move(services)) {}

MidiFeature::~MidiFeature() {
    if (releasedAtExit == this) releasedAtExit = nullptr;
}

void MidiFeature::Start(FeatureHost& host) {
    Toolkit& tk = host.Panel();
    settleTimer_.toolkit = &tk;
    releaseTimer_.toolkit = &tk;
    settleTimer_.clock = releaseTimer_.clock = services_.clock;
    const PanelRect s = MidiStatusRect, b = MidiButtonRect;
    tk.CreateTextField(MidiStatusField, s.x, s.y, s.w, s.h, "", 0);
    tk.SetFont(MidiStatusField, host.PanelFont());
    // No accessible name of its own: a text field's text is what assistive technology reads.
    tk.CreateButton(MidiButton, b.x, b.y, b.w, b.h, std::u8string(MidiButtonText));
    tk.SetFont(MidiButton, host.PanelFont());
    tk.SetAccessibleName(MidiButton, "MIDI-Verbindung einstellen");
    // With no sign of MIDI on the machine the status is known at once and is drawn with the
    // rest of the window; else the window is complete and drawn before the MIDI libraries are
    // touched.
    if (Sign() == 0) {
        NotOpened(host, false, "");
        return;
    }
    tk.StartTimer(OpenTimerId, 0);
}

bool MidiFeature::TakeEvent(FeatureHost& host, const FeatureEvent& event) {
    if (event.kind == ControlEvent && event.control == MidiButton) {
        AskUser(host);
    } else if (event.kind == MidiInputEvent && event.control == NoticeEventId) {
        if (!event.payload.empty())
            TakeNotice(host, static_cast<MidiPort::Notice>(event.payload[0]));
    } else if (event.kind == MidiInputEvent) {
        input_.Feed(event.payload.data(), event.payload.size());
    } else if (event.kind == TimerEvent && event.control == OpenTimerId) {
        Open(host, false);
    } else if (event.kind == TimerEvent && event.control == SettleTimerId) {
        if (input_.Due()) Recognise(host);
    } else if (event.kind == TimerEvent && event.control == ReleaseTimerId) {
        if (sender_) sender_->ReleaseAll();
    } else if (event.kind == TimerEvent && event.control == LookTimerId) {
        Reconcile(host);
    } else if (event.kind == TimerEvent && event.control == SystemTimerId) {
        LookForSystem(host);
    } else if (event.kind == TimerEvent && event.control == SpeakTimerId) {
        if (choice_.speakChords && !toSpeak_.empty()) host.Panel().Announce(toSpeak_);
        toSpeak_.clear();
    } else {
        return false;
    }
    return true;
}

void MidiFeature::ChordChosen(FeatureHost& host, ChordView chord, ChordOrigin origin) {
    if (origin == ChordOrigin::Midi) Speak(host, SpokenResult(chord.texts));
    // A chord that came from the keyboard is not played back to it.
    if (origin != ChordOrigin::Screen || !sender_ || !choice_.sendKeys) return;
    const std::span<const int> keys = chord.values.Keys();
    sender_->SendKeys({keys.begin(), keys.end()});
}

void MidiFeature::ShutDown(FeatureHost& host) {
    releasedAtExit = nullptr;
    if (sender_) sender_->ReleaseAll();
    if (port_) port_->Close();  // no more input from the library's thread after this
    sender_.reset();
    port_.reset();
    host.Panel().StopTimer(OpenTimerId);
    host.Panel().StopTimer(LookTimerId);
    host.Panel().StopTimer(SystemTimerId);
    host.Panel().StopTimer(SpeakTimerId);
    settleTimer_.Stop();
    releaseTimer_.Stop();
}

// An exit that does not come back through the event loop (the display server gone: Qt ends the
// process with exit()) still lets go of the keys the program holds down on the keyboard.
void MidiFeature::ReleaseAtExit() {
    MidiFeature* feature = std::exchange(releasedAtExit, nullptr);
    if (!feature || !feature->port_) return;
    if (feature->sender_) feature->sender_->ReleaseAll();
    feature->port_->Close();
}

bool MidiFeature::Open(FeatureHost& host, bool onRequest) {
    if (port_) return true;
    // With no sign of MIDI on the machine nothing is loaded; the user asking tries all the same.
    const std::uint64_t sign = Sign();
    const bool tried = onRequest || sign != 0;
    std::string why;
    if (tried) {
        // The library's threads only post; the host outlives the port, closed at ShutDown.
        FeatureHost* poster = &host;
        port_ = services_.open(
            [poster](const std::uint8_t* bytes, std::size_t count) {
                poster->PostEvent(MidiInputEvent, MidiButton, {bytes, count});
            },
            [poster](MidiPort::Notice notice) {
                const auto byte = static_cast<unsigned char>(notice);
                poster->PostEvent(MidiInputEvent, NoticeEventId, {&byte, 1});
            },
            why);
    }
    if (!port_) {
        if (tried) {
            if (sign != failedSign_) failures_ = 0;
            failedSign_ = sign;
            ++failures_;
        }
        NotOpened(host, tried, why);
        return false;
    }
    host.Panel().StopTimer(SystemTimerId);
    static const bool atExit = std::atexit(&MidiFeature::ReleaseAtExit) == 0;
    if (atExit) releasedAtExit = this;
    sender_ = std::make_unique<MidiSender>(output_, releaseTimer_);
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
    Apply(host, choice);
    return true;
}

// No MIDI system open: the status says so, or names the chosen port missing while MIDI is in
// use. The terminal hears it once a run: when a system was tried, or MIDI is wanted. Only while
// it is wanted is the machine looked at for a system to appear.
void MidiFeature::NotOpened(FeatureHost& host, bool tried, const std::string& why) {
    TakeRemembered();
    ShowConnection(host);
    if (!warned_ && (tried || wanted_)) {
        warned_ = true;
        if (services_.warn)
            services_.warn((tried ? why : NoSystem) + (wanted_ ? LookingForIt : ""));
    }
    if (wanted_) host.Panel().StartTimer(SystemTimerId, LookMilliseconds);
}

void MidiFeature::TakeRemembered() {
    if (wanted_ || !services_.settings) return;
    if (const std::optional<MidiChoice> remembered = services_.settings->Load()) {
        choice_ = *remembered;
        wanted_ = true;
    }
}

// Opens the MIDI system once it shows, as if it had been there at start-up; a sign that was
// tried and did not answer is tried again only once it changes.
void MidiFeature::LookForSystem(FeatureHost& host) {
    const std::uint64_t sign = Sign();
    if (sign == 0 || (sign == failedSign_ && failures_ >= TriesPerSign)) {
        host.Panel().StartTimer(SystemTimerId, LookMilliseconds);
        return;
    }
    Open(host, false);
}

std::uint64_t MidiFeature::Sign() const {
    return services_.systemSign ? services_.systemSign() : 1;
}

void MidiFeature::Apply(FeatureHost& host, const MidiChoice& choice) {
    choice_ = choice;
    input_.Reset();
    input_.SetChannelFilter(choice.inputChannel);
    input_.SetSplit(choice.splitNote);
    if (port_) {
        sender_->ReleaseAll();
        sender_->SetChannel(choice.outputChannel);
    }
    if (port_ && !serverLost_) {
        // What is not connected now is connected anew; what is stays, so that connecting
        // does not disturb what others connected to the program's ports.
        if (choice.source != source_ && !source_.empty()) {
            port_->ConnectSource("");
            source_.clear();
        }
        if (!Has(port_->InputFeeds(), choice.source)) sourceSeen_ = false;
        if (choice.destination != destination_) {
            if (!destination_.empty()) port_->ConnectDestination("");
            destination_.clear();
            destinationSeen_ = false;
        }
        Reconcile(host, true);
        return;
    }
    ShowConnection(host);
}

// Connects a chosen port that has appeared since the last look, and reads what feeds the input.
// The status is rewritten when that changed (or when asked): a chord's report stays otherwise.
void MidiFeature::Reconcile(FeatureHost& host, bool show) {
    if (!port_ || serverLost_) return;
    const std::vector<MidiEndpoint> sources = port_->Sources();
    sourceThere_ = Has(sources, choice_.source);
    if (sourceThere_ && !sourceSeen_ && port_->ConnectSource(choice_.source))
        source_ = choice_.source;
    sourceSeen_ = sourceThere_;

    bool destinationThere = choice_.destination.empty();
    if (!destinationThere) {
        destinationThere = Has(port_->Destinations(), choice_.destination);
        if (destinationThere && !destinationSeen_ && port_->ConnectDestination(choice_.destination))
            destination_ = choice_.destination;
        destinationSeen_ = destinationThere;
    }
    destinationThere_ = destinationThere;
    // A sender that went away leaves its keys held: their note-offs will not come. The input
    // does not tell the senders' events apart, so one going forgets every held key (which
    // changes nothing shown). One coming forgets nothing: JACK tells of it a period or two
    // late, when its first keys may already be in.
    std::vector<std::string> feeds = port_->InputFeeds();
    const bool gone = std::any_of(feeds_.begin(), feeds_.end(),
                                  [&](const std::string& f) { return !Has(feeds, f); });
    if (gone) input_.ForgetHeld();
    feeds_ = std::move(feeds);
    // A system that tells of changes is looked at only while something is missing, in case a
    // notice went astray; one that does not, whenever a port is chosen.
    const bool missing = (!choice_.source.empty() && !sourceThere_) || !destinationThere;
    const bool chosen = !choice_.source.empty() || !choice_.destination.empty();
    if (missing || (chosen && !port_->TellsChanges()))
        host.Panel().StartTimer(LookTimerId, LookMilliseconds);
    else
        host.Panel().StopTimer(LookTimerId);
    if (show || ConnectionText().Whole() != shownConnection_) ShowConnection(host);
}

void MidiFeature::TakeNotice(FeatureHost& host, MidiPort::Notice notice) {
    if (!port_) return;
    switch (notice) {
        case MidiPort::Notice::PortsChanged:
            Reconcile(host);
            break;
        case MidiPort::Notice::ServerLost:
            serverLost_ = true;
            input_.Reset();  // the note-offs of what was held will never come
            if (sender_) sender_->ReleaseAll();
            feeds_.clear();
            host.Panel().StopTimer(LookTimerId);
            ShowConnection(host);
            if (services_.warn)
                services_.warn("MIDI: " + port_->SystemName() +
                               "-Server beendet; Melvora verbindet sich wieder, sobald er l"
                               "\xC3\xA4uft");
            break;
        case MidiPort::Notice::ServerBack:
            serverLost_ = false;
            sourceSeen_ = destinationSeen_ = false;
            source_.clear();
            destination_.clear();
            Reconcile(host, true);
            break;
    }
}

// The status names what really feeds the input: the chosen port, else whatever others
// connected (beside the chosen one said missing); "+n" counts the further ones.
MidiFeature::StatusText MidiFeature::ConnectionText() const {
    if (!port_) {
        const std::string& chosen = choice_.source.empty() ? choice_.destination : choice_.source;
        if (wanted_ && !chosen.empty()) return {"MIDI: ", chosen, " fehlt"};
        return {Unavailable, "", ""};
    }
    if (serverLost_) return {"MIDI: " + port_->SystemName() + " fehlt", "", ""};
    const bool missing = !choice_.source.empty() && !sourceThere_;
    if (missing && feeds_.empty()) return {"MIDI: ", choice_.source, " fehlt"};
    // Keys sent to an output that is gone reach nobody: that is said too.
    if (!destinationThere_) return {"MIDI: ", choice_.destination, " fehlt"};
    if (feeds_.empty()) return {"MIDI: kein Eingang", "", ""};
    const std::string first = Has(feeds_, choice_.source) ? choice_.source : feeds_.front();
    const std::string more =
        feeds_.size() > 1 ? " +" + std::to_string(feeds_.size() - 1) : std::string();
    // The chosen keyboard missing while others still play into the input: both are said, the
    // others counted, as their names would not fit beside the missing one's.
    if (missing)
        return {"MIDI: ", choice_.source, " fehlt; +" + std::to_string(feeds_.size()) + " andere"};
    return {"MIDI: ", first, more};
}

// A port or server lost, and one back, is said wherever the focus is; the status only shows it.
void MidiFeature::ShowConnection(FeatureHost& host) {
    const StatusText text = ConnectionText();
    const std::string now = text.Whole();
    const bool told = !shownConnection_.empty() && now != shownConnection_ &&
                      (IsLoss(now) || IsLoss(shownConnection_));
    shownConnection_ = now;
    SetStatus(host, text, true);
    if (told) host.Panel().Announce(ToLatin1(shownConnection_));
}

// The field shows its text whole: a part too long (a long port name, many notes) is cut short
// from its end, a list of notes between two notes, "..." standing for what is left out. Below
// the connection, a choice that was not kept stays said; where the two do not fit together,
// that is said alone until the status changes.
void MidiFeature::SetStatus(FeatureHost& host, const StatusText& text, bool connection) {
    Toolkit& tk = host.Panel();
    const std::string notice = connection && !notKept_.empty() ? "\n" + notKept_ : "";
    const std::string before = ToLatin1(text.before);
    const std::string after = ToLatin1(text.after) + notice;
    std::string part = ToLatin1(text.part);
    const bool list = text.list;
    std::string shown = before + part + after;
    while (!part.empty() && !tk.TextFits(MidiStatusField, shown)) {
        const std::size_t comma = list ? part.rfind(',') : std::string::npos;
        part.resize(list ? (comma == std::string::npos ? 0 : comma) : part.size() - 1);
        shown = before + part + (list ? ",..." : "...") + after;
    }
    if (!notice.empty() && !tk.TextFits(MidiStatusField, shown)) shown = notKept_;
    tk.SetText(MidiStatusField, shown);
}

// The chord the keys just pressed mean (ReadPlayedChord), selected as if clicked; the status
// says what was left out, or why nothing was selected.
void MidiFeature::Recognise(FeatureHost& host) {
    const SettledNotes notes = input_.Settle();
    const PlayedChord played = ReadPlayedChord(host.Chords(), host.Family(), notes);
    const Recognition& r = played.recognition;
    const std::string ignored =
        played.ignored.empty()
            ? std::string()
            : RecognizeChord(host.Chords(), host.Family(), played.ignored).heldNames;
    switch (played.kind) {
        case PlayedChord::Keep:
            break;
        case PlayedChord::Take:
            input_.TookChord(played.keys);
            if (ignored.empty())
                ShowConnection(host);
            else
                SetStatus(host, {"ignoriert: ", Utf8FromLatin1(ignored), "", true});
            host.SelectChord({r.rootColumn, r.minor == 1, r.seventh == 1, r.majorSeventh == 1});
            break;
        case PlayedChord::Report:
            if (r.kind == RecognitionKind::LackingQuality) {
                const std::string text = r.symbol + " fehlt bei dieser Marke";
                if (ignored.empty())
                    SetStatus(host, {Utf8FromLatin1(text), "", ""});
                else
                    SetStatus(host, {Utf8FromLatin1(text + " (ignoriert: "),
                                     Utf8FromLatin1(ignored), ")", true});
                Speak(host, ignored.empty() ? text : text + " (ignoriert: " + ignored + ")");
            } else {
                SetStatus(host, {"kein Akkord: ", Utf8FromLatin1(r.heldNames), "", true});
                Speak(host, "kein Akkord: " + r.heldNames);
            }
            break;
    }
}

void MidiFeature::Speak(FeatureHost& host, std::string latin1) {
    if (!choice_.speakChords || latin1.empty()) return;
    toSpeak_ = std::move(latin1);
    host.Panel().StartTimer(SpeakTimerId, SpeakMilliseconds);
}

void MidiFeature::AskUser(FeatureHost& host) {
    if (!services_.dialog) return;
    const bool available = Open(host, true);
    std::vector<MidiEndpoint> sources, destinations;
    if (port_) {
        sources = port_->Sources();
        destinations = port_->Destinations();
    }
    const std::optional<MidiChoice> chosen =
        services_.dialog->Ask(sources, destinations, choice_, available);
    if (!chosen) return;
    wanted_ = true;
    // Said below the status until a choice is kept again (and once on standard error by the
    // settings themselves).
    const std::string problem = services_.settings ? services_.settings->Save(*chosen) : "";
    notKept_ = problem.empty() ? std::string() : ToLatin1("nicht behalten: " + problem);
    Apply(host, *chosen);
    if (!port_) host.Panel().StartTimer(SystemTimerId, LookMilliseconds);
}

}  // namespace melvora
