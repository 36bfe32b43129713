/*
 * Qt painting helpers shared by controls: styled single-line text drawing and measuring,
 * right-elision, dotted lines, rounded boxes with shadow, emboss and frame, and one frame of a
 * bitmap strip. TextFlags turns a style's alignment into Qt flags, so measuring and drawing lay
 * out text the same way.
 */
#include "toolkit/Painting.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tolvane {

namespace {

int TextFlags(const TextStyle& style) {
    // The text is never wrapped or clipped to its rect. It may spill past it, and StyledTextBounds
    // reports that spill.
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    flags |= style.align == HAlign::Near  ? Qt::AlignLeft
             : style.align == HAlign::Far ? Qt::AlignRight
                                          : Qt::AlignHCenter;
    flags |= style.valign == VAlign::Top      ? Qt::AlignTop
             : style.valign == VAlign::Bottom ? Qt::AlignBottom
                                              : Qt::AlignVCenter;
    return flags;
}

} // namespace

Rect StyledTextBounds(const QFont& font, const TextStyle& style, const std::string& text, const Rect& rect) {
    // Rotated or empty text is not measured; the given rect stands in for its bounds.
    if (text.empty() || style.angle != 0.f) return rect;
    const QRectF box =
        QFontMetricsF(font).boundingRect(ToQRectF(rect), TextFlags(style), QString::fromStdString(text));
    return Rect{float(box.left()), float(box.top()), float(box.right()), float(box.bottom())};
}

void DrawStyledText(QPainter& p, const QFont& font, const TextStyle& style, const std::string& text,
                    const Rect& rect) {
    // Fully transparent text is skipped without touching the painter.
    if (text.empty() || style.colour.a == 0) return;
    const int flags = TextFlags(style);
    p.setFont(font);
    p.setPen(ToQColor(style.colour));
    if (style.angle != 0.f) {
        // Rotation is about the rect's centre, with the text laid out in a rect centred on the
        // origin. save/restore keeps the transform from reaching later drawing.
        p.save();
        p.translate(rect.MW(), rect.MH());
        p.rotate(style.angle);
        p.drawText(QRectF(-rect.W() / 2, -rect.H() / 2, rect.W(), rect.H()), flags,
                   QString::fromStdString(text));
        p.restore();
        return;
    }
    p.drawText(ToQRectF(rect), flags, QString::fromStdString(text));
}

std::string ElideRight(const QFont& font, const std::string& text, float width) {
    // Trailing spaces are trimmed first, so they never cause an ellipsis. Text made only of spaces
    // becomes empty.
    const std::size_t end = text.find_last_not_of(' ');
    const QString trimmed =
        QString::fromStdString(end == std::string::npos ? std::string() : text.substr(0, end + 1));
    return QFontMetricsF(font).elidedText(trimmed, Qt::ElideRight, width).toStdString();
}

void DrawDottedLine(QPainter& p, Colour colour, float x1, float y1, float x2, float y2, float thickness,
                    float dash) {
    QPen pen(ToQColor(colour), thickness);
    pen.setCapStyle(Qt::FlatCap);
    // Qt measures dash patterns in pen widths.
    const qreal unit = std::max<qreal>(dash / thickness, 0.1);
    pen.setDashPattern({unit, unit});
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void DrawVectorBox(QPainter& p, const VectorStyle& style, const Rect& rect, Colour face, bool pressed) {
    // Roundness is a fraction of half the smaller side: 0.5 on a 100x40 rect gives radius 10.
    const float radius = style.roundness * std::min(rect.W(), rect.H()) / 2.f;
    QRectF r = ToQRectF(rect);
    if (style.drawShadows && !pressed && style.shadowOffset > 0.f && style.Get(kShadow).a > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(style.Get(kShadow)));
        p.drawRoundedRect(r.translated(style.shadowOffset, style.shadowOffset), radius, radius);
    }
    // A pressed box draws no shadow and shifts by half the shadow offset, so it appears pushed in.
    if (pressed && style.drawShadows) r.translate(style.shadowOffset / 2, style.shadowOffset / 2);
    p.setPen(Qt::NoPen);
    if (style.emboss && face.a > 0) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        const QColor c = ToQColor(face);
        // An unpressed face is lighter at the top and darker at the bottom; pressed reverses that,
        // more faintly.
        g.setColorAt(0, pressed ? c.darker(115) : c.lighter(125));
        g.setColorAt(1, pressed ? c.lighter(105) : c.darker(125));
        p.setBrush(g);
    } else {
        p.setBrush(ToQColor(face));
    }
    p.drawRoundedRect(r, radius, radius);
    if (style.drawFrame && style.frameThickness > 0.f && style.Get(kFrame).a > 0) {
        // The stroke is inset by half its thickness so it stays inside the face. The radius
        // shrinks by the same amount, but not below zero.
        const qreal h = style.frameThickness / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ToQColor(style.Get(kFrame)), style.frameThickness));
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max<qreal>(radius - h, 0),
                          std::max<qreal>(radius - h, 0));
    }
}

} // namespace tolvane

#include "toolkit/Bitmap.h"

namespace tolvane {

void DrawBitmapFrame(QPainter& p, const Bitmap& bitmap, const Rect& dest, int frame) {
    if (!bitmap.IsValid()) return;
    // Out-of-range frame numbers are clamped to the first or last frame.
    frame = std::clamp(frame, 0, bitmap.N() - 1);
    const qreal rs = bitmap.ResourceScale();
    // The source rect is in pixmap pixels: frame 2 of 48-unit horizontal frames at resource scale
    // 2 starts at x = 192 and is 96 wide.
    const qreal fw = bitmap.FW() * rs, fh = bitmap.FH() * rs;
    const QRectF source =
        bitmap.FramesAreHorizontal() ? QRectF(frame * fw, 0, fw, fh) : QRectF(0, frame * fh, fw, fh);
    p.drawPixmap(ToQRectF(dest), bitmap.Pixmap(), source);
}

} // namespace tolvane
