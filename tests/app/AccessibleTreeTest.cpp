// What assistive technology sees of the program through Qt's accessibility interfaces.
#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAccessibleInterface>

#include "ProgramOnQt.h"
#include "ui/Controls.h"
#include "ui/qt/KeyboardFocus.h"

namespace melvora::testing {
namespace {

// In the order of the keyboard's children, a half tone apart: index 0 is c and index 12 the c an
// octave above. They only label failures; the names expected are in kSpokenKeys.
constexpr std::array<const char*, 17> kKeys = {"c",   "cis",  "d",   "dis",  "e",   "f",
                                               "fis", "g",    "gis", "a",    "ais", "h",
                                               "c'",  "cis'", "d'",  "dis'", "e'"};
// Upper parts of the white keys: pictures that only show more of a key.
constexpr std::array<int, 10> kUpperParts = {2, 5, 8, 10, 13, 16, 19, 21, 24, 27};
// The widgets of the note names, which must stay out of the tree like the upper parts.
constexpr std::array<int, 24> kNoteLabels = {42, 43, 73, 44, 48, 78, 46, 80, 79, 89, 52, 54,
                                             74, 45, 47, 77, 58, 60, 62, 72, 63, 65, 85, 66};

// Qt keeps the interface and hands out the same one for the same object, so nobody here deletes it
// and pointers can be compared.
QAccessibleInterface* Face(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QAccessibleInterface* face) {
    return face->text(QAccessible::Name);
}

QStringList Actions(QAccessibleInterface* face) {
    // Something without an action interface counts as having no actions, so Act fails with its
    // name instead of following a null pointer.
    QAccessibleActionInterface* actions = face->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// The assertion leaves only this helper; the test goes on after a failure. What the action set off
// is taken up by the test's next Handle().
void Act(QAccessibleInterface* face, const QString& action) {
    ASSERT_TRUE(Actions(face).contains(action)) << Name(face).toStdString();
    face->actionInterface()->doAction(action);
}

QString Text(QAccessibleInterface* face) {
    QAccessibleTextInterface* text = face->textInterface();
    return text ? text->text(0, text->characterCount()) : QString("<no text interface>");
}

// Every interface below `root`, depth first.
void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i)) Walk(child, visit);
}

class AccessibleTree : public ProgramOnQt {
protected:
    QAccessibleInterface* Root() const { return Face(Window()); }
    QAccessibleInterface* Find(QAccessible::Role role, const QString& name) const {
        // The walk goes through the whole tree, so of several matches the last is returned. None
        // is a test failure and gives null.
        QAccessibleInterface* found = nullptr;
        Walk(Root(), [&](QAccessibleInterface* face) {
            if (face->role() == role && Name(face) == name) found = face;
        });
        EXPECT_NE(found, nullptr) << "no " << role << " named " << name.toStdString();
        return found;
    }
    // The name must match in full. A key of the chord on show has ", drücken" after its name, so
    // this finds a key only while it is not lit.
    QAccessibleInterface* KeyButton(const std::string& key) const {
        return Find(QAccessible::Button, QString::fromLatin1("Taste ") + key.c_str());
    }
    // The names of the key buttons that read as checked.
    std::set<std::string> CheckedKeys() const {
        std::set<std::string> keys;
        // Starting at the keyboard and asking for the button role keeps the ticked boxes of the
        // window out.
        Walk(Face(Keyboard()), [&](QAccessibleInterface* face) {
            if (face->role() == QAccessible::Button && face->state().checked)
                keys.insert(Name(face).toStdString());
        });
        return keys;
    }
};

