#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include "ui/qt/FontDatabaseWarmUp.h"
#include "ui/qt/SessionBusWarmUp.h"

namespace melvora::qt {
namespace {

// What `idle` answers at each question, and how many engines that lets the call make.
struct IdleCase {
    const char* name;
    std::vector<bool> answers;  // past the end the answer stays the last one
};

void PrintTo(const IdleCase& idleCase, std::ostream* out) {
    *out << idleCase.name;
}

class MakeFontEnginesWhileTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(MakeFontEnginesWhileTest, StopsAtTheFirstAnswerThatTheWaitIsOver) {
    const IdleCase& idleCase = GetParam();
    const std::vector<QFont> fonts{QFont(QStringLiteral("Arial"), 14),
                                   QFont(QStringLiteral("Times New Roman"), 28),
                                   QFont(QStringLiteral("Arial"), 9)};
    std::size_t asked = 0;
    const auto idle = [&] {
        const bool answer = idleCase.answers[std::min(asked, idleCase.answers.size() - 1)];
        ++asked;
        return answer;
    };
    // Counted from the table: the fonts before the first "no", all of them if none comes.
    std::size_t expected = 0;
    while (expected < fonts.size() &&
           idleCase.answers[std::min(expected, idleCase.answers.size() - 1)])
        ++expected;

    EXPECT_EQ(MakeFontEnginesWhile(fonts, idle), static_cast<int>(expected));
    // Asked once before each font, and once more where a "no" ended the loop.
    EXPECT_EQ(asked, expected + (expected < fonts.size() ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Answers, MakeFontEnginesWhileTest,
                         ::testing::Values(IdleCase{"WaitOverAtOnce", {false}},
                                           IdleCase{"OverAfterOne", {true, false}},
                                           IdleCase{"OverAfterTwo", {true, true, false}},
                                           IdleCase{"WaitOutlastsAll", {true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fonts the window uses, as this system's fontconfig matches them (metric aliases) at 96 dpi.
struct MatchedFont {
    const char* asked;
    int points;
    const char* family;
    int pixels;
};

constexpr MatchedFont WindowFonts[] = {
    {"Arial", 14, "Liberation Sans", 19},
    {"Times New Roman", 28, "Liberation Serif", 37},
    {"Arial", 9, "Liberation Sans", 12},
};

// Fonts whose engines were made ahead, while another thread filled the font database, match as
// any font does: the warm-up changes when the work is done, never which face or size is drawn.
TEST(FontWarmUpTest, FontsMadeAheadBesideTheDatabaseThreadMatchAsEver) {
    FontDatabaseWarmUp database;
    database.Start();
    std::vector<QFont> fonts;
    for (const MatchedFont& font : WindowFonts)
        fonts.emplace_back(QString::fromLatin1(font.asked), font.points);
    ASSERT_EQ(MakeFontEnginesWhile(fonts, [] { return true; }), std::ssize(WindowFonts));
    database.Join();
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
    for (const MatchedFont& font : WindowFonts) {
        SCOPED_TRACE(::testing::Message() << font.asked << " " << font.points);
        const QFontInfo info(QFont(QString::fromLatin1(font.asked), font.points));
        EXPECT_EQ(info.family(), QString::fromLatin1(font.family));
        EXPECT_EQ(info.pixelSize(), font.pixels);
    }
}

TEST(FontWarmUpTest, DatabaseThreadEndsWhenTheOwnerGoesRightAfterStarting) {
    {
        FontDatabaseWarmUp database;
        database.Start();
        database.Start();  // the second call starts nothing
    }                      // joined here, while the database may still be filled: no crash, no hang
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

TEST(SessionBusWarmUpTest, ConnectingOnlyWhileItsThreadRuns) {
    SessionBusWarmUp bus;
    EXPECT_FALSE(bus.Connecting()) << "not started";
    bus.Start();
    // Qt's connection was already asked for by the test's application, so this ends soon; the
    // limit only keeps a fault from hanging the run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bus.Connecting() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(bus.Connecting()) << "the connection is made, the thread about to end";
    bus.Join();
    EXPECT_FALSE(bus.Connecting()) << "joined";
}

TEST(SessionBusWarmUpTest, SearchesForABusOnlyWhenNoneIsNamed) {
    const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    struct Case {
        const char* address;  // nullptr: not in the environment
        bool searching;
    };
    // Qt's connection already stands (the test's application asked for it), so the address is
    // only read here, never connected to.
    for (const Case& named :
         {Case{nullptr, true}, Case{"", true}, Case{"unix:path=/nonexistent/bus", false}}) {
        SCOPED_TRACE(named.address ? named.address : "(unset)");
        if (named.address)
            qputenv("DBUS_SESSION_BUS_ADDRESS", named.address);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        SessionBusWarmUp bus;
        EXPECT_FALSE(bus.SearchingForBus()) << "not started";
        bus.Start();
        EXPECT_EQ(bus.SearchingForBus(), named.searching);
        bus.Join();
    }
    if (wasSet)
        qputenv("DBUS_SESSION_BUS_ADDRESS", before);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace melvora::qt
