// What reaches the window's pixels when a refresh creates controls again: the screen is read
// back from the window's backing store (what Qt last painted and flushed), not rendered anew.
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "ToolkitFixture.h"
#include "ui/qt/KeyboardFocus.h"

namespace melvora::testing {
namespace {

constexpr QRect Part{100, 300, 60, 40};   // a picture control, at its picture's size
constexpr QRect Label{110, 310, 20, 20};  // a note label standing on it
constexpr int PartId = 1, LabelId = 42;
constexpr int White = Rgb(255, 255, 255), Black = Rgb(0, 0, 0);

// Counts the paint events one widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

class RepaintTest : public ToolkitTest {
protected:
    // Puts the staged changes on the widgets and lets Qt paint and flush what they marked.
    QImage Screen() {
        toolkit.ApplyPendingChanges();
        QCoreApplication::processEvents();
        QWidget* window = toolkit.WidgetOf(0);
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    void CreateLabel(const char* text, int ground, int ink) {
        toolkit.CreateTextField(LabelId, Label.x(), Label.y(), Label.width(), Label.height(), text,
                                TextCentred);
        toolkit.SetFont(LabelId, font);
        toolkit.SetColor(LabelId, ColorBackground, ground);
        toolkit.SetColor(LabelId, ColorText, ink);
    }

    // The picture, then the label above it, as a refresh of the keyboard creates them.
    void Refresh(PictureRef picture, const char* text = "c", int ground = Black, int ink = White) {
        toolkit.CreatePictureControl(PartId, Part.x(), Part.y(), 10, 10, picture);
        CreateLabel(text, ground, ink);
    }

    const QImage first = PatternImage(Part.width(), Part.height());
    const QImage second = PatternImage(Part.width(), Part.height()).mirrored(true, true);
    FontHandle font = 0;
    PictureRef firstPicture = 0, secondPicture = 0;

    void SetUp() override {
        ToolkitTest::SetUp();
        font = toolkit.LoadFontFace(1, "Arial", 14);
        firstPicture = toolkit.MakePictureFromBmp(110, BmpFile(first));
        secondPicture = toolkit.MakePictureFromBmp(111, BmpFile(second));
    }
};

// Every pixel of the part's rectangle: the picture's, except where `cover` (window
// coordinates) lies, which must hold `covered` (an image of the cover's size).
void ExpectPicture(const QImage& screen, const QImage& picture, const QRect& cover,
                   const QImage& covered) {
    int wrong = 0;
    for (int y = 0; y < Part.height(); ++y)
        for (int x = 0; x < Part.width(); ++x) {
            const QPoint at = Part.topLeft() + QPoint(x, y);
            const QRgb want =
                cover.contains(at) ? covered.pixel(at - cover.topLeft()) : picture.pixel(x, y);
            if (screen.pixel(at) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

bool Holds(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST_F(RepaintTest, ChangedPictureReachesTheScreenAroundTheLabelLeftAsItWas) {
    Refresh(firstPicture);
    const QImage label = Screen().copy(Label);
    PaintCounter labelPaints(toolkit.WidgetOf(LabelId));
    Refresh(secondPicture);
    ExpectPicture(Screen(), second, Label, label);
    EXPECT_EQ(labelPaints.count, 0);  // none of its pixels changed
    Refresh(firstPicture);
    ExpectPicture(Screen(), first, Label, label);
}

// Whatever the label above does in the same refresh, the screen shows what a window made anew
// would: the picture beneath wherever the label no longer covers it.
TEST_F(RepaintTest, ChangedPictureShowsWhereTheLabelAboveMovedOrWentAway) {
    const struct {
        const char* name;
        QRect label;  // where the label stands after the refresh; empty: hidden
    } cases[] = {{"hidden", {}}, {"moved", Label.translated(25, 12)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Refresh(firstPicture);
        toolkit.SetHidden(LabelId, 0);
        Screen();
        toolkit.CreatePictureControl(PartId, Part.x(), Part.y(), 10, 10, secondPicture);
        if (c.label.isEmpty()) {
            CreateLabel("c", Black, White);
            toolkit.SetHidden(LabelId, 1);
        } else {
            toolkit.CreateTextField(LabelId, c.label.x(), c.label.y(), c.label.width(),
                                    c.label.height(), "c", TextCentred);
            toolkit.SetFont(LabelId, font);
            toolkit.SetColor(LabelId, ColorBackground, Black);
            toolkit.SetColor(LabelId, ColorText, White);
        }
        const QImage screen = Screen();
        const QRect cover = c.label.isEmpty() ? QRect() : c.label;
        ExpectPicture(screen, second, cover, cover.isEmpty() ? QImage() : screen.copy(cover));
    }
}

// A label created again shows a changed text or look, also when its earlier look was put on it
// unchanged and when the program changed it in between without creating it again.
TEST_F(RepaintTest, RecreatedLabelShowsItsTextAndLookEvenAfterChangesInBetween) {
    const QColor red(255, 0, 0);
    const struct {
        const char* name;
        void (*between)(Toolkit&);
    } cases[] = {
        {"nothing in between", [](Toolkit&) {}},
        {"ground set", [](Toolkit& tk) { tk.SetColor(LabelId, ColorBackground, Rgb(255, 0, 0)); }},
        {"ink set", [](Toolkit& tk) { tk.SetColor(LabelId, ColorText, Rgb(255, 0, 0)); }},
        {"font set", [](Toolkit& tk) { tk.SetFont(LabelId, tk.LoadFontFace(2, "Arial", 30)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Refresh(firstPicture, "c");
        Screen();
        Refresh(firstPicture, "c");  // the same look again
        const QImage same = Screen().copy(Label);
        c.between(toolkit);
        Screen();
        Refresh(firstPicture, "c");
        const QImage again = Screen().copy(Label);
        EXPECT_EQ(again, same);
        auto* label = static_cast<QLabel*>(toolkit.WidgetOf(LabelId));
        EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 19);
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 0));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        // Another text, then the inverse colours: each reaches the screen.
        Refresh(firstPicture, "d");
        const QImage text = Screen().copy(Label);
        EXPECT_NE(text, again);
        Refresh(firstPicture, "d", White, Black);
        const QImage inverse = Screen().copy(Label);
        EXPECT_EQ(inverse.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(text.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_TRUE(Holds(inverse, QColor(0, 0, 0)));  // black ink on white
        EXPECT_FALSE(Holds(again, red));
    }
}

// A press on a key other than the current one makes it current; the keyboard marks the current
// key only while it has the focus, and without the focus nothing on the screen changes.
TEST_F(RepaintTest, PressOnAnotherKeyRepaintsOnlyTheFocusMark) {
    const QRect other = Part.translated(100, 0);
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "keyboard focused" : "keyboard not focused");
        Refresh(firstPicture);
        toolkit.CreatePictureControl(2, other.x(), other.y(), 10, 10, secondPicture);
        const PictureKey keys[] = {{PartId, 0, 'c', false}, {2, 0, 'd', false}};
        const int decorations[] = {LabelId};
        toolkit.GroupKeys("Klaviatur", "", keys, decorations);
        qt::KeyboardFocus* keyboard = nullptr;
        for (QObject* child : toolkit.WidgetOf(0)->children())
            if (auto* found = dynamic_cast<qt::KeyboardFocus*>(child)) keyboard = found;
        ASSERT_NE(keyboard, nullptr);
        if (focused) keyboard->FocusKey(0);
        const QImage before = Screen();
        PaintCounter labelPaints(toolkit.WidgetOf(LabelId));
        QTest::mouseClick(toolkit.WidgetOf(0), Qt::LeftButton, {}, other.center());
        EXPECT_EQ(TakeControlIds(), std::vector<int>{2});
        EXPECT_EQ(keyboard->Current(), 1);
        const QImage after = Screen();
        EXPECT_EQ(after.copy(Part) == before.copy(Part), !focused);    // the mark left key c
        EXPECT_EQ(after.copy(other) == before.copy(other), !focused);  // and went to key d
        if (!focused) {
            EXPECT_EQ(labelPaints.count, 0);
        }
    }
}

}  // namespace
}  // namespace melvora::testing
