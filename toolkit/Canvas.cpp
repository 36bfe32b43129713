/*
 * Holds the controls, draws them and routes Qt input to them in canvas units, which are widget
 * pixels divided by the draw scale. Changes reach it through Invalidate and ControlChanged, which
 * collect a dirty region and start a frame timer. OnFrame steps animations and hands that region
 * to Qt. paintEvent then draws a cached image of the controls that draw statically and sit clear
 * of live ones, with the live controls and the overlays painted on top. A press, double-click or
 * wheel notch opens an edit gesture on the delegate, which is closed on release or after the
 * notch.
 */
#include "toolkit/Canvas.h"

#include "core/Param.h"
#include "toolkit/OverlayControls.h"
#include "toolkit/QtPlatform.h"
#include "toolkit/TextEntryControl.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// Press and release pass e->button() | e->buttons(), so the button that changed is set even on
// release, when Qt no longer lists it as held.
MouseModifiers ModFrom(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    MouseModifiers mod;
    mod.L = buttons & Qt::LeftButton;
    mod.R = buttons & Qt::RightButton;
    mod.S = keys & Qt::ShiftModifier;
    mod.C = keys & Qt::ControlModifier;
    mod.A = keys & Qt::AltModifier;
    return mod;
}

// Within this time of its last change, a layer control that changes its looks
// again is taken for a moving one and drawn live from then on: read-outs and
// names that follow a knob stop the layer from being redrawn at every step.
constexpr double kLayerSettleMs = 1000.0;

// Live controls overlapping a layer control by less than this (canvas units),
// such as antialiased edges, keep it out of the layer too.
constexpr float kLayerOverlapMargin = 2.f;

const QElapsedTimer& ProcessClock() {
    // One timer, started on first use and shared by every canvas; the initialisation of a
    // function-local static runs once even across threads.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

} // namespace

Canvas::Canvas(IControlDelegate* delegate, int width, int height, int fps, QWidget* parent)
    : QWidget(parent), delegate_(delegate), width_(width), height_(height),
      qtPlatform_(std::make_unique<QtPlatform>(this)), platform_(qtPlatform_.get()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus); // clicking the canvas ends a text edit
    setFixedSize(width_, height_);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    // A zero or negative fps counts as 1; 60 fps gives 1000 / 60 = 16 ms, and above 1000 fps the
    // interval stays at 1 ms.
    frameIntervalMs_ = std::max(1, 1000 / std::max(1, fps));
    frameTimer_.setInterval(frameIntervalMs_);
    connect(&frameTimer_, &QTimer::timeout, this, &Canvas::OnFrame);
}

Canvas::~Canvas() = default;

// ---- 1. Canvas and scale ----------------------------------------------------

void Canvas::SetCanvasScale(int width, int height, float scale) {
    uiThread_.Check("Canvas::SetCanvasScale");
    if (scale <= 0.f) return;
    width_ = width;
    height_ = height;
    scale_ = scale;
    // The widget's pixel size is the canvas size times the scale, rounded: 800 × 600 at 1.5
    // becomes 1200 × 900.
    setFixedSize(int(std::lround(width_ * scale_)), int(std::lround(height_ * scale_)));
    // Bitmaps are re-fetched for the pixel scale, which is the draw scale times the device pixel
    // ratio.
    resources_.Rescale(scale_ * pixelRatio_);
    fontCache_.clear();
    layerValid_ = false;
    for (auto& c : controls_)
        c->OnRescale();
    if (resizer_) resizer_->PlaceInCorner(Rect(0, 0, float(width_), float(height_)));
    // An open popup menu is closed rather than moved to the new scale.
    if (popup_ && popup_->IsOpen()) popup_->Close();
    if (textEntry_) textEntry_->Reposition();
    Invalidate(Rect(0, 0, float(width_), float(height_)));
    emit ScaleChanged(scale_);
}

void Canvas::SetPixelRatio(float ratio) {
    // paintEvent calls this on every paint, so an unchanged ratio must return at once and leave
    // the layer alone.
    if (ratio <= 0.f || ratio == pixelRatio_) return;
    pixelRatio_ = ratio;
    resources_.Rescale(scale_ * pixelRatio_);
    layerValid_ = false;
    Invalidate(Rect(0, 0, float(width_), float(height_)));
}

// ---- 2. Resources -----------------------------------------------------------

