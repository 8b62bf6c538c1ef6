#pragma once

#include "app/Feature.h"
#include "chart/ChartPrinter.h"

namespace melvora::chart {

// The panel's "Tabelle…" button: prints the chart of the family chosen in the brand box.
class ChartFeature final : public Feature {
public:
    explicit ChartFeature(ChartPrinter& printer) : printer_(printer) {}

    void Start(FeatureHost& host) override;
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override;
    void ChordChosen(FeatureHost&, ChordView, ChordOrigin) override {}
    void ShutDown(FeatureHost&) override {}

private:
    ChartPrinter& printer_;
};

}  // namespace melvora::chart
