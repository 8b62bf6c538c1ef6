// What the toolkit tells assistive technology beside the controls' own states, and the marks
// and texts it keeps for it.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "ui/qt/KeyboardFocus.h"

namespace melvora::testing {
namespace {

class Notifications : public ToolkitTest {
protected:
    // A handling of input as the program runs it: the event taken, then `handle`, then the
    // flush of the next wait.
    template <class Handle>
    void HandleInput(Handle handle) {
        ASSERT_FALSE(TakeEvents().empty());
        handle();
        toolkit.ApplyPendingChanges();
    }
};

// The result and the boxes changed by the input just handled make one notification, in the form
// a voice says right; a handling that announces and changes nothing makes none.
TEST_F(Notifications, InputHandledIsToldAsOne) {
    CreateStartupControls(toolkit);
    toolkit.ApplyPendingChanges();
    EXPECT_EQ(toolkit.LastNotification(), "");
    QTest::mouseClick(Widget(91), Qt::LeftButton);
    HandleInput([&] {
        toolkit.Announce("Cm, Tasten c, dis, g, Moll");
        toolkit.SetText(92, "verm.");
        toolkit.SetHidden(93, 0);
    });
    EXPECT_EQ(toolkit.LastNotification(),
              "C m, Tasten c, dis, g, Moll. 7th. wird vermindert. maj7 eingeblendet");
    QTest::mouseClick(Widget(91), Qt::LeftButton);
    HandleInput([&] {
        toolkit.SetText(92, "verm.");
        toolkit.SetHidden(93, 1);
    });
    EXPECT_EQ(toolkit.LastNotification(), "maj7 ausgeblendet");
}

// A box renamed without the user's input is told only while it has the focus.
TEST_F(Notifications, BoxRenamedElsewhereOnlyWhenFocused) {
    CreateStartupControls(toolkit);
    toolkit.ApplyPendingChanges();
    toolkit.SetText(92, "verm.");
    toolkit.ApplyPendingChanges();
    EXPECT_EQ(toolkit.LastNotification(), "");
    Widget(92)->setFocus();
    toolkit.SetText(92, "7th.");
    toolkit.ApplyPendingChanges();
    EXPECT_EQ(toolkit.LastNotification(), "vermindert wird 7th.");
}

// A part that only repeats a key is never named, so it can tell nothing.
TEST_F(Notifications, PartsOutsideTheTreeStayUnnamed) {
    const PictureKey keys[] = {{1, 2, 'c', false}};
    toolkit.GroupKeys("Klaviatur", "", keys, {});
    for (int id : {1, 2}) {
        toolkit.CreatePictureControl(id, 15, 400, 58, 83, 0);
        toolkit.SetAccessibleName(id, "Taste c");
    }
    EXPECT_EQ(Widget(1)->accessibleName(), "Taste c");
    EXPECT_EQ(Widget(2)->accessibleName(), "");
}

// A key's mark follows the keyboard it was grouped into last; grouped into none, it names no
// keyboard, not the one that is gone.
TEST_F(Notifications, KeyMarksFollowTheKeysGroupedAgain) {
    const PictureKey first[] = {{1, 0, 'c', false}};
    const PictureKey other[] = {{3, 0, 'd', false}};
    toolkit.CreatePictureControl(1, 15, 400, 58, 83, 0);
    toolkit.CreatePictureControl(3, 73, 400, 58, 83, 0);
    toolkit.GroupKeys("Klaviatur", "", first, {});
    QAccessibleInterface* key = QAccessible::queryAccessibleInterface(Widget(1));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->role(), QAccessible::Button);
    toolkit.GroupKeys("Klaviatur", "", other, {});
    EXPECT_EQ(key->role(), QAccessible::Graphic);
    QAccessibleInterface* moved = QAccessible::queryAccessibleInterface(Widget(3));
    ASSERT_NE(moved->parent(), nullptr);
    EXPECT_NE(dynamic_cast<qt::KeyboardFocus*>(moved->parent()->object()), nullptr);
}

// A button's text is UTF-8 whether it is created or set.
TEST_F(Notifications, ButtonTextIsUtf8WhenCreatedAndWhenSet) {
    toolkit.CreateButton(301, 600, 240, 90, 30, u8"Tabelle\u2026");
    EXPECT_EQ(static_cast<QPushButton*>(Widget(301))->text(), QStringView(u"Tabelle\u2026"));
    const std::u8string set = u8"Gr\u00f6\u00dfe\u2026";
    toolkit.SetText(301, std::string(set.begin(), set.end()));
    EXPECT_EQ(static_cast<QPushButton*>(Widget(301))->text(),
              QStringView(u"Gr\u00f6\u00dfe\u2026"));
}

}  // namespace
}  // namespace melvora::testing