TEST_F(AccessibleTree, NoNamedFillerNoNamelessControlAndAConsistentTree) {
    Act(KeyButton("e"), QAccessibleActionInterface::pressAction());  // a chord on the screen
    Handle();
    int interactive = 0;
    Walk(Root(), [&](QAccessibleInterface* face) {
        const std::string name = Name(face).toStdString();
        SCOPED_TRACE("role " + std::to_string(face->role()) + " \"" + name + "\" " +
                     (face->object() ? face->object()->metaObject()->className() : "-"));
        EXPECT_FALSE(face->role() == QAccessible::Client && !name.empty()) << "a named filler";
        const QStringList actions = Actions(face);
        const bool acts = std::any_of(actions.begin(), actions.end(), [](const QString& a) {
            // Taking the focus is no act of its own here; what can have the focus is counted
            // through its focusable state below.
            return a != QAccessibleActionInterface::setFocusAction();
        });
        if (acts || face->state().focusable) {
            ++interactive;
            EXPECT_FALSE(name.empty()) << "a nameless control";
        }
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            // Walk passes over null children, so this is where one is noticed. The assertion ends
            // the visit to this object only.
            ASSERT_NE(child, nullptr);
            // Assistive technology also moves upwards and sideways, so the way back from a child
            // must lead to the same parent and the same place.
            EXPECT_EQ(child->parent(), face) << "child " << i;
            EXPECT_EQ(face->indexOfChild(child), i);
        }
    });
    // 3 boxes, the list with its 4 items and its open list, the keyboard and its 17 keys.
    EXPECT_GE(interactive, 3 + 1 + 4 + 1 + 17);
}

TEST_F(AccessibleTree, EachKeyIsOnePushButtonWithAPressActionInsideTheKeyboard) {
    QAccessibleInterface* keyboard = Face(Keyboard());
    ASSERT_EQ(keyboard->parent(), Root());
    EXPECT_EQ(Name(keyboard), "Klaviatur");
    EXPECT_TRUE(keyboard->state().focusable);
    // Asserted, since the loop below uses all 17 children without asking for null.
    ASSERT_EQ(keyboard->childCount(), 17);
    for (int i = 0; i < 17; ++i) {
        QAccessibleInterface* key = keyboard->child(i);
        SCOPED_TRACE(kKeys[i]);
        EXPECT_EQ(key->role(), QAccessible::Button);
        EXPECT_EQ(Name(key), QString::fromLatin1("Taste ") + kSpokenKeys[i]);
        EXPECT_TRUE(Actions(key).contains(QAccessibleActionInterface::pressAction()));
        EXPECT_FALSE(key->rect().isEmpty());
    }
    // Upper parts and note labels are no objects of their own anywhere in the tree.
    std::set<QObject*> seen;
    // Objects are collected rather than names, so that a part without a name would be found as
    // well.
    Walk(Root(), [&](QAccessibleInterface* face) { seen.insert(face->object()); });
    for (int id : kUpperParts) EXPECT_FALSE(seen.count(Widget(id))) << "upper part " << id;
    for (int id : kNoteLabels) EXPECT_FALSE(seen.count(Widget(id))) << "note label " << id;
}

// One run of the test: what is chosen, and what the fields must say after it.
struct ActionCase {
    const char* name;
    int family;         // chosen by pressing the list item
    bool minor;         // "Moll" ticked through its Toggle action
    const char* key;    // pressed through its Press action
    const char* title;  // the chord title as spoken, its line break read as a blank
    const char* quality;
};

class ByActions : public AccessibleTree, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ByActions, RunTheCycleAsTheMouseDoes) {
    const ActionCase& c = GetParam();
    QAccessibleInterface* list = Find(QAccessible::ComboBox, "Keyboard-Familie");
    ASSERT_EQ(list->childCount(), 1);
    // The box's single child is its list, and the items are that list's children; they can be
    // pressed without opening it.
    Act(list->child(0)->child(c.family), QAccessibleActionInterface::pressAction());
    if (c.minor)
        Act(Find(QAccessible::CheckBox, "Moll"), QAccessibleActionInterface::toggleAction());
    Act(KeyButton(c.key), QAccessibleActionInterface::pressAction());
    // The family, the tick and the key are all acted on before this one Handle, which has to work
    // through them together.
    const std::vector<int> raised = Handle();
    ASSERT_FALSE(raised.empty());
    // The program's own state is compared first, then what the interfaces tell of it, so a failure
    // shows which of the two is off.
    EXPECT_EQ(toolkit.GetState(BrandBox), c.family);
    EXPECT_EQ(toolkit.GetState(MinorBox), c.minor ? 1 : 0);
    EXPECT_EQ(Find(QAccessible::CheckBox, "Moll")->state().checked, c.minor);
    EXPECT_EQ(list->text(QAccessible::Value),
              list->child(0)->child(c.family)->text(QAccessible::Name));
    EXPECT_TRUE(list->child(0)->child(c.family)->state().selected);

