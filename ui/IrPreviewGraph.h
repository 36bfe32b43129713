#pragma once
// The response graph of the IR preview: the curve of the impulse response a
// WAV file would become, drawn over the curve of the one it would replace,
// each in its own colour, with a legend naming both.

#include "ui/FreqResponseGraph.h"

#include <array>
#include <string>
#include <vector>

namespace tolvane::ui {

class IrPreviewGraph : public FreqResponseGraph {
public:
    // The replaced IR's curve is the graph's own; the WAV's is drawn over it.
    IrPreviewGraph(const Rect& bounds, Colour wavColour, Colour currentColour);

    void SetRanges(double lowestHz, double highestHz, double dbRange, double topDb);
    // Each points at kFftSize samples; the curves follow at once.
    void SetWav(const double* samples);
    void SetCurrent(const double* samples, const std::string& legend);

    void Draw(QPainter& p) override;

    const std::vector<double>& WavCurve() const { return wav_.Curve(); }
    const std::vector<double>& CurrentCurve() const { return Curve(); }
    const std::string& CurrentLegend() const { return currentLegend_; }

private:
    void DrawLegend(QPainter& p) const;

    // Works out the WAV's curve on the same geometry; never on the canvas.
    FreqResponseGraph wav_;
    Colour wavColour_, currentColour_;
    std::string currentLegend_;
};

} // namespace tolvane::ui
