/*
 * Puts the chart button on the panel and, when it is clicked, builds the chart of the current
 * family and passes it to the printer.
 */
#include "chart/ChartFeature.h"

#include <string>

#include "ui/Controls.h"
#include "ui/PanelLayout.h"

namespace melvora::chart {

void ChartFeature::Start(FeatureHost& host) {
    Toolkit& tk = host.Panel();
    const PanelRect& r = ChartButtonRect;
    tk.CreateButton(ChartButton, r.x, r.y, r.w, r.h, std::u8string(ChartButtonText));
    tk.SetFont(ChartButton, host.PanelFont());
    tk.SetAccessibleName(ChartButton, "Akkordtabelle der gew\xE4hlten Familie drucken");
}

bool ChartFeature::TakeEvent(FeatureHost& host, const FeatureEvent& event) {
    // False leaves the event to the features after this one.
    if (event.kind != ControlEvent || event.control != ChartButton) return false;
    printer_.Print(BuildChart(host.Family(), host.Chords()));
    return true;
}

}  // namespace melvora::chart