    EXPECT_EQ(Text(Face(Widget(ChordTitleField))).toStdString(), c.title);
    EXPECT_EQ(Name(Face(Widget(ChordTitleField))).toStdString(), c.title);
    EXPECT_EQ(Text(Face(Widget(QualityField))).toStdString(), c.quality);
    // The keys read as checked are those lit on the screen, and those the keys field names.
    std::set<std::string> lit;
    // Of the 27 parts, the 10 upper ones are skipped, which leaves the 17 keys. Parts count from
    // 1, pictureChoices from 0.
    for (int part = 1; part <= 27; ++part) {
        if (std::find(kUpperParts.begin(), kUpperParts.end(), part) != kUpperParts.end())
            continue;  // no object of its own
        const std::string name = Widget(part)->accessibleName().toStdString();
        // The names come from the widgets and the pictures from the program, so the set does not
        // depend on the checked state it is compared with.
        if (app.pictureChoices[part - 1] >= 115) lit.insert(name);
    }
    EXPECT_EQ(CheckedKeys(), lit);
    std::string keysText = Text(Face(Widget(KeysField))).toStdString();
    ASSERT_EQ(keysText.rfind("Tasten ", 0), 0u) << keysText;
    std::set<std::string> named;
    // For "Tasten ais, zis" the first name runs from 7 to the comma at 10 and the next starts at
    // 12. No further comma is found, so the end is the size, 15, and 17 then ends the loop.
    for (std::size_t at = 7; at <= keysText.size();) {
        const std::size_t comma = std::min(keysText.find(',', at), keysText.size());
        // The literal is split after \xBC because the c that follows is a hex digit and would be
        // read as part of the escape.
        named.insert("Taste " + keysText.substr(at, comma - at) +
                     ", dr\xC3\xBC"
                     "cken");
        at = comma + 2;  // after ", "
    }
    EXPECT_EQ(CheckedKeys(), named);
}

