// Mouse input goes through the window, as from the platform, so that Qt picks the receiver
// (a click on a label reaches the key part beneath it). The target defines
// QTEST_QPA_MOUSE_HANDLING for all its files: QTest's mouse functions are inline, and one
// file that saw them without it would give the whole binary clicks sent to the window itself.
#ifndef QTEST_QPA_MOUSE_HANDLING
#error "QTEST_QPA_MOUSE_HANDLING must come from the build target"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "app/InputRules.h"
#include "app/Shell.h"
#include "assets/Assets.h"
#include "keyboard/Keyboard.h"
#include "ui/Controls.h"
#include "ui/qt/QtToolkit.h"

namespace melvora {
namespace {

std::uint32_t storm_seed = 0;
long storm_inputs = 10000;
constexpr long CheckpointEvery = 1000;

// The program started on the Qt toolkit, with its loop's handling run for every queued event.
struct Program {
    QtToolkit toolkit;
    App app{toolkit};
    bool resolved = false;        // whether any ControlEvent has been handled yet
    std::map<int, long> handled;  // ControlEvents by control id

    Program() {
        EXPECT_TRUE(StartUp(app));
        Window()->activateWindow();
        QCoreApplication::processEvents();
        HandleQueued();
    }
    ~Program() { ShutDown(app); }

    // The widget with the staged changes on it, as the program's next wait puts them there.
    QWidget* Window() { return Widget(0); }
    QWidget* Widget(int id) {
        toolkit.ApplyPendingChanges();
        return toolkit.WidgetOf(id);
    }
    QComboBox* List() { return static_cast<QComboBox*>(Widget(BrandBox)); }
    bool ListOpen() { return List()->view()->window()->isVisible(); }

