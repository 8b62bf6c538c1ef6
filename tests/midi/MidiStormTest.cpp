// Random MIDI byte streams: one made of known messages with real-time bytes, system exclusive,
// system common messages and controllers mixed in (the notes must come out exactly), and one of
// pure noise (nothing may break, and the held notes must follow the notes reported).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "midi/HeldNotes.h"
#include "midi/MidiParser.h"

namespace melvora {
namespace {

// The static is set on the first call, so both tests and their traces name the same seed and the
// line is printed once. An unset or empty variable means a random seed; text that is no number
// reads as 0.
std::uint32_t Seed() {
    static const std::uint32_t seed = [] {
        const char* value = std::getenv("MELVORA_MIDI_SEED");
        const std::uint32_t s = (value && *value)
                                    ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10))
                                    : std::random_device{}();
        std::printf("MIDI storm: seed %u (repeat with MELVORA_MIDI_SEED=%u)\n", s, s);
        return s;
    }();
    return seed;
}

using Bytes = std::vector<std::uint8_t>;

// A note-off carries velocity -1 on both sides of the comparison, whatever velocity byte was in
// the stream.
struct Note {
    bool on;
    int channel, note, velocity;
    bool operator==(const Note&) const = default;
};

// Builds a stream and the notes it holds.
class StreamBuilder {
public:
    // Keeps a reference: the generator must outlive the builder, and its draws go on from where
    // the caller left it.
    explicit StreamBuilder(std::mt19937& rng) : rng_(rng) {}

    // Values 5 to 9 fall to the default, so about half of the items are notes.
    void AddRandomItem() {
        switch (Pick(0, 9)) {
            case 0:
                AddSysex();
                break;
            case 1:
                AddSystemCommon();
                break;
            case 2:
                // Controller numbers stop at 119, since 120 and above are channel mode messages,
                // and 120 and 123 come out of the parser as all notes off.
                AddChannelMessage(Pick(0, 1) ? 0xB : 0xE, Pick(0, 119), Pick(0, 127));
                break;
            case 3:
                AddChannelMessage(Pick(0, 1) ? 0xC : 0xD, Pick(0, 127), -1);
                break;
            case 4:
                AddChannelMessage(0xA, Pick(0, 127), Pick(0, 127));
                break;
            default:
                AddNote();
                break;
        }
    }

    Bytes bytes;
    std::vector<Note> notes;

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Before each byte there is a chance of one in eight, drawn again after each hit, of a
    // real-time byte. They can so land between status and data or inside a system exclusive, and
    // they leave running_ alone.
    void Put(std::uint8_t b) {
        while (Pick(0, 7) == 0) bytes.push_back(static_cast<std::uint8_t>(Pick(0xF8, 0xFF)));
        bytes.push_back(b);
    }

    void AddChannelMessage(int kind, int first, int second) {
        // The kind is the upper half of the status byte: kind 0xB with a draw of 3 gives 0xB3.
        const auto status = static_cast<std::uint8_t>((kind << 4) | Pick(0, 15));
        // The status may be left out only when it equals the running one, and even then it is
        // written one time in three.
        if (status != running_ || Pick(0, 2) == 0) Put(status);
        running_ = status;
        Put(static_cast<std::uint8_t>(first));
        if (second >= 0) Put(static_cast<std::uint8_t>(second));
    }

    void AddNote() {
        const int channel = Pick(1, 16), note = Pick(0, 127);
        // 0 is a note-on with a real velocity, 1 a note-on with velocity 0, 2 a true note-off.
        // With 1, channel 5 and note 60 the bytes are 0x94 60 0 and the note expected is off, 5,
        // 60, -1.
        const int how = Pick(0, 2);
        const int velocity = how == 0 ? Pick(1, 127) : how == 1 ? 0 : Pick(0, 127);
        const int kind = how == 2 ? 0x8 : 0x9;
        const auto status = static_cast<std::uint8_t>((kind << 4) | (channel - 1));
        if (status != running_ || Pick(0, 2) == 0) Put(status);
        running_ = status;
        Put(static_cast<std::uint8_t>(note));
        Put(static_cast<std::uint8_t>(velocity));
        notes.push_back({how == 0, channel, note, how == 0 ? velocity : -1});
    }

