#include <gtest/gtest.h>

#include <set>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "app/InputRules.h"
#include "app/Shell.h"
#include "ui/qt/QtToolkit.h"

namespace melvora {
namespace {

// The whole program started on the real Qt toolkit; Play() handles what the input queued.
class WindowOnQt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartUp(app)); }
    void TearDown() override { ShutDown(app); }

    // The widget with the staged changes on it, as the program's next wait puts them there.
    QWidget* Widget(int id) {
        toolkit.ApplyPendingChanges();
        return toolkit.WidgetOf(id);
    }

    void Click(int id, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = Widget(id);
        QTest::mouseClick(w, button, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }

    // Runs the event loop over everything queued so far, then stops at a close request.
    void Play() {
        Widget(0)->close();
        RunEventLoop(app);
    }

    QString SpokenName(int id) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Widget(id));
        return a ? a->text(QAccessible::Name) : QString();
    }

    QtToolkit toolkit;
    App app{toolkit};
};

TEST_F(WindowOnQt, StartUpScreen) {
    auto* title = static_cast<QLabel*>(Widget(ChordTitleField));
    auto* quality = static_cast<QLabel*>(Widget(QualityField));
    EXPECT_EQ(title->text(), "Akkord");
    EXPECT_EQ(static_cast<QLabel*>(Widget(KeysField))->text(), "Noten");
    EXPECT_EQ(quality->text(), "DUR");
    EXPECT_EQ(QFontInfo(title->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
    EXPECT_EQ(QFontInfo(quality->font()).pixelSize(), 37);
    EXPECT_EQ(static_cast<QComboBox*>(Widget(BrandBox))->currentText(), "YAMAHA/Technics");
    for (int id : {MinorBox, SeventhBox, MajorSeventhBox})
        EXPECT_FALSE(static_cast<QCheckBox*>(Widget(id))->isChecked()) << id;
    EXPECT_TRUE(Widget(MajorSeventhBox)->isHidden());
    EXPECT_FALSE(Widget(MinorBox)->isHidden());
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == Widget(0))
        << "focus on " << focus->metaObject()->className();
    // The result fields still show the face colour, not the yellow of a result.
    const QImage shot = Widget(0)->grab().toImage();
    EXPECT_NE(shot.pixelColor(35, 195), QColor(243, 240, 142));
}

TEST_F(WindowOnQt, RoadOfOneClickOnRealWidgets) {
    Click(MinorBox);
    Click(7);  // the front part of e
    Play();
    EXPECT_EQ(SpokenName(ChordTitleField), "QTB-Akkord E m");
    EXPECT_EQ(SpokenName(KeysField), "Tasten dis, e");
    EXPECT_EQ(SpokenName(QualityField), "Moll");
    const QImage shot = Widget(0)->grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 420), QColor(101, 92, 226));   // e, front part
    EXPECT_EQ(shot.pixelColor(130, 320), QColor(104, 138, 248));  // dis
    EXPECT_EQ(shot.pixelColor(100, 420), QColor(254, 254, 254));  // d stays white
    EXPECT_EQ(shot.pixelColor(35, 195), QColor(243, 240, 142));
}

TEST_F(WindowOnQt, TwoQuickClicksOnABoxActInTurn) {
    Click(SeventhBox);
    Click(SeventhBox);  // both reach the box before the program handles the first
    Play();
    EXPECT_FALSE(static_cast<QCheckBox*>(Widget(SeventhBox))->isChecked());
    EXPECT_EQ(SpokenName(ChordTitleField), "QTB-Akkord C");
    EXPECT_EQ(SpokenName(KeysField), "Tasten c");
}

TEST_F(WindowOnQt, EveryControlHasASpokenName) {
    Click(BrandBox);  // focus and an opened list
    QTest::keyClick(Widget(BrandBox), Qt::Key_Escape);
    static_cast<QComboBox*>(Widget(BrandBox))->setCurrentIndex(2);
    Click(MajorSeventhBox);
    Play();
    const std::pair<int, QString> names[] = {
        {MinorBox, "Moll"},
        {SeventhBox, "7th."},
        {MajorSeventhBox, "maj7"},
        {BrandBox, "Keyboard-Familie"},
        {ChordTitleField, "QTB-Akkord C maj7"},
        {KeysField, "Tasten h, c"},
        {QualityField, "Maj7"},
        {1, "Taste c"},
        {18, QString::fromLatin1("Taste h, dr\xFC"
                                 "cken")},
        {20, QString::fromLatin1("Taste c eingestrichen, dr\xFC"
                                 "cken")},
        {22, "Taste zis eingestrichen"},
    };
    for (const auto& [id, name] : names) EXPECT_EQ(SpokenName(id), name) << id;
    // The list is named by what it chooses; the chosen family is its value.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Widget(BrandBox))->text(QAccessible::Value),
              "Roland/Kawai/GEM");
    // The upper parts of the white keys only repeat their key: named, they would only send
    // events for objects nobody can reach.
    const std::set<int> upperParts = {2, 5, 8, 10, 13, 16, 19, 21, 24, 27};
    for (int part = 1; part <= 27; ++part) {
        if (upperParts.count(part))
            EXPECT_EQ(SpokenName(part), "") << part;
        else
            EXPECT_TRUE(SpokenName(part).startsWith("Taste ")) << part;
    }
}

// Run with QT_SCALE_FACTOR=2 by its own test entry; skipped at the normal scale.
TEST_F(WindowOnQt, DoubleScaleDoublesEveryPlace) {
    if (qgetenv("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    Click(MinorBox);
    Click(7);
    Play();
    const QPixmap grabbed = Widget(0)->grab();
    ASSERT_EQ(grabbed.devicePixelRatio(), 2.0);
    const QImage shot = grabbed.toImage();
    ASSERT_EQ(shot.size(), QSize(1400, 1000));
    const struct {
        int x, y;
        QColor colour;
    } samples[] = {
        {150, 420, {101, 92, 226}}, {130, 320, {104, 138, 248}}, {100, 420, {254, 254, 254}},
        {20, 410, {254, 254, 254}}, {590, 420, {0, 0, 0}},       {70, 320, {0, 0, 0}},
        {35, 195, {243, 240, 142}}, {245, 195, {243, 240, 142}}, {368, 60, {243, 240, 142}},
    };
    for (const auto& s : samples)
        EXPECT_EQ(shot.pixelColor(2 * s.x + 1, 2 * s.y + 1), s.colour) << s.x << "," << s.y;
    // Every control keeps its logical place, so it stands at twice it in device pixels.
    for (int id : {int{MinorBox}, int{SeventhBox}, int{ChordTitleField}, int{KeysField},
                   int{QualityField}, int{BrandBox}, 7, 27}) {
        const QRect r = Widget(id)->geometry();
        EXPECT_TRUE(QRect(0, 0, 700, 500).contains(r)) << id;
    }
    EXPECT_EQ(Widget(ChordTitleField)->geometry(), QRect(30, 100, 200, 100));
}

}  // namespace
}  // namespace melvora