void Canvas::SetResourceRoots(const QString& imageRoot, const QString& fontRoot) {
    resources_.SetImageRoot(imageRoot);
    resources_.SetFontRoot(fontRoot);
}

Bitmap Canvas::LoadBitmap(const std::string& name, int frames, bool framesHorizontal) {
    return resources_.LoadBitmap(name, frames, framesHorizontal, scale_ * pixelRatio_);
}

// Only the name is used; the other two arguments are ignored.
SvgImage Canvas::LoadSvg(const std::string& name, const char*, float) {
    return resources_.LoadSvg(name);
}

bool Canvas::RegisterFont(const std::string& fontId, const std::string& fileName) {
    // Each step that fails returns false and leaves the font mapping unchanged; on success, fontId
    // names the first family the file declares.
    const QString path = resources_.FindFont(fileName);
    if (path.isEmpty()) return false;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) return false;
    fontFamilies_[fontId] = families.front();
    // Cached fonts were built with the old family mapping, so FontFor must rebuild them.
    fontCache_.clear();
    ++fontsGeneration_;
    return true;
}

QFont Canvas::FontFor(const TextStyle& style) const {
    // A font is cached under id, whole pixel size and stretch: size 12.6 with stretch 100 gives px
    // 13 and key "<id>/13/100".
    const std::string& id = style.fontId.empty() ? std::string(kDefaultFontId) : style.fontId;
    const int px = std::max(1, int(std::lround(style.size)));
    const std::string key = id + '/' + std::to_string(px) + '/' + std::to_string(style.stretch);
    if (const auto it = fontCache_.find(key); it != fontCache_.end()) return it->second;
    QFont font;
    auto family = fontFamilies_.find(id);
    // An id that was never registered falls back to the default id's family; if that is missing
    // too, Qt's own default family stays.
    if (family == fontFamilies_.end()) family = fontFamilies_.find(kDefaultFontId);
    if (family != fontFamilies_.end()) font.setFamily(family->second);
    font.setPixelSize(px);
    if (style.stretch != 100) font.setStretch(std::clamp(style.stretch, 1, 4000));
    // Text is drawn through the canvas transform; hinting at the logical size
    // would distort it at other scales.
    font.setHintingPreference(QFont::PreferNoHinting);
    fontCache_.emplace(key, font);
    return font;
}

// ---- 3. Controls, tags and groups ---------------------------------------------

void Canvas::AddControlImpl(std::unique_ptr<Control> control, ControlTag tag, const ControlGroup& group) {
    uiThread_.Check("Canvas::AddControl");
    Control* raw = control.get();
    // indexOf_ and moving_ follow controls_ index for index, and the other per-control vectors are
    // indexed the same way.
    indexOf_.emplace(raw, controls_.size());
    controls_.push_back(std::move(control));
    moving_.push_back(0);
    layerValid_ = false;
    raw->Attach(this, tag, group);
    // try_emplace keeps the first control added under a tag, so ControlByTag returns that one even
    // if a later control uses the same tag.
    if (tag != kNoTag) byTag_.try_emplace(tag, raw);
    Invalidate(raw->DrawBounds());
}

Control* Canvas::GetControl(int index) const {
    // An index out of range gives null, so callers can loop to NControls() or probe past it.
    return index >= 0 && index < NControls() ? controls_[index].get() : nullptr;
}

Control* Canvas::ControlByTag(ControlTag tag) const {
    const auto it = byTag_.find(tag);
    return it == byTag_.end() ? nullptr : it->second;
}

void Canvas::ForEachControl(const std::function<void(Control&)>& f) const {
    for (const auto& c : controls_)
        f(*c);
}

void Canvas::ForEachInGroup(const std::string& group, const std::function<void(Control&)>& f) const {
    for (const auto& c : controls_) {
        if (c->GetGroup() == group) f(*c);
    }
}

void Canvas::ShowGroup(const std::string& g) {
    uiThread_.Check("Canvas::ShowGroup");
    ForEachInGroup(g, [](Control& c) { c.SetHidden(false); });
}
void Canvas::HideGroup(const std::string& g) {
    uiThread_.Check("Canvas::HideGroup");
    ForEachInGroup(g, [](Control& c) { c.SetHidden(true); });
}
void Canvas::EnableGroup(const std::string& g) {
    uiThread_.Check("Canvas::EnableGroup");
    ForEachInGroup(g, [](Control& c) { c.SetDisabled(false); });
}
void Canvas::DisableGroup(const std::string& g) {
    uiThread_.Check("Canvas::DisableGroup");
    ForEachInGroup(g, [](Control& c) { c.SetDisabled(true); });
}

