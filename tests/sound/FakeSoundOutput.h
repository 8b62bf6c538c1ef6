#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/SoundFeature.h"
#include "sound/SoundOutput.h"

namespace melvora::testing {

// What a fake output was asked to do; it outlives the output so that tests can read it after
// the feature has let the output go.
struct SoundRecord {
    int opened = 0;
    std::vector<std::vector<int>> chords;
    int stops = 0;
    int closes = 0;
    bool serverUp = true;  // whether the driver plays, or is opened when asked
    int reconnects = 0;    // drivers opened again after a loss, or late after none
    std::vector<SoundOutput::Retry> retries;  // how drivers were looked for while none played
    SoundCheck check;                         // what the look at files finds
    int checks = 0;                           // how often it was looked
    std::function<void()> onClose;            // called on Close, e.g. to look at the window then
};

// A synthesizer that records; unavailable with `problem` when that is not empty.
class FakeSoundOutput final : public SoundOutput {
public:
    // Opened with no server up, it has no driver until KeepPlaying finds the server.
    FakeSoundOutput(SoundRecord& record, std::string problem)
        : record_(record), problem_(std::move(problem)), driver_(record.serverUp ? Driver : "") {}
    bool Available() const override { return problem_.empty() && !closed_; }
    std::string Problem() const override { return problem_; }
    std::string DriverName() const override { return driver_; }
    void PlayChord(std::span<const int> notes) override {
        record_.chords.emplace_back(notes.begin(), notes.end());
    }
    void StopAll() override { ++record_.stops; }
    void Close() override {
        closed_ = true;
        ++record_.closes;
        if (record_.onClose) record_.onClose();
    }
    bool KeepPlaying(Retry retry) override {
        if (!Available()) return false;
        if (lost_ || driver_.empty()) record_.retries.push_back(retry);
        if (!record_.serverUp) {
            lost_ = !driver_.empty();
            return false;
        }
        if (lost_ || driver_.empty()) ++record_.reconnects;
        driver_ = Driver;
        lost_ = false;
        return true;
    }

private:
    static constexpr const char* Driver = "pulseaudio";
    SoundRecord& record_;
    std::string problem_;
    std::string driver_;
    bool closed_ = false;
    bool lost_ = false;
};

// The opener the feature is given: counts the openings and hands out fake outputs.
inline SoundFeature::Opener FakeOpener(SoundRecord& record, std::string problem = {}) {
    return [&record, problem] {
        ++record.opened;
        return std::make_unique<FakeSoundOutput>(record, problem);
    };
}

// The look at files the feature is given: what the record says, counted.
inline SoundFeature::Precheck FakePrecheck(SoundRecord& record) {
    return [&record] {
        ++record.checks;
        return record.check;
    };
}

class FakeSoundMemory final : public SoundMemory {
public:
    explicit FakeSoundMemory(bool wanted = false) : wanted(wanted) {}
    bool SoundWanted() override { return wanted; }
    std::string RememberSoundWanted(bool on) override {
        ++writes;
        if (!notKept.empty()) return notKept;
        wanted = on;
        return {};
    }
    bool wanted;
    int writes = 0;
    std::string notKept;  // what each keeping answers, when not empty: nothing is kept
};

}  // namespace melvora::testing