    // As RunEventLoop does for each event, without blocking: Qt delivers what is posted, and
    // every ControlEvent is handled to the end before the next is taken.
    void HandleQueued() {
        for (int round = 0; round < 100; ++round) {
            toolkit.ApplyPendingChanges();  // as WaitForEvent does first
            QCoreApplication::processEvents();
            if (toolkit.PendingEventCount() == 0) return;
            while (toolkit.PendingEventCount() > 0) {
                const int kind = toolkit.WaitForEvent();
                ASSERT_NE(kind, CloseRequest) << "no input here closes the window";
                if (kind != ControlEvent) continue;
                ++handled[toolkit.EventControl()];
                RunControlCycle(app, toolkit.EventControl());
                resolved = true;
            }
        }
        FAIL() << "the widgets keep raising events with no input";
    }
};

int Tick(Program& p, int id) {
    return p.toolkit.GetState(id);
}

void CheckInvariants(Program& p, long input) {
    const int minor = Tick(p, MinorBox), seventh = Tick(p, SeventhBox);
    const int maj7 = Tick(p, MajorSeventhBox), family = Tick(p, BrandBox);
    const int sLatch = p.app.seventhLatch, mLatch = p.app.majorSeventhLatch;
    const QString seventhText = static_cast<QCheckBox*>(p.Widget(SeventhBox))->text();
    const bool maj7Shown = !p.Widget(MajorSeventhBox)->isHidden();
    SCOPED_TRACE("after input " + std::to_string(input));
    EXPECT_TRUE(!seventh || sLatch == 1) << "1: ticked 7th. without its latch";
    EXPECT_TRUE(!maj7 || mLatch == 1) << "1: ticked maj7 without its latch";
    EXPECT_FALSE(sLatch && mLatch) << "2: both latches set";
    EXPECT_TRUE(!sLatch || !maj7) << "3: maj7 ticked while the 7th. latch is set";
    EXPECT_TRUE(!mLatch || !seventh) << "3: 7th. ticked while the maj7 latch is set";
    EXPECT_FALSE(seventh && maj7) << "4: 7th. and maj7 ticked together";
    EXPECT_FALSE(minor && maj7) << "5: Moll and maj7 ticked together";
    EXPECT_EQ(maj7Shown, family == Roland) << "6: maj7 shown for family " << family;
    EXPECT_EQ(seventhText.toStdString(), family == Honer && minor ? "verm." : "7th.") << "7";
    EXPECT_GE(family, Yamaha);
    EXPECT_LE(family, Honer);
    EXPECT_GE(p.app.rootIndex, 1);
    EXPECT_LE(p.app.rootIndex, 17);
}

// The key pictures as the program carries them, decoded independently of the toolkit.
QImage KeyPicture(int pictureId) {
    const auto bmp = assets::KeyPictureBmp(pictureId);
    QImage image;
    image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Region(const QImage& window, const QRect& rect) {
    return window.copy(rect).convertToFormat(QImage::Format_RGB32);
}

// The screen of `p` equals that of a new program in which the final selection was set and
// resolved once: the keyboard with its labels, the result fields, the option boxes.
void CheckScreenAgainstFreshResolution(Program& p, long input) {
    SCOPED_TRACE("screen after input " + std::to_string(input));
    Program fresh;
    fresh.toolkit.SetState(BrandBox, Tick(p, BrandBox));
    for (int box : {MinorBox, SeventhBox, MajorSeventhBox})
        fresh.toolkit.SetState(box, Tick(p, box));
    ApplyBrandFamily(fresh.app);
    fresh.app.rootIndex = p.app.rootIndex;
    ResolveSelection(fresh.app);
    ChordSelection selection{Tick(p, BrandBox), p.app.rootIndex, Tick(p, MinorBox) == 1,
                             Tick(p, SeventhBox) == 1, Tick(p, MajorSeventhBox) == 1};
    ResolvedChord expected;
    ResolveChord(selection, fresh.app.chordTable, expected);
    PictureChoices pictures{};
    ResetKeyPictures(pictures);
    for (int slot = 0; slot < NoteSlots; ++slot)
        if (expected.slotFlags[slot]) HighlightKey(pictures, expected.slotKeys[slot]);
    RefreshKeyboard(fresh.toolkit, fresh.app.pictureChoices, fresh.app.resolved,
                    fresh.app.fonts.label);
    WriteResultTexts(fresh.toolkit, fresh.app.resolved, fresh.app.fonts.display,
                     fresh.app.resultBackground);
    QCoreApplication::processEvents();

    // Each key part shows exactly its picture for the final selection.
    for (const KeyPart& part : KeyParts()) {
        const QImage shown =
            p.Widget(part.id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == KeyPicture(pictures[part.id - 1]))
            << "key part " << part.id << " does not show picture " << pictures[part.id - 1];
    }
    // The keyboard with its labels and the three result fields look as in the fresh window.
    const QImage mine = p.Window()->grab().toImage(), theirs = fresh.Window()->grab().toImage();
    // The keyboard picture: its top-left corner at (15, 230), 577 x 253 with all 17 keys and the
    // note labels on them.
    const QRect areas[] = {QRect(15, 230, 577, 253), p.Widget(ChordTitleField)->geometry(),
                           p.Widget(KeysField)->geometry(), p.Widget(QualityField)->geometry()};
    for (const QRect& area : areas) {
        EXPECT_TRUE(Region(mine, area) == Region(theirs, area))
            << "pixels differ in " << area.x() << "," << area.y() << " " << area.width() << "x"
            << area.height();
    }
    for (int id : {ChordTitleField, KeysField, QualityField}) {
        EXPECT_EQ(static_cast<QLabel*>(p.Widget(id))->text().toStdString(),
                  static_cast<QLabel*>(fresh.Widget(id))->text().toStdString())
            << "text of field " << id;
    }
    EXPECT_EQ(static_cast<QCheckBox*>(p.Widget(SeventhBox))->text().toStdString(),
              static_cast<QCheckBox*>(fresh.Widget(SeventhBox))->text().toStdString());
    EXPECT_EQ(p.Widget(MajorSeventhBox)->isHidden(), fresh.Widget(MajorSeventhBox)->isHidden());
}

class Storm {
public:
    Storm(Program& p, std::uint32_t seed) : p_(p), rng_(seed) {}

    void GiveInput() {
        if (p_.ListOpen()) {
            ListOpenInput();
            return;
        }
        const int roll = Pick(100);
        if (roll < 45)
            KeyPartClick();
        else if (roll < 70)
            BoxClick();
        else if (roll < 80)
            OpenList();
        else if (roll < 92)
            KeyInput();
        else
            AnywhereClick();
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    QPoint Inside(const QRect& r) { return {r.x() + Pick(r.width()), r.y() + Pick(r.height())}; }

    static QPoint Within(const QWidget* on, const QPoint& at) {
        return {std::clamp(at.x(), 0, on->width() - 1), std::clamp(at.y(), 0, on->height() - 1)};
    }

    void Mouse(QWidget* on, const QPoint& at) {
        switch (Pick(8)) {
            case 0:
                QTest::mouseClick(on, Qt::RightButton, {}, at);
                break;
            case 1:
                QTest::mouseDClick(on, Qt::LeftButton, {}, at);
                break;
            case 2:  // a small drag, within the window
                QTest::mousePress(on, Qt::LeftButton, {}, at);
                QTest::mouseMove(on, Within(on, at + QPoint(Pick(21) - 10, Pick(21) - 10)));
                QTest::mouseRelease(on, Qt::LeftButton, {},
                                    Within(on, at + QPoint(Pick(5), Pick(5))));
                break;
            default:
                QTest::mouseClick(on, Qt::LeftButton, {}, at);
        }
    }

    void KeyPartClick() {
        const int id = 1 + Pick(KeyPartCount);
        Mouse(p_.Window(), Inside(p_.Widget(id)->geometry()));
    }

    void BoxClick() {
        const int boxes[] = {MinorBox, SeventhBox, MajorSeventhBox};
        QWidget* box = p_.Widget(boxes[Pick(3)]);
        if (box->isHidden()) box = p_.Widget(MinorBox);
        QTest::mouseClick(p_.Window(), Qt::LeftButton, {}, Inside(box->geometry()));
    }

    void OpenList() { QTest::mouseClick(p_.List(), Qt::LeftButton, {}, Inside(p_.List()->rect())); }

    void ListOpenInput() {
        QAbstractItemView* view = p_.List()->view();
        switch (Pick(5)) {
            case 0:
                QTest::keyClick(view, Qt::Key_Escape);
                break;
            case 1:
                QTest::keyClick(view, Pick(2) ? Qt::Key_Down : Qt::Key_Up);
                break;
            case 2:
                QTest::keyClick(view, Qt::Key_Return);
                break;
            default: {
                // An item the open list shows; one scrolled out of view is reached by the arrows.
                const QModelIndex item = view->model()->index(Pick(p_.List()->count()), 0);
                const QPoint at = view->visualRect(item).center();
                if (view->viewport()->rect().contains(at))
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                else
                    QTest::keyClick(view, Qt::Key_Down);
            }
        }
    }

    void KeyInput() {
        // With the keyboard picture focused, Home, End and the letters choose keys too.
        static const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Up,
                                       Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right, Qt::Key_Home,
                                       Qt::Key_End,  Qt::Key_C,       Qt::Key_G,     Qt::Key_B};
        QTest::keyClick(p_.Window()->windowHandle(), keys[Pick(std::size(keys))]);
    }

    void AnywhereClick() { Mouse(p_.Window(), Inside(p_.Window()->rect())); }

    Program& p_;
    std::mt19937 rng_;
};

TEST(Storm, RandomInputKeepsTheInvariantsAndTheScreenMatchesAFreshResolution) {
    std::printf("storm: seed %u, %ld inputs (repeat with MELVORA_STORM_SEED=%u)\n", storm_seed,
                storm_inputs, storm_seed);
    std::fflush(stdout);
    SCOPED_TRACE("seed " + std::to_string(storm_seed));
    Program program;
    CheckInvariants(program, 0);
    Storm storm(program, storm_seed);
    long handledChecks = 0;
    for (long input = 1; input <= storm_inputs && !::testing::Test::HasFailure(); ++input) {
        storm.GiveInput();
        program.HandleQueued();
        CheckInvariants(program, input);
        if ((input % CheckpointEvery == 0 || input == storm_inputs) && program.resolved) {
            if (program.ListOpen()) {
                QTest::keyClick(program.List()->view(), Qt::Key_Escape);
                program.HandleQueued();
                CheckInvariants(program, input);
            }
            CheckScreenAgainstFreshResolution(program, input);
            ++handledChecks;
        }
    }
    EXPECT_TRUE(program.resolved) << "no input of the storm reached a control";
    EXPECT_GT(handledChecks, 0);
    long keys = 0;
    for (int id = 1; id <= KeyPartCount; ++id) keys += program.handled[id];
    std::printf(
        "storm: done, %ld screen checks; control events handled: key parts %ld, Moll %ld, "
        "7th. %ld, maj7 %ld, list %ld\n",
        handledChecks, keys, program.handled[MinorBox], program.handled[SeventhBox],
        program.handled[MajorSeventhBox], program.handled[BrandBox]);
}

long Option(int argc, char** argv, const char* name, const char* env, long fallback) {
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return std::strtol(argv[i] + prefix.size(), nullptr, 10);
    if (const char* value = std::getenv(env); value && *value)
        return std::strtol(value, nullptr, 10);
    return fallback;
}

}  // namespace
}  // namespace melvora

// The offscreen platform warns on every popup that it cannot raise it or grab the keyboard.
void QuietPopupWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()") ||
        message == QLatin1String("This plugin does not support grabbing the keyboard"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    melvora::storm_seed = static_cast<std::uint32_t>(
        melvora::Option(argc, argv, "seed", "MELVORA_STORM_SEED", std::random_device{}()));
    melvora::storm_inputs = melvora::Option(argc, argv, "inputs", "MELVORA_STORM_INPUTS", 10000);
    qInstallMessageHandler(QuietPopupWarnings);
    melvora::QtToolkit host;
    if (!host.InitToolkit()) return 1;
    return RUN_ALL_TESTS();
}