void Canvas::SetParamNormalisedFromDelegate(int paramIdx, double normalised) {
    uiThread_.Check("Canvas::SetParamNormalisedFromDelegate");
    // Every value slot of every control bound to the parameter is updated, so two controls showing
    // one parameter stay in step.
    if (paramIdx < 0) return;
    for (const auto& c : controls_) {
        for (int v = 0; v < c->NVals(); ++v) {
            if (c->GetParamIdx(v) == paramIdx) c->SetValueFromDelegate(normalised, v);
        }
    }
}

// ---- 4. Overlays and prompts ----------------------------------------------------

void Canvas::AttachCornerResizer(float size, Colour colour, Colour hoverColour, Colour dragColour) {
    // The overlays are kept outside controls_: PaintOverlays draws them and OverlayAt finds them,
    // and ControlChanged leaves them out of the layer logic.
    resizer_ = std::make_unique<CornerResizerControl>(Rect(0, 0, float(width_), float(height_)), size, colour,
                                                      hoverColour, dragColour);
    resizer_->Attach(this, kNoTag, "");
}

void Canvas::AttachTextEntryControl() {
    // Each overlay is made once; later calls leave the existing one in place.
    if (!textEntry_) textEntry_ = std::make_unique<TextEntryControl>(*this);
}

void Canvas::AttachPopupMenuControl() {
    if (popup_) return;
    popup_ = std::make_unique<PopupMenuControl>(Rect(0, 0, float(width_), float(height_)));
    popup_->Attach(this, kNoTag, "");
}

void Canvas::AttachBubbleControl() {
    if (bubble_) return;
    bubble_ = std::make_unique<BubbleControl>();
    bubble_->Attach(this, kNoTag, "");
}

void Canvas::BeginTextEdit(Control& control, const TextStyle& style, const Rect& rect,
                           const std::string& initial, int valIdx, int maxChars) {
    uiThread_.Check("Canvas::BeginTextEdit");
    AttachTextEntryControl();
    textEntry_->Begin(control, style, rect, initial, valIdx, maxChars);
}

namespace {
constexpr float kPromptWidth = 120.f;
constexpr float kPromptHeight = 44.f;
} // namespace

void Canvas::PromptValue(Control& control, int valIdx) {
    uiThread_.Check("Canvas::PromptValue");
    const Param* param = control.GetParam(valIdx);
    if (!param) return;
    // The current value in the parameter's own units, as the prompt shows and reads it.
    const double current = param->ValueFromNormal(control.GetValue(valIdx));
    if (param->NDisplayTexts() == 0) {
        // A small box in the middle of the control, so a knob's face and
        // scale stay in sight while the number is typed.
        const Rect r = control.GetRect();
        // The box is the control's size capped at 120 × 44; a 44-high box gets a font of 44 × 0.7
        // = 30.8, capped to 28, and a 15-high one gets 10.5, raised to 14.
        const float w = std::min(r.W(), kPromptWidth), h = std::min(r.H(), kPromptHeight);
        const Rect box{r.MW() - w / 2, r.MH() - h / 2, r.MW() + w / 2, r.MH() + h / 2};
        TextStyle style;
        style.size = std::max(14.f, std::min(h * 0.7f, 28.f));
        const auto& format = control.GetValueFormat();
        BeginTextEdit(control, style, box,
                      format.write ? format.write(current) : param->GetDisplay(current, false), valIdx);
        return;
    }
    AttachPopupMenuControl();
    std::vector<PopupMenuItem> items;
    std::vector<double> values;
    for (int i = 0; i < param->NDisplayTexts(); ++i) {
        double value = 0.0;
        const char* text = param->DisplayTextAt(i, &value);
        // An entry is ticked only when its value equals the current one exactly.
        items.push_back({text ? text : "", value == current});
        values.push_back(value);
    }
    Control* target = &control;
    // The callback gets a copy of the values and looks up the parameter again when an entry is
    // chosen, doing nothing if the control no longer has one.
    popup_->Open(std::move(items), control.GetRect(), [target, values, valIdx](int chosen) {
        const Param* p = target->GetParam(valIdx);
        if (!p) return;
        target->SetValue(p->NormalFromValue(values[chosen]), valIdx);
        target->MarkDirty(true);
    });
}

