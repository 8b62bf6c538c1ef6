/*
 * Checks how the Qt controls look by rendering them to images and comparing pixels, sizes and
 * positions. InkLines finds rows of text in a label, and the tests use it for line breaks,
 * centring and wrapping; other tests read colours, fonts, pictures, the group box frame, the
 * window and its icon. Expected colours are mostly taken from the palette in use, so the checks
 * follow the desktop's theme. Controls are often created again under the same id to start a case
 * afresh.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QScrollBar>

#include "ToolkitFixture.h"
#include "assets/Assets.h"

namespace melvora::testing {
namespace {

// One run of rows that hold text, with the columns its ink spans.
struct InkLine {
    // All four are inclusive pixel positions in the label's image.
    int top, bottom, left, right;
};

// The lines of ink inside a label's contents, found as runs of rows that differ from the
// label's background.
std::vector<InkLine> InkLines(QLabel* label) {
    // Any pixel that differs from the background counts as ink, including the soft edges of
    // letters. Lines are told apart by a blank row, so a dot with no taller letter beside it would
    // count as a line of its own.
    const QImage image = label->grab().toImage();
    const QRgb ground = label->palette().color(QPalette::Window).rgb();
    // Leaves out the border, whose pixels would otherwise look like ink in every row.
    const QRect inside = label->contentsRect();
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int left = -1, right = -1;
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != ground) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) {
            // A blank row closes the current line. With ink in rows 10 to 12 and again from row
            // 20, the result is two lines.
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back({y, y, left, right});
        InkLine& line = lines.back();
        // The top stays, the bottom follows the current row, and the sides widen to the outermost
        // ink seen so far.
        line = {line.top, y, std::min(line.left, left), std::max(line.right, right)};
        inLine = true;
    }
    return lines;
}

TEST_F(ToolkitTest, CarriageReturnStartsCentredLinesFromTheTop) {
    const FontHandle display = toolkit.LoadFontFace(2, "Times New Roman", 28);
    // A lone \r and the pair \r\n each make one break. The trailing returns of the last text add
    // no ink, so it still counts one line, which must start at the top like the others.
    const std::pair<const char*, std::size_t> texts[] = {{"Akkord", 1},
                                                         {"QTB-Akkord", 1},
                                                         {"QTB-Akkord\rEm", 2},
                                                         {"Taste(n)\r\ndis,e", 2},
                                                         {"DUR\r\r", 1}};
    for (const auto& [text, lineCount] : texts) {
        SCOPED_TRACE(text);
        toolkit.CreateTextField(101, 30, 100, 200, 100, text, TextSunkenBorder | TextCentred);
        toolkit.SetFont(101, display);
        auto* label = static_cast<QLabel*>(Widget(101));
        const std::vector<InkLine> lines = InkLines(label);
        ASSERT_EQ(lines.size(), lineCount);
        const QRect inside = label->contentsRect();
        // Half a line height leaves room for the blank space above capitals, but a line centred
        // vertically in the 100-pixel field would start lower and fail.
        EXPECT_LT(lines.front().top - inside.top(), QFontMetrics(label->font()).height() / 2);
        // The gaps on the left and right of a centred line must match; 2 pixels allow for rounding
        // and for the blank edges of letters.
        for (const InkLine& line : lines)
            EXPECT_NEAR(line.left - inside.left(), inside.right() - line.right, 2);
    }
}

TEST_F(ToolkitTest, FirstLineStartsAtTheInnerTopEdgeWithOrWithoutBorder) {
    // The same text in the same font and size, once with the sunken border and once without:
    // inside the border, the ink must start exactly as high as in the borderless field.
    const FontHandle display = toolkit.LoadFontFace(2, "Times New Roman", 28);
    const std::pair<const char*, FontHandle> cases[] = {
        {"Akkord", 0}, {"Noten", 0}, {"QTB-Akkord\rEm", display}, {"DUR", display}};
    for (const auto& [text, font] : cases) {
        SCOPED_TRACE(text);
        toolkit.CreateTextField(101, 30, 100, 200, 100, text, TextSunkenBorder | TextCentred);
        toolkit.CreateTextField(102, 240, 100, 200, 100, text, TextCentred);
        toolkit.SetFont(101, font);
        toolkit.SetFont(102, font);
        auto* bordered = static_cast<QLabel*>(Widget(101));
        auto* plain = static_cast<QLabel*>(Widget(102));
        ASSERT_GT(bordered->contentsRect().top(), 0);  // the border takes room
        const std::vector<InkLine> inBorder = InkLines(bordered), inPlain = InkLines(plain);
        ASSERT_FALSE(inBorder.empty());
        // Both fields must break the text alike before their first lines can be compared.
        ASSERT_EQ(inBorder.size(), inPlain.size());
        // Each top is measured from its own inner edge, so the border's thickness drops out of the
        // comparison.
        EXPECT_EQ(inBorder.front().top - bordered->contentsRect().top(),
                  inPlain.front().top - plain->contentsRect().top());
    }
}

TEST_F(ToolkitTest, TextFieldWithoutCentringStartsLeft) {
    toolkit.CreateTextField(101, 30, 100, 200, 100, "Noten", 0);
    auto* label = static_cast<QLabel*>(Widget(101));
    const std::vector<InkLine> lines = InkLines(label);
    ASSERT_EQ(lines.size(), 1u);
    // A few pixels allow for the margin of the first letter; centred text in a field this wide
    // would start much further in.
    EXPECT_LT(lines.front().left - label->contentsRect().left(), 4);
}

TEST_F(ToolkitTest, LongTextWrapsAndControlsKeepTheirSizes) {
    const FontHandle display = toolkit.LoadFontFace(2, "Times New Roman", 28);
    CreateStartupControls(toolkit);
    // The large font and the longer texts below ask for more room than the controls have, so a
    // layout that adapts to its contents would change the geometries checked here.
    for (const int id : {91, 92, 101, 103}) toolkit.SetFont(id, display);
    toolkit.SetText(101, "Moll Moll Moll Moll Moll Moll Moll Moll");
    toolkit.SetText(92, "verm. verm. verm.");
    EXPECT_EQ(Widget(101)->geometry(), QRect(30, 100, 200, 100));
    EXPECT_EQ(Widget(92)->geometry(), QRect(510, 80, 110, 30));
    EXPECT_EQ(Widget(103)->geometry(), QRect(365, 15, 100, 50));
    EXPECT_GE(InkLines(static_cast<QLabel*>(Widget(101))).size(), 2u);
}

TEST_F(ToolkitTest, FontsHaveTheirPixelSizesAndNormalWeight) {
    // Pixel sizes follow from 96 dots per inch: 14 points are 14 * 96 / 72 = 18.67, rounded to 19,
    // and 28 points are 37.33, rounded to 37.
    const struct {
        int fontId;
        const char* face;
        int points, pixels;
    } fonts[] = {{1, "Arial", 14, 19}, {2, "Times New Roman", 28, 37}};
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.face);
        const FontHandle handle = toolkit.LoadFontFace(font.fontId, font.face, font.points);
        ASSERT_NE(handle, 0);
        toolkit.CreateTextField(42, 30, 450, 20, 20, "c", TextCentred);
        toolkit.SetFont(42, handle);
        // QFontInfo describes the font Qt really uses, where QFont would repeat what was asked
        // for.
        const QFontInfo info(Widget(42)->font());
        EXPECT_EQ(info.pixelSize(), font.pixels);
        EXPECT_EQ(info.weight(), QFont::Normal);
        EXPECT_FALSE(info.italic());
    }
}

TEST_F(ToolkitTest, NoFontOrUnknownFontGivesTheDefaultFont) {
    const FontHandle display = toolkit.LoadFontFace(2, "Times New Roman", 28);
    // 0 asks for the default font, and display + 1000 is a handle that LoadFontFace did not return
    // here.
    for (const FontHandle handle : {FontHandle{0}, display + 1000}) {
        SCOPED_TRACE(handle);
        toolkit.CreateTextField(103, 365, 15, 100, 50, "DUR", TextCentred);
        // Sets the large font first, so that the fallback has to change something; a call that was
        // simply ignored would leave the wrong size.
        toolkit.SetFont(103, display);
        toolkit.SetFont(103, handle);
        EXPECT_EQ(QFontInfo(Widget(103)->font()).pixelSize(),
                  QFontInfo(QApplication::font()).pixelSize());
    }
}

TEST_F(ToolkitTest, ColoursOfTextFields) {
    const FontHandle display = toolkit.LoadFontFace(2, "Times New Roman", 28);
    const QColor face = QApplication::palette().color(QPalette::Window);
    // An invalid QColor as ink means that the case checks the background alone.
    const struct {
        int which, colour;
        QColor ground, ink;
    } cases[] = {
        {ColorBackground, Rgb(243, 240, 142), QColor(243, 240, 142), QColor()},
        {ColorText, Rgb(255, 0, 0), face, QColor(255, 0, 0)},
        {ColorText, Rgb(0, 0, 255), face, QColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        toolkit.CreateTextField(101, 30, 100, 200, 100, "MMM", TextSunkenBorder | TextCentred);
        toolkit.SetFont(101, display);
        toolkit.SetColor(101, c.which, c.colour);
        const QImage image = Widget(101)->grab().toImage();
        const QRect inside = static_cast<QLabel*>(Widget(101))->contentsRect();
        // Near the bottom left of the field, well away from text that starts at the top and is
        // centred.
        EXPECT_EQ(image.pixelColor(inside.bottomLeft() + QPoint(2, -2)), c.ground);
        if (!c.ink.isValid()) continue;
        bool inkFound = false;
        // Looks for one pixel of the exact colour. Letter edges blend with the background, but the
        // thick strokes of a large M contain the full colour.
        for (int y = 0; y < image.height() && !inkFound; ++y)
            for (int x = 0; x < image.width() && !inkFound; ++x)
                inkFound = image.pixelColor(x, y) == c.ink;
        EXPECT_TRUE(inkFound);
    }
}

TEST_F(ToolkitTest, Latin1TextsKeepTheirDegreeSign) {
    CreateStartupControls(toolkit);
    // The byte B0 is the degree sign in Latin-1 and is not valid UTF-8 by itself, so reading the
    // text as UTF-8 would lose it. SetText and the creation of a control are separate ways in, and
    // both are tried.
    toolkit.SetText(103, "Moll\xB0");
    toolkit.CreateCheckBox(92, 510, 80, 110, 30, "m\xB0");
    EXPECT_EQ(static_cast<QLabel*>(Widget(103))->text(), QStringView(u"Moll\u00B0").toString());
    EXPECT_EQ(static_cast<QCheckBox*>(Widget(92))->text(), QStringView(u"m\u00B0").toString());
}

TEST_F(ToolkitTest, MainWindowPlaceSizeCaptionAndButtons) {
    QWidget* window = Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), " Melvora");
    // frameGeometry includes the title bar and size() does not, so (0, 40) places the outer frame
    // while 700 x 500 is the inner area.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(0, 40));
    EXPECT_EQ(window->size(), QSize(700, 500));
    for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                      Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(window->windowFlags().testFlag(hint)) << hint;
}

// A window manager offers maximising only to a window that may grow; it never gets smaller than
// its inner 700 x 500, and grown, it only shows more background.
TEST_F(ToolkitTest, GrownWindowKeepsEveryControlAndShowsBackgroundBeyond) {
    CreateStartupControls(toolkit);
    QWidget* window = Window();
    EXPECT_EQ(window->minimumSize(), QSize(700, 500));
    EXPECT_GT(window->maximumWidth(), 1920);
    EXPECT_GT(window->maximumHeight(), 1200);
    const QImage before = window->grab().toImage();
    std::vector<QRect> places;
    // Collected in the order of the child list, which lets the places before and after be compared
    // one by one.
    for (QWidget* child : window->findChildren<QWidget*>()) places.push_back(child->geometry());
    window->resize(1000, 760);
    // Lets Qt finish the resize before the window is measured and drawn.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(1000, 760));
    const QImage grown = window->grab().toImage();
    EXPECT_EQ(grown.copy(0, 0, 700, 500), before);
    const QColor face = window->palette().color(QPalette::Window);
    // The strip on the right covers x 700 to 999 at full height, the one below y 500 to 759 at
    // full width. Every seventh pixel is sampled in both directions.
    for (const QRect beyond : {QRect(700, 0, 300, 760), QRect(0, 500, 1000, 260)})
        for (int y = beyond.top(); y <= beyond.bottom(); y += 7)
            for (int x = beyond.left(); x <= beyond.right(); x += 7)
                ASSERT_EQ(grown.pixelColor(x, y), face) << x << "," << y;
    // Going back must restore places and pixels exactly, so nothing may have been moved or
    // stretched for good.
    window->resize(700, 500);
    QCoreApplication::processEvents();
    std::vector<QRect> after;
    for (QWidget* child : window->findChildren<QWidget*>()) after.push_back(child->geometry());
    EXPECT_EQ(after, places);
    EXPECT_EQ(window->grab().toImage(), before);
    EXPECT_EQ(toolkit.PendingEventCount(), 0u);
}

// The ink of a picture: pixels clearly darker than the window face.
bool IsInk(const QColor& pixel, const QColor& face) {
    // With a face of lightness 240, a pixel counts as ink below 180; fainter shades such as 200 do
    // not.
    return pixel.lightness() < face.lightness() - 60;
}

TEST_F(ToolkitTest, GroupBoxIsAnEtchedRectangleWithItsCaptionSetIntoItsTopEdge) {
    CreateStartupControls(toolkit);
    const QImage shot = Window()->grab().toImage();
    const QColor face = Window()->palette().color(QPalette::Window);
    // QRect's right() and bottom() are the last pixels inside, here 639 and 189.
    const QRect box(490, 10, 150, 180);
    // The caption: ink at the left of the top edge, rising above it and reaching below it.
    int captionLeft = box.right(), captionRight = box.left(), above = 0, below = 0;
    // Scans rows 0 to 24 and columns 491 to 569, leaving out the top edge row and the left edge
    // column so that the frame's own line is not taken for text. The two limits start crossed
    // over, so if no ink is found the assertion below fails.
    for (int y = 0; y < box.top() + 15; ++y)
        for (int x = box.left() + 1; x < box.left() + 80; ++x)
            if (y != box.top() && IsInk(shot.pixelColor(x, y), face)) {
                captionLeft = std::min(captionLeft, x);
                captionRight = std::max(captionRight, x);
                (y < box.top() ? above : below) += 1;
            }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
    EXPECT_LT(captionLeft, box.left() + 16);
    ASSERT_GT(captionRight, captionLeft);
    // The rectangle: a line on all four edges (the top one right of the caption) that differs
    // from the face, in the first row and column of the box and in the last but one.
    std::vector<QPoint> edge;
    // Starts six pixels beyond the caption, where the line has resumed after the gap around the
    // text.
    for (int x = captionRight + 6; x < box.right(); ++x) edge.push_back({x, box.top()});
    // bottom() - 1 is row 188, and right() - 1 below is column 638.
    for (int x = box.left(); x < box.right(); ++x) edge.push_back({x, box.bottom() - 1});
    for (int y = box.top(); y < box.bottom(); ++y) {
        edge.push_back({box.left(), y});
        edge.push_back({box.right() - 1, y});
    }
    for (const QPoint p : edge) ASSERT_NE(shot.pixelColor(p), face) << p.x() << "," << p.y();
    // Outside and inside it the window background, except where the caption and the option
    // boxes stand.
    const QRect caption(QPoint(captionLeft - 1, 0), QPoint(captionRight + 1, box.top() + 15));
    const QRect boxes[] = {caption, Widget(91)->geometry(), Widget(92)->geometry()};
    // Three pixels in from each side, clear of the etched line.
    const QRect inside = box.adjusted(3, 3, -3, -3);
    for (int y = 0; y < 230; ++y)
        for (int x = box.left() - 10; x < box.right() + 10; ++x) {
            const QPoint p(x, y);
            const bool onBox = std::any_of(std::begin(boxes), std::end(boxes),
                                           [&](const QRect& r) { return r.contains(p); });
            // A point inside must show the face unless it is on the caption or a box: (520, 90)
            // lies on 92 and is skipped. A point outside must show it unless it is within the
            // frame extended 8 pixels upwards for the caption: (485, 50) is checked, while (491,
            // 50) is on the border and skipped.
            if (inside.contains(p) ? !onBox : !box.adjusted(0, -8, 0, 0).contains(p)) {
                ASSERT_EQ(shot.pixelColor(p), face) << x << "," << y;
            }
        }
}

// The window's icon has the pixels of the icon the desktop shows (assets/icon-48.png).
TEST(WindowIcon, GivenBeforeOrAfterOpeningTheWindowItIsTheDesktopIcon) {
    QImage desktopIcon(QStringLiteral(MELVORA_ASSETS_DIR "/icon-48.png"), "PNG");
    ASSERT_EQ(desktopIcon.size(), QSize(48, 48));
    // Both images are brought to one format, since images compare equal only when format and
    // pixels agree.
    desktopIcon = desktopIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const bool beforeOpening : {true, false}) {
        SCOPED_TRACE(beforeOpening);
        QtToolkit toolkit;
        // No window exists yet at this point, so the toolkit has to keep the icon and apply it on
        // opening.
        if (beforeOpening) toolkit.SetWindowIcon(assets::IconSize, assets::IconRgba());
        ASSERT_TRUE(toolkit.InitToolkit());
        toolkit.OpenMainWindow(0, 0, 40, 700, 500, " Melvora", 0);
        if (!beforeOpening) toolkit.SetWindowIcon(assets::IconSize, assets::IconRgba());
        const QIcon icon = toolkit.WidgetOf(0)->windowIcon();
        // Makes sure that the pixmap below is the icon's own 48 x 48 image and not one scaled from
        // another size.
        ASSERT_TRUE(icon.availableSizes().contains(QSize(48, 48)));
        EXPECT_EQ(
            icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            desktopIcon);
        toolkit.ReleaseAll();
    }
}

TEST(WindowIcon, PixelsOfAnotherSizeLeaveTheIconAsItWas) {
    const std::vector<unsigned char> icon = assets::IconRgba();
    QtToolkit toolkit;
    ASSERT_TRUE(toolkit.InitToolkit());
    toolkit.OpenMainWindow(0, 0, 40, 700, 500, " Melvora", 0);
    toolkit.SetWindowIcon(assets::IconSize, icon);
    const std::span<const unsigned char> all(icon);
    // A 48 x 48 icon takes 48 * 48 * 4 = 9216 bytes. The cases are one pixel too few, 47 with the
    // bytes for 48, 0 whose empty data fits its size, and -48 whose square gives 9216 again. The
    // last two show that comparing the length is not enough: the size must be positive too.
    for (const auto& [size, pixels] : {std::pair{48, all.first(all.size() - 4)}, std::pair{47, all},
                                       std::pair{0, all.first(0)}, std::pair{-48, all}}) {
        SCOPED_TRACE(size);
        toolkit.SetWindowIcon(size, pixels);
        EXPECT_EQ(toolkit.WidgetOf(0)->windowIcon().availableSizes(), QList{QSize(48, 48)});
    }
    toolkit.ReleaseAll();
}

TEST_F(ToolkitTest, DropDownFieldTakesTheHeightItsFontNeeds) {
    CreateStartupControls(toolkit);
    auto* list = static_cast<QComboBox*>(Widget(100));
    // Measured with the default font, before the larger one is set, as the height to beat.
    const int plainHeight = list->height();
    toolkit.SetFont(100, toolkit.LoadFontFace(2, "Times New Roman", 28));
    const QRect field = list->geometry();
    EXPECT_EQ(field.topLeft(), QPoint(20, 10));
    EXPECT_EQ(field.width(), 330);
    EXPECT_GT(field.height(), plainHeight);
    EXPECT_GE(field.height(), QFontMetrics(list->font()).height());
    EXPECT_LT(field.height(), 200);
    list->showPopup();
    const QWidget* popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // The open list must begin below the field at its new height; one pixel of overlap is allowed
    // for a shared border.
    EXPECT_GE(popup->geometry().top(), list->mapToGlobal(QPoint(0, field.height())).y() - 1);
    list->hidePopup();
}

TEST_F(ToolkitTest, OpenListShowsEveryItemWithoutAScrollBar) {
    CreateStartupControls(toolkit);
    const FontHandle display = toolkit.LoadFontFace(2, "Times New Roman", 28);
    // The second round opens the same list with larger rows, so its popup must be sized for the
    // font now in use.
    for (const FontHandle font : {FontHandle{0}, display}) {
        SCOPED_TRACE(font);
        toolkit.SetFont(100, font);
        auto* list = static_cast<QComboBox*>(Widget(100));
        list->showPopup();
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(view->window()->isVisible());
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
        ASSERT_EQ(list->count(), 4);
        // The whole rectangle of a row must fit in the viewport, so a last row cut off at the
        // bottom fails as well.
        for (int row = 0; row < list->count(); ++row)
            EXPECT_TRUE(
                view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
                << row;
        list->hidePopup();
    }
}

TEST_F(ToolkitTest, PictureControlShowsItsPictureUnscaledAtItsSize) {
    // A small 7 x 5 pattern joins the ten key pictures 110 to 119, so the size cannot simply be a
    // fixed one.
    std::vector<std::pair<int, std::vector<unsigned char>>> pictures = {
        {120, BmpFile(PatternImage(7, 5))}};
    for (int id = 110; id <= 119; ++id) {
        const auto bmp = assets::KeyPictureBmp(id);
        pictures.emplace_back(id, std::vector<unsigned char>(bmp.begin(), bmp.end()));
    }
    for (const auto& [id, bmp] : pictures) {
        SCOPED_TRACE(id);
        const QImage expected = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()));
        ASSERT_FALSE(expected.isNull());
        const PictureRef handle = toolkit.MakePictureFromBmp(id, bmp);
        ASSERT_NE(handle, 0);
        EXPECT_EQ(toolkit.PictureHandle(id), handle);
        // Asks for 10 x 10, which none of the pictures should keep: the control has to take the
        // picture's size.
        toolkit.CreatePictureControl(1, 15, 230, 10, 10, toolkit.PictureHandle(id));
        EXPECT_EQ(Widget(1)->geometry(), QRect(QPoint(15, 230), expected.size()));
        // Converting both to RGB32 leaves the colours to be compared, whatever format the file or
        // the screenshot came in.
        EXPECT_EQ(Widget(1)->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(ToolkitTest, NoPictureForUnknownIdsOrData) {
    EXPECT_EQ(toolkit.PictureHandle(111), 0);
    // The signature is right, but the data stops within the file header, so checking the first two
    // bytes is not enough to accept it.
    const unsigned char noPicture[] = {'B', 'M', 0, 1, 2, 3};
    EXPECT_EQ(toolkit.MakePictureFromBmp(111, noPicture), 0);
    EXPECT_EQ(toolkit.PictureHandle(111), 0);
    // The handle is 0 here, so there is no picture size to take over and the given 40 x 60 must
    // stay.
    toolkit.CreatePictureControl(1, 15, 230, 40, 60, toolkit.PictureHandle(111));
    EXPECT_EQ(Widget(1)->geometry(), QRect(15, 230, 40, 60));
}

}  // namespace
}  // namespace melvora::testing
