/*
 * Runs MidiParser over a table of short byte streams and compares the events it reports, written
 * as text, with the expected list. Each row is parsed twice by a fresh parser, once in a single
 * Feed call and once with one byte per call, so its state has to survive between calls. Describe
 * and Parse turn bytes into the strings both tests compare. Reset has a test of its own, because
 * the rows never call it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "midi/MidiParser.h"

namespace melvora {
namespace {

// The velocity of a note-off is left out, so 0x80 60 64 and 0x90 60 0 both read "off 1 60" and no
// case can check it.
std::string Describe(const MidiEvent& e) {
    switch (e.kind) {
        case MidiEvent::NoteOn:
            return "on " + std::to_string(e.channel) + " " + std::to_string(e.note) + " " +
                   std::to_string(e.velocity);
        case MidiEvent::NoteOff:
            return "off " + std::to_string(e.channel) + " " + std::to_string(e.note);
        case MidiEvent::AllNotesOff:
            return "all off " + std::to_string(e.channel);
    }
    return "?";
}

// The parser belongs to the caller, so running status and a half-read message carry over to the
// next call; the list returned holds just the events of this one.
std::vector<std::string> Parse(MidiParser& parser, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> events;
    parser.Feed(bytes.data(), bytes.size(),
                [&](const MidiEvent& e) { events.push_back(Describe(e)); });
    return events;
}

struct StreamCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> events;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// Channels are counted from 1: the low half of 0x93 is 3 and gives channel 4. In RunningStatus,
// 0x90 60 100 is complete, then 64 101 and 60 0 reuse the 0x90, the last as a note-off because its
// velocity is 0.
const StreamCase Streams[] = {
    {"NoteOnAndOff", {0x90, 60, 100, 0x80, 60, 64}, {"on 1 60 100", "off 1 60"}},
    {"VelocityZeroIsNoteOff", {0x93, 61, 90, 0x93, 61, 0}, {"on 4 61 90", "off 4 61"}},
    {"RunningStatus", {0x90, 60, 100, 64, 101, 60, 0}, {"on 1 60 100", "on 1 64 101", "off 1 60"}},
    {"RunningStatusNoteOff", {0x8F, 60, 0, 61, 5}, {"off 16 60", "off 16 61"}},
    {"RealTimeInsideAMessage", {0x90, 0xF8, 60, 0xFE, 100}, {"on 1 60 100"}},
    {"RealTimeKeepsRunningStatus",
     {0x90, 60, 100, 0xF8, 0xFA, 0xFC, 0xFF, 62, 100},
     {"on 1 60 100", "on 1 62 100"}},
    {"SysexSkipped", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x91, 60, 100}, {"on 2 60 100"}},
    {"SysexWithRealTimeInside", {0xF0, 0x01, 0xF8, 0x40, 0xF7, 0x90, 60, 1}, {"on 1 60 1"}},
    {"SysexEndsRunningStatus", {0x90, 60, 100, 0xF0, 0x01, 0xF7, 64, 100}, {"on 1 60 100"}},
    {"StatusEndsAnUnfinishedSysex", {0xF0, 0x01, 0x02, 0x90, 60, 100}, {"on 1 60 100"}},
    {"StrayEndOfSysex", {0xF7, 0x90, 60, 100}, {"on 1 60 100"}},
    {"ControllersPitchBendAndPressurePassedOver",
     {0xB0, 7, 100, 0xE0, 0, 64, 0xC0, 5, 0xD0, 16, 0xA0, 60, 16, 0x90, 60, 100},
     {"on 1 60 100"}},
    {"RunningStatusOfAController", {0xB0, 7, 100, 10, 64, 11, 127}, {}},
    {"RunningStatusOfOneDataByteMessages",
     {0xC0, 5, 6, 7, 0xD0, 1, 2, 3, 0x90, 60, 100},
     {"on 1 60 100"}},
    {"AllNotesOffAndAllSoundOff", {0xB2, 123, 0, 0xB5, 120, 0}, {"all off 3", "all off 6"}},
    {"OtherChannelModeMessagesPassedOver", {0xB0, 121, 0, 0xB0, 122, 0, 0xB0, 124, 0}, {}},
    {"MessageCutShortByAnother", {0x90, 60, 0x80, 61, 64}, {"off 1 61"}},
    {"DataWithoutStatus", {60, 100, 61, 0x90, 60, 100}, {"on 1 60 100"}},
    {"SongPositionTakesTwoDataBytes", {0x90, 60, 100, 0xF2, 1, 2, 61, 100}, {"on 1 60 100"}},
    {"SongSelectAndTimeCodeTakeOne", {0xF3, 5, 0xF1, 0x20, 0x92, 60, 100}, {"on 3 60 100"}},
    {"TuneRequestEndsRunningStatus", {0x90, 60, 100, 0xF6, 61, 100}, {"on 1 60 100"}},
    {"UndefinedSystemCommonEndsRunningStatus",
     {0x90, 60, 100, 0xF4, 61, 100, 0xF5, 62, 100},
     {"on 1 60 100"}},
    {"HighestNoteAndVelocity", {0x9F, 127, 127}, {"on 16 127 127"}},
    {"Empty", {}, {}},
};

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamTest, GivesTheListedNotes) {
    MidiParser parser;
    EXPECT_EQ(Parse(parser, GetParam().bytes), GetParam().events);
}

// The library may hand over a stream in any pieces; a byte at a time must read the same.
TEST_P(StreamTest, ByteByByteGivesTheSameNotes) {
    // One parser serves the whole row; a new one for each byte would forget the status before its
    // data came.
    MidiParser parser;
    std::vector<std::string> events;
    for (std::uint8_t b : GetParam().bytes)
        for (const std::string& e : Parse(parser, {b})) events.push_back(e);
    EXPECT_EQ(events, GetParam().events);
}

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StreamTest, ::testing::ValuesIn(Streams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiParser, ResetForgetsRunningStatusAndHalfMessages) {
    MidiParser parser;
    // Leaves a note-on waiting for its velocity. Without Reset the next 100 would complete it, and
    // 61, 100 would follow by running status.
    Parse(parser, {0x90, 60});
    parser.Reset();
    EXPECT_TRUE(Parse(parser, {100, 61, 100}).empty());
    EXPECT_EQ(Parse(parser, {0x90, 62, 100}), std::vector<std::string>{"on 1 62 100"});
}

}  // namespace
}  // namespace melvora