// ---- 5. Questions to the user -------------------------------------------------

void Canvas::SetPlatform(IPlatform* platform) {
    // Null restores the built-in Qt platform.
    platform_ = platform ? platform : qtPlatform_.get();
}

AskResult Canvas::AskUser(const std::string& text, const std::string& caption, AskButtons buttons,
                          const std::function<void(AskResult)>& result) {
    uiThread_.Check("Canvas::AskUser");
    // The question is asked synchronously; the answer is passed to the callback and also returned.
    const AskResult answer = platform_->AskUser(text, caption, buttons);
    if (result) result(answer);
    return answer;
}

std::string Canvas::AskForFile(FileAction action, const std::string& extension, const std::string& directory,
                               const std::string& proposedName,
                               const std::function<void(const std::string&)>& result) {
    uiThread_.Check("Canvas::AskForFile");
    const std::string path = platform_->AskForFile(action, extension, directory, proposedName);
    if (result) result(path);
    return path;
}

void Canvas::OpenUrl(const std::string& url) {
    uiThread_.Check("Canvas::OpenUrl");
    // Offline, nothing happens; if the page fails to open, the user is shown the address instead.
    if (!platform_->IsOnline()) return;
    if (!platform_->OpenUrl(url))
        AskUser("The web page could not be opened. Its address is:\n" + url, "Tolvane", AskButtons::Ok);
}

// ---- 6. Frames, animation and painting -----------------------------------------

double Canvas::NowMs() const {
    // An injected clock_, when set, replaces the process clock.
    return clock_ ? clock_() : double(ProcessClock().nsecsElapsed()) / 1e6;
}

