/*
 * Checks the MIDI dialog and the settings that remember its choice, on real Qt widgets. The dialog
 * tests build the widget from port lists and a MidiChoice, work its boxes directly and compare
 * what Choice() gives back. Ask() is run with a queued answer, since it waits in a modal loop. The
 * settings test writes to a temporary folder which main sets up before any test runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>

#include "midi/qt/MidiDialogWidget.h"
#include "midi/qt/QtMidiDialog.h"

namespace melvora {
namespace {

const std::vector<MidiEndpoint> Sources = {{"USB Keyboard:MIDI 1", true}, {"Sequencer:out", false}};
const std::vector<MidiEndpoint> Destinations = {{"USB Keyboard:MIDI 1", true}};

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// With the two extra entries in front, channel c stands at index c + 1; without them at c - 1. So
// index 15 of the output box is channel 16, while index 1 of the input box is "alle".
QStringList Channels(bool withAll) {
    QStringList items;
    if (withAll) items << QString::fromUtf8("alle außer 10") << "alle";
    for (int c = 1; c <= 16; ++c) items << QString::number(c);
    return items;
}

TEST(MidiDialog, ListsKeineThePortsAndTheChannels) {
    qt::MidiDialogWidget d(Sources, Destinations, MidiChoice{}, true);
    EXPECT_EQ(d.windowTitle(), "MIDI-Verbindung");
    EXPECT_EQ(Items(d.sourceBox), (QStringList{"keine", "USB Keyboard:MIDI 1", "Sequencer:out"}));
    EXPECT_EQ(Items(d.destinationBox), (QStringList{"keine", "USB Keyboard:MIDI 1"}));
    EXPECT_EQ(Items(d.inputChannelBox), Channels(true));
    EXPECT_EQ(Items(d.outputChannelBox), Channels(false));
    // The ampersand marks the keyboard shortcut in a Qt label and is no part of the visible
    // wording.
    EXPECT_EQ(d.sendBox->text().remove('&'), "Einfinger-Tasten senden");
    EXPECT_EQ(d.Choice(), MidiChoice{});  // keine, all but the drums, channel 1, not sending
    EXPECT_EQ(d.Choice().inputChannel, HeldNotes::AllButDrums);
    EXPECT_TRUE(d.note->isHidden());
}

TEST(MidiDialog, ShowsTheCurrentChoiceAndGivesTheNewOne) {
    const MidiChoice current{"Sequencer:out", "USB Keyboard:MIDI 1", 3, 10, true};
    qt::MidiDialogWidget d(Sources, Destinations, current, true);
    EXPECT_EQ(d.sourceBox->currentText(), "Sequencer:out");
    EXPECT_EQ(d.inputChannelBox->currentText(), "3");
    EXPECT_EQ(d.outputChannelBox->currentText(), "10");
    EXPECT_EQ(d.Choice(), current);

    d.sourceBox->setCurrentIndex(0);
    d.inputChannelBox->setCurrentIndex(1);
    d.destinationBox->setCurrentIndex(0);
    d.outputChannelBox->setCurrentIndex(15);
    d.sendBox->setChecked(false);
    // "keine" comes back as an empty port name and "alle" as input channel 0.
    EXPECT_EQ(d.Choice(), (MidiChoice{"", "", 0, 16, false}));
    EXPECT_TRUE(d.speakBox->isChecked());  // chords played in are said unless switched off
    d.speakBox->setChecked(false);
    EXPECT_FALSE(d.Choice().speakChords);
}

TEST(MidiDialog, KeepsARememberedPortThatIsNotThereNow) {
    const MidiChoice current{"Old Keyboard:MIDI 1", "", 0, 1, false};
    qt::MidiDialogWidget d({}, {}, current, false);
    // The suffix is for display only: Choice() must return the bare name, or the port would no
    // longer match once it is back.
    EXPECT_EQ(Items(d.sourceBox), (QStringList{"keine", "Old Keyboard:MIDI 1 (nicht gefunden)"}));
    EXPECT_EQ(d.Choice().source, "Old Keyboard:MIDI 1");
    EXPECT_FALSE(d.note->isHidden());
    EXPECT_TRUE(d.note->text().startsWith(QString::fromUtf8("MIDI nicht verfügbar")));
}

// The whole title fits the dialog's width, and a port name of 40 characters fits its list
// unshortened, also once the dialog is laid out and shown.
TEST(MidiDialog, ShowsItsTitleAndLongPortNamesWhole) {
    const std::string name = "Digitalpiano mit langem Namen:MIDI Out 1";
    ASSERT_EQ(name.size(), 40u);
    const std::vector<MidiEndpoint> ports = {{name, true}};
    qt::MidiDialogWidget d(ports, ports, MidiChoice{name, name, 0, 1, false}, true);
    d.show();
    // Runs the pending show and layout events, so that the widths measured below are the final
    // ones.
    QApplication::processEvents();
    QFont bold = d.font();
    bold.setBold(true);
    EXPECT_GT(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 100);
    for (QComboBox* box : {d.sourceBox, d.destinationBox}) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        // The edit field is the part of the box left for text, without frame and arrow; the width
        // of the whole box would let a shortened name pass.
        const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, box);
        EXPECT_GE(text.width(), box->fontMetrics().horizontalAdvance(QString::fromStdString(name)))
            << box->accessibleName().toStdString();
    }
}

TEST(MidiDialog, OffersTheWholeKeyboardOrASplitPointForTheChordKeys) {
    qt::MidiDialogWidget d(Sources, Destinations, MidiChoice{}, true);
    EXPECT_EQ(d.splitBox->currentText(), "ganze Tastatur");
    EXPECT_EQ(d.splitBox->itemText(1), "unter c (Note 36)");
    const int fis = d.splitBox->findText("unter fis (Note 54)");
    // findText gives -1 when no entry matches, and setting that index would clear the selection,
    // so the test stops here.
    ASSERT_GE(fis, 0);
    d.splitBox->setCurrentIndex(fis);
    EXPECT_EQ(d.Choice().splitNote, 54);

    MidiChoice split;
    split.splitNote = 60;
    qt::MidiDialogWidget shown(Sources, Destinations, split, true);
    EXPECT_EQ(shown.splitBox->currentText(), "unter c (Note 60)");
    EXPECT_EQ(shown.Choice(), split);
}

// Tab goes through the rows from the top: the chord keys come right after the input's channel.
TEST(MidiDialog, TabFollowsTheRows) {
    qt::MidiDialogWidget d(Sources, Destinations, MidiChoice{}, true);
    std::vector<QWidget*> order;
    QWidget* w = d.sourceBox;
    do {
        if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
        // The focus chain is a ring that also holds widgets Tab skips, hence the policy check
        // above. The walk ends back at the source box, or after 20 Tab stops should it never get
        // there.
        w = w->nextInFocusChain();
    } while (w != d.sourceBox && order.size() < 20);
    ASSERT_GE(order.size(), 7u);
    // Just the first seven stops are compared; whatever follows them in the dialog is left open.
    EXPECT_EQ(std::vector<QWidget*>(order.begin(), order.begin() + 7),
              (std::vector<QWidget*>{d.sourceBox, d.inputChannelBox, d.splitBox, d.destinationBox,
                                     d.outputChannelBox, d.sendBox, d.speakBox}));
}

TEST(MidiDialog, EveryControlHasAnAccessibleName) {
    qt::MidiDialogWidget d(Sources, Destinations, MidiChoice{}, true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.sourceBox, d.destinationBox, d.inputChannelBox,
                                         d.splitBox, d.outputChannelBox, d.sendBox, d.speakBox}) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
}

TEST(MidiDialog, AskGivesTheChoiceOnOkAndNothingOnCancel) {
    QtMidiDialog dialog([] { return nullptr; });
    const MidiChoice current{"Sequencer:out", "", 2, 1, true};
    auto answer = [](bool ok) {
        // Must be queued before Ask(), which does not return while the dialog is open. The zero
        // timer fires once the dialog's own event loop runs, and by then the dialog is the active
        // modal widget.
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ok ? d->accept() : d->reject();
        });
    };
    answer(true);
    EXPECT_EQ(dialog.Ask(Sources, Destinations, current, true), current);
    answer(false);
    EXPECT_EQ(dialog.Ask(Sources, Destinations, current, true), std::nullopt);
}

// The first Load() relies on an empty settings folder, so no test running earlier in the same
// process may save a choice.
TEST(MidiSettings, NothingUntilSavedThenTheSavedChoice) {
    QtMidiSettings settings;
    EXPECT_EQ(settings.Load(), std::nullopt);
    const MidiChoice choice{"USB Keyboard:MIDI 1", "Synth:in", 0, 7, true};
    settings.Save(choice);
    // A fresh object does the reading, so the value has to come from the stored settings and not
    // from a member of the one that saved it.
    EXPECT_EQ(QtMidiSettings().Load(), choice);
    // Saving replaces the whole earlier choice: the empty names must overwrite the stored ports,
    // not leave them standing.
    const MidiChoice none{"", "", 16, 16, false};
    settings.Save(none);
    EXPECT_EQ(QtMidiSettings().Load(), none);
    // "All but the drums" has to survive the round trip as a value of its own, distinct from the 0
    // for all channels saved first.
    const MidiChoice allButDrums{"", "", HeldNotes::AllButDrums, 1, false};
    settings.Save(allButDrums);
    EXPECT_EQ(QtMidiSettings().Load(), allButDrums);
    // The sixth value is the split note, which the choices above leave at its default.
    const MidiChoice split{"", "", 0, 1, false, 55};
    settings.Save(split);
    EXPECT_EQ(QtMidiSettings().Load(), split);
    MidiChoice quiet;
    quiet.speakChords = false;
    settings.Save(quiet);
    EXPECT_EQ(QtMidiSettings().Load(), quiet);
}

}  // namespace
}  // namespace melvora

// Listing the tests needs no display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The flag is known only after InitGoogleTest has read the arguments, and the return has to
    // come before the QApplication, which needs a display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The settings go to a folder of this run only, never to the user's.
    QTemporaryDir config;
    // Set before the application and any settings object exist, so that no path is worked out from
    // the old value. The folder is declared before the application and is therefore removed after
    // it is gone.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
