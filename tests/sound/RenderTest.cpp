// The synthesizer rendered by hand, with no audio device: what it plays is read back from the
// samples with a Goertzel filter per semitone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Goertzel.h"
#include "sound/FluidSynthOutput.h"
#include "sound/Voicing.h"

namespace melvora {
namespace {

using testing::GoertzelPower;
using testing::NoteFrequency;
using testing::Rms;

constexpr double Rate = SampleRate;

// The part of a recording from one time to another.
std::span<const float> Slice(const std::vector<float>& recording, int fromMs, int toMs) {
    const auto from = static_cast<std::size_t>(Rate * fromMs / 1000);
    const auto to = std::min(recording.size(), static_cast<std::size_t>(Rate * toMs / 1000));
    return std::span<const float>(recording).subspan(from, to - from);
}

double NotePower(const std::vector<float>& recording, int note, int fromMs, int toMs) {
    return GoertzelPower(Slice(recording, fromMs, toMs), NoteFrequency(note), Rate);
}

class Rendered : public ::testing::Test {
protected:
    void SetUp() override {
        SoundOptions options;
        options.drivers.clear();
        synth = std::make_unique<FluidSynthOutput>(options);
        ASSERT_TRUE(synth->Available()) << synth->Problem();
    }

    // Renders the next milliseconds and appends them, mixed to mono, to the recording.
    void Advance(int milliseconds) {
        std::vector<float> stereo(static_cast<std::size_t>(Rate * milliseconds / 1000) * 2);
        synth->Render(stereo);
        for (std::size_t i = 0; i < stereo.size(); i += 2)
            mono.push_back(0.5f * (stereo[i] + stereo[i + 1]));
    }

    std::span<const float> Window(int fromMs, int toMs) const { return Slice(mono, fromMs, toMs); }
    double Power(int note, int fromMs, int toMs) const {
        return melvora::NotePower(mono, note, fromMs, toMs);
    }

    std::unique_ptr<FluidSynthOutput> synth;
    std::vector<float> mono;
};

using enum QualityId;

struct Sounded {
    QualityId quality;
    const char* word;
    std::vector<int> intervals;  // semitones above the root, as the quality names them
};

const Sounded Kinds[] = {
    {Major, "Dur", {0, 4, 7}},
    {Minor, "Moll", {0, 3, 7}},
    {Seventh, "Sept.", {0, 4, 7, 10}},
    {MinorSeventh, "Moll7", {0, 3, 7, 10}},
    {MajorSeventh, "Maj7", {0, 4, 7, 11}},
    {Diminished, "Moll\xB0", {0, 3, 6}},
};

// Root columns c, f, h and e' (the last sounds as e in the octave from 48).
const int RootColumns[] = {1, 6, 12, 17};

TEST_F(Rendered, EveryQualitySoundsItsNotesAndNoOthers) {
    for (const Sounded& quality : Kinds) {
        for (int column : RootColumns) {
            const int root = 48 + (column - 1) % 12;
            SCOPED_TRACE(std::string(quality.word) + " on column " + std::to_string(column));
            std::set<int> classes;
            for (int step : quality.intervals) classes.insert((root + step) % 12);

            mono.clear();
            synth->PlayChord(VoiceChord(column, quality.quality));
            Advance(1000);

            // The chord's fundamentals, and every semitone from half an octave below the root
            // to the octave and a half above it (below the third harmonics of the chord).
            double weakestChordNote = 1e300;
            for (int step : quality.intervals) {
                weakestChordNote = std::min(weakestChordNote, Power(root + step, 100, 900));
            }
            for (int note = root - 6; note <= root + 18; ++note) {
                if (classes.count(note % 12)) continue;
                SCOPED_TRACE("foreign note " + std::to_string(note));
                EXPECT_LT(Power(note, 100, 900) * 100.0, weakestChordNote);
            }
            synth->StopAll();
            Advance(100);
        }
    }
}

TEST_F(Rendered, AChordIsReleasedAfterAboutOnePointTwoSeconds) {
    synth->PlayChord(VoiceChord(1, Major));
    Advance(3000);
    const double start = Rms(Window(100, 400));
    const double beforeRelease = Rms(Window(1000, 1150));
    const double afterRelease = Rms(Window(2400, 3000));
    std::printf("RMS start %.5f, 1.0-1.15 s %.5f, 2.4-3.0 s %.6f\n", start, beforeRelease,
                afterRelease);
    EXPECT_GT(beforeRelease, start * 0.1) << "still sounding shortly before 1.2 s";
    EXPECT_LT(afterRelease, start * 0.01) << "faded out after its release";
}

TEST_F(Rendered, ANewChordEndsTheOneBefore) {
    // C major, then F sharp major: no pitch class in common.
    synth->PlayChord(VoiceChord(1, Major));
    Advance(400);
    synth->PlayChord(VoiceChord(7, Major));
    Advance(1000);
    for (int old : {48, 52, 55}) {
        for (int now : {54, 58, 61}) {
            SCOPED_TRACE(std::to_string(old) + " against " + std::to_string(now));
            EXPECT_LT(Power(old, 700, 1300) * 100.0, Power(now, 700, 1300));
        }
    }
}

TEST_F(Rendered, ANoteSharedWithTheChordBeforeKeepsSounding) {
    // C major, then C minor 1 s later: the earlier chord's release, due at 1.2 s, must not end
    // the c and g that the new chord strikes again. Measured against C minor struck alone.
    synth->PlayChord(VoiceChord(1, Major));
    Advance(1000);
    synth->PlayChord(VoiceChord(1, Minor));
    Advance(800);
    const std::vector<float> again = std::exchange(mono, {});
    SetUp();
    synth->PlayChord(VoiceChord(1, Minor));
    Advance(800);
    const std::vector<float> alone = std::exchange(mono, {});
    for (int shared : {48, 55}) {
        SCOPED_TRACE(shared);
        // 300 to 700 ms after the second stroke, past the time the first chord's release was due.
        EXPECT_GT(NotePower(again, shared, 1300, 1700), NotePower(alone, shared, 300, 700) * 0.5);
    }
}

TEST_F(Rendered, StopAllSilencesAtOnce) {
    synth->PlayChord(VoiceChord(1, MajorSeventh));
    Advance(300);
    synth->StopAll();
    Advance(300);
    EXPECT_GT(Rms(Window(0, 300)), 0.001);
    EXPECT_LT(Rms(Window(350, 600)), 1e-5);
}

TEST_F(Rendered, CloseEndsTheSoundForGood) {
    synth->PlayChord(VoiceChord(1, Major));
    Advance(100);
    synth->Close();
    EXPECT_FALSE(synth->Available());
    synth->PlayChord(VoiceChord(1, Major));
    Advance(200);
    EXPECT_EQ(Rms(Window(100, 300)), 0.0);
}

}  // namespace
}  // namespace melvora