// At scale 2 the canvas rect (10, 10)–(20, 20) becomes a 40-pixel square at (20, 20), widened to a
// 44-pixel square at (18, 18).
QRect Canvas::ToWidget(const Rect& r) const {
    // Two pixels of margin cover antialiased edges.
    return QRectF(r.L * scale_, r.T * scale_, r.W() * scale_, r.H() * scale_)
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

void Canvas::Invalidate(const Rect& canvasRect) {
    uiThread_.Check("Canvas::Invalidate");
    const QRect r = ToWidget(canvasRect).intersected(QRect(0, 0, width(), height()));
    // A rect that falls wholly off the widget, or has no size, schedules no frame.
    if (r.isEmpty()) return;
    pending_ += r;
    ScheduleFrame();
}

void Canvas::ScheduleFrame() {
    if (frameTimer_.isActive()) return;
    // After a quiet spell the first frame comes at once, so a change reaches
    // the screen without waiting a period; frames never come closer than one.
    const double since = NowMs() - lastFrameMs_;
    // With a 16 ms interval, a change 5 ms after the last frame waits 11 ms, and one 20 ms after
    // it is drawn at once.
    frameTimer_.start(since >= frameIntervalMs_ ? 0 : int(std::ceil(frameIntervalMs_ - since)));
}

void Canvas::ControlChanged(Control& c, bool looks) {
    Invalidate(c.DrawBounds()); // checks the thread
    const auto it = indexOf_.find(&c);
    // Controls added since the layer was last built have an index past inLayer_ and are left for
    // the next rebuild.
    if (it == indexOf_.end() || it->second >= inLayer_.size()) return; // an overlay, or no layer yet
    const std::size_t i = it->second;
    if (inLayer_[i]) {
        // A hidden layer control is not in the picture; its new looks count when it is shown.
        if (looks && c.IsHidden()) return;
        layerValid_ = false;
        if (!looks) return;
        const double now = NowMs();
        if (lastLooksChange_.size() < controls_.size())
            lastLooksChange_.resize(controls_.size(), -kLayerSettleMs);
        // A second change of looks within a second marks the control moving, and the next rebuild
        // leaves it out of the layer.
        if (now - lastLooksChange_[i] < kLayerSettleMs) moving_[i] = 1;
        lastLooksChange_[i] = now;
        return;
    }
    // A live control that now reaches beyond where it was may cover a layer control.
    const Rect now = c.DrawBounds(), was = drawnAt_[i];
    if (now.L < was.L || now.T < was.T || now.R > was.R || now.B > was.B) layerValid_ = false;
}

void Canvas::AnimationStarted(Control* control) {
    uiThread_.Check("Canvas::AnimationStarted");
    // The control's Animate is called on each frame for as long as it reports it is animating.
    animating_.insert(control);
    ScheduleFrame();
}

void Canvas::OnFrame() {
    uiThread_.Check("Canvas::OnFrame");
    const double now = NowMs();
    lastFrameMs_ = now;
    // Copy: an animation's end may start another one.
    const std::set<Control*> running = std::move(animating_);
    animating_.clear();
    for (Control* c : running) {
        c->Animate(now);
        // Only controls that are still animating go back into the set, alongside any that were
        // started during Animate.
        if (c->IsAnimating()) animating_.insert(c);
    }
    if (!pending_.isEmpty()) {
        // update only queues a repaint of the collected region; Qt calls paintEvent later.
        update(pending_);
        pending_ = QRegion();
        for (auto& c : controls_)
            c->ClearDirty();
    }
    // With no animation left the timer stops, and the next change starts it again through
    // ScheduleFrame.
    if (animating_.empty()) {
        frameTimer_.stop();
    } else if (frameTimer_.interval() != frameIntervalMs_) {
        // A timer started with a shorter first delay is set back to the regular interval while
        // animations run.
        frameTimer_.start(frameIntervalMs_);
    }
}

namespace {
constexpr auto kRenderHints =
    QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;
} // namespace

void Canvas::PaintControl(QPainter& p, Control& c, const Rect& clip) const {
    if (c.IsHidden() || !c.DrawBounds().Intersects(clip)) return;
    p.save();
    // A disabled control is drawn at a quarter of its opacity; save and restore keep Draw's own
    // painter changes from reaching other controls.
    if (c.IsDisabled()) p.setOpacity(0.25);
    c.Draw(p);
    p.restore();
}

void Canvas::PaintOverlays(QPainter& p, const Rect& clip) const {
    // The overlays are drawn in this order, so the resizer comes out on top.
    if (bubble_) PaintControl(p, *bubble_, clip);
    if (popup_) PaintControl(p, *popup_, clip);
    if (resizer_) PaintControl(p, *resizer_, clip);
}

// Draws everything directly on black, without the layer.
void Canvas::PaintCanvas(QPainter& p, const Rect& clip) {
    p.setRenderHints(kRenderHints);
    p.fillRect(QRectF(clip.L, clip.T, clip.W(), clip.H()), Qt::black);
    for (auto& c : controls_)
        PaintControl(p, *c, clip);
    PaintOverlays(p, clip);
}

void Canvas::EnsureLayer(float pixelRatio) {
    // The layer is rebuilt when it has been marked invalid, or when it was drawn at another scale
    // or pixel ratio.
    if (layerValid_ && layerScale_ == scale_ && layerRatio_ == pixelRatio) return;
    const std::size_t n = controls_.size();
    inLayer_.assign(n, 0);
    drawnAt_.resize(n);
    // Hidden live controls count too: they may be shown without the layer
    // being redrawn.
    std::vector<Rect> live;
    for (std::size_t i = 0; i < n; ++i) {
        const Rect bounds = controls_[i]->DrawBounds();
        drawnAt_[i] = bounds;
        // In drawing order, a control joins the layer only if it draws statically, is not moving,
        // and its bounds padded by 2 units touch no earlier live control. A live control painted
        // later covers the layer anyway, so only static controls above live ones must stay out.
        bool static_ = controls_[i]->DrawsStatically() && !moving_[i];
        const Rect reach = bounds.Padded(kLayerOverlapMargin);
        for (std::size_t k = 0; static_ && k < live.size(); ++k)
            static_ = !live[k].Intersects(reach);
        if (static_) {
            inLayer_[i] = 1;
        } else {
            live.push_back(bounds);
        }
    }
    // The layer is sized in device pixels: 800 × 600 at scale 1.5 and ratio 2 is 2400 × 1800, and
    // the image is reallocated only when that size changes.
    const QSize size(int(std::lround(width_ * scale_ * pixelRatio)),
                     int(std::lround(height_ * scale_ * pixelRatio)));
    // The layer is opaque (it starts black), and an opaque picture is copied
    // onto a window's backing store or an image line by line, where one with
    // an alpha channel is blended pixel by pixel.
    if (layer_.size() != size) layer_ = QImage(size, QImage::Format_RGB32);
    layer_.setDevicePixelRatio(pixelRatio);
    {
        const Rect all(0, 0, float(width_), float(height_));
        QPainter p(&layer_);
        p.scale(scale_, scale_);
        p.setRenderHints(kRenderHints);
        p.fillRect(QRectF(0, 0, width_, height_), Qt::black);
        for (std::size_t i = 0; i < n; ++i)
            if (inLayer_[i]) PaintControl(p, *controls_[i], all);
    }
    layerScale_ = scale_;
    layerRatio_ = pixelRatio;
    layerValid_ = true;
}

void Canvas::PaintLayered(QPainter& p, const Rect& clip) {
    p.save();
    p.resetTransform();
    // Source composition replaces the target's pixels with the opaque layer instead of blending
    // it, and the reset transform maps the layer one to one onto device pixels.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), layer_);
    p.restore();
    p.setRenderHints(kRenderHints);
    // Live controls are painted over the layer in their drawing order, limited to the clip.
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (!inLayer_[i]) PaintControl(p, *controls_[i], clip);
    PaintOverlays(p, clip);
}

int Canvas::LayerControlCount() const {
    return int(std::count(inLayer_.begin(), inLayer_.end(), 1));
}

QImage Canvas::RenderToImage(float pixelRatio) {
    // A ratio of zero or less counts as 1. Bitmaps are fetched for that ratio while rendering,
    // then fetched again for the window's own ratio. A layer built at a ratio other than the
    // window's is rebuilt at the next paint.
    pixelRatio = pixelRatio > 0.f ? pixelRatio : 1.f;
    QImage image(int(std::lround(width_ * scale_ * pixelRatio)),
                 int(std::lround(height_ * scale_ * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    resources_.Rescale(scale_ * pixelRatio);
    EnsureLayer(pixelRatio);
    {
        QPainter p(&image);
        p.scale(scale_, scale_);
        PaintLayered(p, Rect(0, 0, float(width_), float(height_)));
    }
    resources_.Rescale(scale_ * pixelRatio_);
    return image;
}

void Canvas::paintEvent(QPaintEvent* event) {
    // The window may have moved to a screen of another ratio.
    SetPixelRatio(float(devicePixelRatioF()));
    EnsureLayer(pixelRatio_);
    QPainter p(this);
    p.setClipRegion(event->region());
    p.scale(scale_, scale_);
    const QRect r = event->rect();
    // QRect's right and bottom edges are inclusive, hence the +1: widget pixels 0..99 at scale 2
    // become canvas units 0 to 50.
    PaintLayered(
        p, Rect(r.left() / scale_, r.top() / scale_, (r.right() + 1) / scale_, (r.bottom() + 1) / scale_));
}

// ---- 7. Mouse input at canvas coordinates -------------------------------------

Control* Canvas::OverlayAt(float x, float y) const {
    // An open popup takes every mouse event, wherever it lands; the resizer takes only the ones
    // that hit it while it is shown.
    if (popup_ && popup_->IsOpen()) return popup_.get();
    if (resizer_ && !resizer_->IsHidden() && resizer_->IsHit(x, y)) return resizer_.get();
    return nullptr;
}

Control* Canvas::ControlAt(float x, float y) const {
    if (Control* overlay = OverlayAt(x, y)) return overlay;
    // The search runs from the last-added control back, so the topmost one in painting order is
    // hit first.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control& c = **it;
        if (!c.IsHidden() && !c.GetIgnoreMouse() && !c.IsDisabled() && c.IsHit(x, y)) return &c;
    }
    return nullptr;
}

void Canvas::BeginGesture(GestureKind kind, Control* c) {
    // Any gesture still open is closed first; without a delegate, no gesture is opened.
    EndGesture();
    if (!delegate_) return;
    delegate_->BeginEditGesture(kind, c, NowMs());
    gestureOpen_ = true;
}

void Canvas::EndGesture() {
    if (!gestureOpen_) return;
    gestureOpen_ = false;
    if (delegate_) delegate_->EndEditGesture();
}

void Canvas::OnMouseDown(float x, float y, const MouseModifiers& mod) {
    lastX_ = x;
    lastY_ = y;
    Control* c = ControlAt(x, y);
    captured_ = c;
    focus_ = c;
    if (!c) return;
    // Everything the press changes until the release is one edit to undo.
    BeginGesture(GestureKind::Press, c);
    // A right-click on a control that prompts opens the prompt and captures nothing, so the
    // release reaches no control but still closes the gesture.
    if (mod.R && c->PromptsOnRightClick() && c->GetParamIdx() >= 0) {
        captured_ = nullptr;
        PromptValue(*c);
        return;
    }
    c->OnMouseDown(x, y, mod);
}

void Canvas::OnMouseUp(float x, float y, const MouseModifiers& mod) {
    Control* c = captured_;
    captured_ = nullptr;
    // The cursor comes back on every release, whichever control hid it.
    HideMouseCursor(false);
    if (c) c->OnMouseUp(x, y, mod);
    EndGesture();
}

void Canvas::OnMouseDrag(float x, float y, float dX, float dY, const MouseModifiers& mod) {
    if (captured_) captured_->OnMouseDrag(x, y, dX, dY, mod);
}

void Canvas::OnMouseMove(float x, float y, const MouseModifiers& mod) {
    // Hover tracking is off unless enabled; the control under the mouse gets OnMouseOut when the
    // mouse moves to another control or to none.
    if (!mouseOverEnabled_) return;
    Control* c = ControlAt(x, y);
    if (c != over_) {
        if (over_) over_->OnMouseOut();
        over_ = c;
    }
    if (c) c->OnMouseOver(x, y, mod);
}

void Canvas::OnMouseDblClick(float x, float y, const MouseModifiers& mod) {
    Control* c = ControlAt(x, y);
    // The double-clicked control is captured, so the release that follows reaches it.
    captured_ = c;
    if (!c) return;
    BeginGesture(GestureKind::Press, c);
    c->OnMouseDblClick(x, y, mod);
}

void Canvas::OnMouseWheel(float x, float y, const MouseModifiers& mod, float d) {
    Control* c = ControlAt(x, y);
    if (!c) return;
    // Notches on one control in quick succession make one edit to undo.
    BeginGesture(GestureKind::Wheel, c);
    // Each notch opens and closes its own gesture around the control's handling.
    c->OnMouseWheel(x, y, mod, d);
    EndGesture();
}

void Canvas::OnMouseOut() {
    if (over_) over_->OnMouseOut();
    over_ = nullptr;
}

void Canvas::HideMouseCursor(bool hide) {
    if (hide) {
        setCursor(Qt::BlankCursor);
    } else {
        unsetCursor();
    }
}

// ---- 8. Qt events ---------------------------------------------------------------

bool Canvas::OnKeyDown(const std::string& text, const MouseModifiers& mod) {
    return keyHandler_ && keyHandler_(text, mod);
}

void Canvas::keyPressEvent(QKeyEvent* e) {
    // An unhandled key is ignored, so Qt passes it on to the parent widget.
    if (!OnKeyDown(e->text().toStdString(), ModFrom(Qt::NoButton, e->modifiers()))) e->ignore();
}

void Canvas::mousePressEvent(QMouseEvent* e) {
    // Dividing the widget position by the scale gives canvas units.
    const QPointF p = e->position() / scale_;
    OnMouseDown(float(p.x()), float(p.y()), ModFrom(e->button() | e->buttons(), e->modifiers()));
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF p = e->position() / scale_;
    OnMouseUp(float(p.x()), float(p.y()), ModFrom(e->button() | e->buttons(), e->modifiers()));
}

void Canvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position() / scale_;
    const float x = float(p.x()), y = float(p.y());
    const MouseModifiers mod = ModFrom(e->buttons(), e->modifiers());
    // With any button held, a move is a drag whose delta runs from the last press, double-click or
    // drag point.
    if (e->buttons() != Qt::NoButton) {
        const float dX = x - lastX_, dY = y - lastY_;
        lastX_ = x;
        lastY_ = y;
        OnMouseDrag(x, y, dX, dY, mod);
    } else {
        OnMouseMove(x, y, mod);
    }
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPointF p = e->position() / scale_;
    lastX_ = float(p.x());
    lastY_ = float(p.y());
    OnMouseDblClick(lastX_, lastY_, ModFrom(e->button() | e->buttons(), e->modifiers()));
}

void Canvas::wheelEvent(QWheelEvent* e) {
    const QPointF p = e->position() / scale_;
    // Qt reports 120 per wheel notch, so one notch gives 1.0 and a high-resolution wheel gives
    // fractions.
    OnMouseWheel(float(p.x()), float(p.y()), ModFrom(e->buttons(), e->modifiers()),
                 float(e->angleDelta().y()) / 120.f);
    // The wheel event is accepted, so it does not scroll a parent widget as well.
    e->accept();
}

void Canvas::leaveEvent(QEvent*) {
    OnMouseOut();
}

} // namespace tolvane