    void AddSysex() {
        Put(0xF0);
        for (int n = Pick(0, 20); n > 0; --n) Put(static_cast<std::uint8_t>(Pick(0, 127)));
        Put(0xF7);
        // No channel status is 0, so the next channel message has to write its status again, as
        // running status ends here.
        running_ = 0;
    }

    void AddSystemCommon() {
        const std::uint8_t kinds[] = {0xF1, 0xF2, 0xF3, 0xF6};
        const std::uint8_t status = kinds[Pick(0, 3)];
        Put(status);
        const int data = status == 0xF2 ? 2 : status == 0xF6 ? 0 : 1;
        for (int i = 0; i < data; ++i) Put(static_cast<std::uint8_t>(Pick(0, 127)));
        running_ = 0;
    }

    std::mt19937& rng_;
    std::uint8_t running_ = 0;
};

// Feeds the bytes in random pieces; checks the held notes against a plain model after every note.
std::vector<Note> FeedInPieces(const Bytes& bytes, std::mt19937& rng) {
    MidiParser parser;
    HeldNotes held;
    held.SetChannelFilter(HeldNotes::AllChannels);  // the model holds every channel
    std::set<int> model[16];
    std::vector<Note> seen;
    // A failed ASSERT returns from the function around it, which must return void. Here it leaves
    // only the sink, for that one event, and the feeding goes on.
    auto sink = [&](const MidiEvent& e) {
        ASSERT_GE(e.channel, 1);
        ASSERT_LE(e.channel, 16);
        ASSERT_GE(e.note, 0);
        ASSERT_LE(e.note, 127);
        ASSERT_GE(e.velocity, 0);
        ASSERT_LE(e.velocity, 127);
        // The range checks above keep this index within 0 to 15.
        std::set<int>& channel = model[e.channel - 1];
        if (e.kind == MidiEvent::NoteOn) {
            ASSERT_GT(e.velocity, 0);
            channel.insert(e.note);
            seen.push_back({true, e.channel, e.note, e.velocity});
        } else if (e.kind == MidiEvent::NoteOff) {
            channel.erase(e.note);
            seen.push_back({false, e.channel, e.note, -1});
        } else {
            // All notes off empties the model's channel but is not added to seen, which lists
            // notes only.
            channel.clear();
        }
        held.Apply(e);
        // A note held on two channels counts once and stays until both let go. The set also sorts,
        // so Notes() must give ascending numbers.
        std::set<int> all;
        for (const auto& c : model) all.insert(c.begin(), c.end());
        ASSERT_EQ(held.Notes(), std::vector<int>(all.begin(), all.end()));
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The last piece is cut to what is left: with 3 bytes to go, a draw of 7 feeds 3.
        const std::size_t piece =
            std::min(bytes.size() - at, std::uniform_int_distribution<std::size_t>(1, 9)(rng));
        parser.Feed(bytes.data() + at, piece, sink);
        at += piece;
    }
    return seen;
}

TEST(MidiStorm, KnownNotesComeOutOfAMixedStream) {
    std::mt19937 rng(Seed());
    SCOPED_TRACE("seed " + std::to_string(Seed()));
    for (int round = 0; round < 200; ++round) {
        StreamBuilder b(rng);
        for (int i = 0; i < 200; ++i) b.AddRandomItem();
        ASSERT_EQ(FeedInPieces(b.bytes, rng), b.notes) << "round " << round;
    }
}

TEST(MidiStorm, NoiseBreaksNothingAndReadsTheSameInAnyPieces) {
    // Changes the seed so that the noise doesn't start from the same draws as the test above.
    std::mt19937 rng(Seed() ^ 0x9E3779B9u);
    SCOPED_TRACE("seed " + std::to_string(Seed()));
    for (int round = 0; round < 200; ++round) {
        Bytes noise(2000);
        for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
        const std::vector<Note> whole = FeedInPieces(noise, rng);
        // The bytes are the same but the generator has moved on, so they are cut at other places;
        // equal lists show that the cuts don't matter.
        ASSERT_EQ(FeedInPieces(noise, rng), whole) << "round " << round;
    }
}

}  // namespace
}  // namespace melvora