// One chord for each of the four families, with the minor tick both on and off among them.
const ActionCase kActionCases[] = {
    {"YamahaEMinor", 0, true, "e", "QTB-Akkord E m", "Moll"},
    {"CasioGMinor", 1, true, "g", "QTB-Akkord G m", "Moll"},
    {"RolandFMajor", 2, false, "f", "QTB-Akkord F", "Dur"},
    {"HonerAMinor", 3, true, "a", "QTB-Akkord A m", "Moll"},
};

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Chords, ByActions, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessibleTree, TheKeyboardsFocusIsOnItsCurrentKey) {
    QAccessibleInterface* keyboard = Face(Keyboard());
    // Before anyone has gone to the keyboard, none of its keys has the focus.
    EXPECT_EQ(keyboard->focusChild(), nullptr);
    Act(KeyButton("gis"), QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(Handle().empty()) << "taking the focus chooses nothing";
    // For Qt the focus is on the keyboard as a whole; which key has it is told by focusChild and
    // the key's focused state.
    EXPECT_EQ(QApplication::focusWidget(), Keyboard());
    ASSERT_NE(keyboard->focusChild(), nullptr);
    EXPECT_EQ(keyboard->focusChild(), KeyButton("gis"));
    EXPECT_TRUE(KeyButton("gis")->state().focused);
    // From gis the arrow goes to its neighbour a. The ending of the name below is that of a lit
    // key, so unlike taking the focus, the arrow also brings up a chord.
    Key(Qt::Key_Right);
    Handle();
    EXPECT_EQ(Name(keyboard->focusChild()).toStdString(),
              "Taste a, dr\xC3\xBC"
              "cken");
    EXPECT_FALSE(KeyButton("gis")->state().focused);
}

// The answer is where a screen reader's status bar command reads it, in its spoken form, and
// stays there until the next one; nothing shows it.
TEST_F(AccessibleTree, TheAnswerIsReadAgainFromAStatusBar) {
    // Searched anew at each call, because the bar is not in the tree before the first answer.
    auto bars = [this] {
        std::vector<QAccessibleInterface*> found;
        Walk(Root(), [&](QAccessibleInterface* face) {
            if (face->role() == QAccessible::StatusBar) found.push_back(face);
        });
        return found;
    };
    EXPECT_TRUE(bars().empty()) << "an answer before any";
    // Taken before any answer, for the comparison of the bar's pixel at the end.
    const QImage before = Widget(0)->grab().toImage();
    Act(KeyButton("zis"), QAccessibleActionInterface::pressAction());  // as it is read
    Handle();
    ASSERT_EQ(bars().size(), 1u);
    // YAMAHA plays cis an octave up.
    EXPECT_EQ(Name(bars()[0]).toStdString(), "Zis, Taste zis eingestrichen, Dur");
    EXPECT_FALSE(bars()[0]->state().invisible);
    // The tick alone gives a new answer for the key pressed before, and the bar must then read
    // that one.
    Act(Find(QAccessible::CheckBox, "Moll"), QAccessibleActionInterface::toggleAction());
    Handle();
    // The keys in the field's order ("ais,cis").
    EXPECT_EQ(Name(bars()[0]).toStdString(), "Zis m, Tasten ahis, zis eingestrichen, Moll");
    Key(Qt::Key_Tab);  // moving on changes no answer
    Handle();
    EXPECT_EQ(Name(bars()[0]).toStdString(), "Zis m, Tasten ahis, zis eingestrichen, Moll");
    // The bar's pixel shows what was there before.
    EXPECT_EQ(Widget(0)->grab().toImage().pixel(694, 494), before.pixel(694, 494));
}

TEST_F(AccessibleTree, BrandBoxIsNamedByWhatItChooses) {
    QAccessibleInterface* list = Find(QAccessible::ComboBox, "Keyboard-Familie");
    // The choice is offered both as the value and as text, and the two must agree.
    EXPECT_EQ(list->text(QAccessible::Value), "YAMAHA/Technics");
    EXPECT_EQ(Text(list), "YAMAHA/Technics");
    QAccessibleInterface* items = list->child(0);
    ASSERT_EQ(items->childCount(), 4);
    const char* families[] = {"YAMAHA/Technics", "CASIO/Bontempi", "Roland/Kawai/GEM", "Honer"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Name(items->child(i)), families[i]);
        EXPECT_EQ(items->child(i)->role(), QAccessible::ListItem);
    }
    Act(list, QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(list->state().expanded);
    // Choosing an item must also close the list, which is checked after Handle.
    Act(items->child(3), QAccessibleActionInterface::pressAction());
    const std::vector<int> raised = Handle();
    EXPECT_FALSE(list->state().expanded);
    // Needed beside the next check, since all_of is true for an empty list. Together they say that
    // the choice raised events and that all came from the box.
    EXPECT_FALSE(raised.empty());
    EXPECT_TRUE(std::all_of(raised.begin(), raised.end(), [](int id) { return id == BrandBox; }));
    EXPECT_EQ(toolkit.GetState(BrandBox), 3);
    // The name stays the label whatever is chosen; only the text follows the choice.
    EXPECT_EQ(Name(list), "Keyboard-Familie");
    EXPECT_EQ(Text(list), "Honer");
}

}  // namespace
}  // namespace melvora::testing
