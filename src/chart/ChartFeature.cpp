#include "chart/ChartFeature.h"

#include <string>

#include "app/App.h"
#include "ui/Controls.h"
#include "ui/PanelLayout.h"

namespace melvora::chart {

void ChartFeature::Start(App& app) {
    Toolkit& tk = app.toolkit;
    const PanelRect& r = ChartButtonRect;
    tk.CreateButton(ChartButton, r.x, r.y, r.w, r.h, std::u8string(ChartButtonText));
    tk.SetFont(ChartButton, app.panelFont);
    tk.SetAccessibleName(ChartButton, "Akkordtabelle der gew\xE4hlten Familie drucken");
}

bool ChartFeature::TakeEvent(App& app, const FeatureEvent& event) {
    if (event.kind != ControlEvent || event.control != ChartButton) return false;
    printer_.Print(BuildChart(app.toolkit.GetState(BrandBox), app.chordTable));
    return true;
}

}  // namespace melvora::chart
