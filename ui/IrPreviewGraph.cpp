/*
 * IrPreviewGraph draws two impulse-response curves on one grid. Its own FreqResponseGraph base
 * holds the replaced IR's curve. A second FreqResponseGraph, wav_, is never on the canvas: it only
 * works out the WAV's curve on the same bounds and ranges. Draw strokes those segments over the
 * base drawing and adds a two-row legend.
 */
#include "ui/IrPreviewGraph.h"

#include "toolkit/Canvas.h"
#include "toolkit/Painting.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>

namespace tolvane::ui {

namespace {

constexpr float kLegendText = 18.f;
// Below the frequency labels, clear of the level labels on the right.
constexpr float kLegendLeft = 14.f, kLegendTop = 30.f, kLegendRow = 24.f, kSwatch = 30.f;
constexpr const char* kWavLegend = "WAV FILE";
const Colour kLegendBackground{200, 20, 20, 20};

} // namespace

IrPreviewGraph::IrPreviewGraph(const Rect& bounds, Colour wavColour, Colour currentColour)
    : FreqResponseGraph(bounds, currentColour), wav_(bounds, wavColour), wavColour_(wavColour),
      currentColour_(currentColour) {}

void IrPreviewGraph::SetRanges(double lowestHz, double highestHz, double dbRange, double topDb) {
    SetRange(lowestHz, highestHz, dbRange, topDb);
    // Both graphs need the same ranges, or the two curves would not line up on the grid.
    wav_.SetRange(lowestHz, highestHz, dbRange, topDb);
}

void IrPreviewGraph::SetWav(const double* samples) {
    wav_.SetImpulseResponse(samples);
    // wav_ is never drawn itself, so this control is marked dirty to show the new curve.
    MarkDirty(false);
}

void IrPreviewGraph::SetCurrent(const double* samples, const std::string& legend) {
    currentLegend_ = legend;
    SetImpulseResponse(samples);
}

void IrPreviewGraph::Draw(QPainter& p) {
    // The grid and the replaced IR's curve, then the WAV's over them.
    FreqResponseGraph::Draw(p);
    const Rect r = GetRect();
    std::vector<QLineF> lines;
    for (const auto& s : wav_.CurveSegments())
        lines.emplace_back(s[0], s[1], s[2], s[3]);
    p.save();
    // The clip keeps the 3 px line out of the graph's top 22 px and lets it overrun the other
    // edges by 2 px. IntersectClip keeps any clip already set.
    p.setClipRect(QRectF(r.L - 2.f, r.T + 22.f, r.W() + 4.f, r.H() - 20.f), Qt::IntersectClip);
    p.setPen(QPen(ToQColor(wavColour_), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLines(lines.data(), int(lines.size()));
    p.restore();
    DrawLegend(p);
}

void IrPreviewGraph::DrawLegend(QPainter& p) const {
    const Rect r = GetRect();
    const TextStyle style{kLegendText, colours::kLightGrey, "", HAlign::Near, VAlign::Middle};
    const QFont font = GetCanvas()->FontFor(style);
    const std::string rows[2] = {kWavLegend, currentLegend_};
    const Colour swatches[2] = {wavColour_, currentColour_};
    const float left = r.L + kLegendLeft, top = r.T + kLegendTop;
    float width = 0.f;
    for (const std::string& text : rows)
        width = std::max(width, StyledTextBounds(font, style, text, Rect(0, 0, 1000, kLegendRow)).W());
    // The background is the 30 px swatch, an 8 px gap, the text and 10 px to spare, and two 24 px
    // rows plus 4 px above and below.
    p.fillRect(QRectF(left - 6.f, top - 4.f, kSwatch + 18.f + width, 2 * kLegendRow + 8.f),
               ToQColor(kLegendBackground));
    for (int i = 0; i < 2; ++i) {
        const float y = top + kLegendRow * static_cast<float>(i);
        p.setPen(QPen(ToQColor(swatches[i]), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QLineF(left, y + kLegendRow / 2.f, left + kSwatch, y + kLegendRow / 2.f));
        DrawStyledText(p, font, style, rows[i], Rect(left + kSwatch + 8.f, y, r.R, y + kLegendRow));
    }
}

} // namespace tolvane::ui
