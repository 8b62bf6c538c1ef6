// The note labels' texts against their fills, by the WCAG contrast ratio, on keys normal and lit.
#include <cmath>
#include <cstdio>

#include <QImage>

#include "ProgramOnQt.h"
#include "ui/Controls.h"

namespace melvora::testing {
namespace {

constexpr int kNoteLabels[] = {42, 43, 73, 44, 48, 78, 46, 80, 79, 89, 52, 54,
                               74, 45, 47, 77, 58, 60, 62, 72, 63, 65, 85, 66};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb rgb) {
    return 0.2126 * Linear(qRed(rgb)) + 0.7152 * Linear(qGreen(rgb)) + 0.0722 * Linear(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class LabelContrast : public ProgramOnQt {
protected:
    // The lowest ratio of any label: the fill is the label's top-left pixel (the text is centred
    // and starts lower), the text the pixel of the label that stands out most from it.
    double LowestRatio(bool print) {
        const QImage shot = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        double lowest = 100;
        for (int id : kNoteLabels) {
            const QRect rect = Widget(id)->geometry();
            const QRgb fill = shot.pixel(rect.topLeft());
            double best = 1;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    best = std::max(best, Contrast(fill, shot.pixel(x, y)));
            if (print)
                std::printf("label %d: text against fill %06x %.2f:1\n", id, fill & 0xFFFFFF, best);
            lowest = std::min(lowest, best);
        }
        return lowest;
    }
};

TEST_F(LabelContrast, EveryLabelReadsAtLeastAtFourAndAHalfToOneNormalAndLit) {
    const double normal = LowestRatio(true);
    // YAMAHA Gm7 lights f, fis and g: white and black keys with their labels.
    toolkit.SetState(MinorBox, 1);
    toolkit.SetState(SeventhBox, 1);
    app.seventhLatch = 1;
    RunControlCycle(app, 12);
    Handle();
    ASSERT_GE(app.pictureChoices[11 - 1], 115) << "fis is lit";
    ASSERT_GE(app.pictureChoices[12 - 1], 115) << "g is lit";
    const double lit = LowestRatio(true);
    std::printf("lowest ratio: %.2f:1 normal, %.2f:1 lit\n", normal, lit);
    EXPECT_GE(normal, 4.5);
    EXPECT_GE(lit, 4.5);
}

}  // namespace
}  // namespace melvora::testing
