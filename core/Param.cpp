/*
 * Holds one parameter's range, step, default and current value, maps the value to and from a
 * normalised 0..1 position through a copyable Shape, and turns values into display text. InitInt
 * and InitEnum both end in InitDouble, which fills every field, stores the default through
 * SetValue and binds its own copy of the shape. Every value that enters, whether set directly or
 * reached from a normal, passes SnapAndClamp first. Display text comes from a custom function if
 * one is set, then from attached texts, then from a number formatted with a precision derived from
 * the step.
 */
#include "core/Param.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvane {

namespace {

// Stops PrecisionForStep's loop, since a step such as 1/3 never becomes whole by multiplying by
// ten.
constexpr int kMaxDisplayPrecision = 6;

// Texts live in fixed 32-character fields; a longer one is stored cut.
std::string FieldText(const char* text) {
    if (text == nullptr) return {};
    std::string s(text);
    if (s.size() > static_cast<std::size_t>(kParamTextMax)) s.resize(kParamTextMax);
    return s;
}

// Decimals needed to show a multiple of the step.
int PrecisionForStep(double step) {
    int precision = 0;
    // Counts the multiplications by ten until the step is whole: 0.25 becomes 2.5 and then 25,
    // giving 2; a step of 1 gives 0.
    while (step != std::floor(step) && precision < kMaxDisplayPrecision) {
        ++precision;
        step *= 10.0;
    }
    return precision;
}

} // namespace

std::unique_ptr<Param::Shape> Param::ShapeLinear::CopyShape() const {
    return std::make_unique<ShapeLinear>(*this);
}

double Param::ShapeLinear::ShapeToValue(double normal, const Param& param) const {
    // With Min -12 and Max 12, a normal of 0.25 gives -12 + 0.25 * 24 = -6.
    return param.Min() + normal * (param.Max() - param.Min());
}

double Param::ShapeLinear::ShapeToNormal(double value, const Param& param) const {
    // The range is not zero for a positive step, because InitDouble keeps Max at least one step
    // above Min.
    return (value - param.Min()) / (param.Max() - param.Min());
}

// shape_ starts as a linear shape, so it is never null, even before any Init call.
Param::Param() : shape_(std::make_unique<ShapeLinear>()) {}

void Param::InitInt(const char* name, int defaultValue, int min, int max, const char* label, int flags,
                    const char* group) {
    // InitDouble sets the kind only while it is still None, so setting it here keeps this
    // parameter Int.
    if (kind_ == ParamKind::None) kind_ = ParamKind::Int;
    InitDouble(name, defaultValue, min, max, 1.0, label, flags | kFlagStepped, group);
}

void Param::InitEnum(const char* name, int defaultValue, int count, const char* label, int flags,
                     const char* group, std::initializer_list<const char*> texts) {
    if (kind_ == ParamKind::None) kind_ = ParamKind::Enum;
    // An enum of count values spans 0..count-1 in steps of 1.
    InitDouble(name, defaultValue, 0, count - 1, 1.0, label, flags | kFlagStepped, group);
    int value = 0;
    for (const char* text : texts) {
        // Texts beyond count are ignored; if there are fewer texts, the higher values have none
        // and show as numbers.
        if (value >= count) break;
        AddDisplayText(value++, text);
    }
}

void Param::InitDouble(const char* name, double defaultValue, double min, double max, double step,
                       const char* label, int flags, const char* group, const Shape& shape,
                       ParamDisplayFunc displayFunc) {
    if (kind_ == ParamKind::None) kind_ = ParamKind::Double;
    name_ = FieldText(name);
    label_ = FieldText(label);
    group_ = FieldText(group);
    min_ = min;
    // The range is widened to at least one step: min 5, max 5, step 1 becomes 5..6, and an enum
    // with count 1 gets 0..1.
    max_ = std::max(max, min + step);
    step_ = step;
    default_ = defaultValue;
    unit_ = kParamUnitCustom;
    flags_ = flags;
    displayFunc_ = std::move(displayFunc);
    // Must follow the range, step and flags, which SnapAndClamp reads; a default outside the range
    // is stored clamped.
    SetValue(defaultValue);
    precision_ = PrecisionForStep(step);
    shape_ = shape.CopyShape();
    shape_->BindToParam(*this);
}

double Param::SnapAndClamp(double value) const {
    // A NaN would pass the clamp and break every integer view of the value.
    if (std::isnan(value)) return min_;
    // With step 0.5, 1.3 becomes round(2.6) * 0.5 = 1.5, and 0.25 becomes round(0.5) * 0.5 = 0.5.
    if (IsStepped()) value = std::round(value / step_) * step_; // std::round takes halves away from zero
    return std::clamp(value, min_, max_);
}

void Param::SetValue(double value) {
    // Stored atomically and already snapped and clamped, so a reader never sees a value outside
    // min..max.
    value_.store(SnapAndClamp(value), std::memory_order_release);
}

double Param::ValueFromNormal(double normal) const {
    // A normal outside 0..1 still yields an in-range value, because the shaped result is clamped.
    return SnapAndClamp(shape_->ShapeToValue(normal, *this));
}

double Param::NormalFromValue(double value) const {
    // The value is snapped first and the normal clamped last: with a linear 0..10, a value of 12
    // becomes 10 and then 1.0.
    return std::clamp(shape_->ShapeToNormal(SnapAndClamp(value), *this), 0.0, 1.0);
}

void Param::AddDisplayText(double value, const char* text) {
    texts_.push_back({value, FieldText(text)});
}

// The match is by exact equality, and the first text added for a value wins when there are
// duplicates.
const char* Param::DisplayTextFor(double value) const {
    for (const DisplayText& t : texts_) {
        if (t.value == value) return t.text.c_str();
    }
    return nullptr;
}

// An index outside 0..NDisplayTexts()-1 yields null; value may be null when only the text is
// wanted.
const char* Param::DisplayTextAt(int index, double* value) const {
    if (index < 0 || index >= NDisplayTexts()) return nullptr;
    const DisplayText& t = texts_[static_cast<std::size_t>(index)];
    if (value != nullptr) *value = t.value;
    return t.text.c_str();
}

std::string Param::GetDisplay(double value, bool useTexts) const {
    std::string text;
    // A custom display function overrides both the texts and the numeric format.
    if (displayFunc_) {
        displayFunc_(value, text);
        return text;
    }
    if (useTexts) {
        const char* found = DisplayTextFor(value);
        // An empty attached text counts as absent, so the number is shown instead.
        if (found != nullptr && *found != '\0') return found;
    }
    double x = (flags_ & kFlagNegateDisplay) ? -value : value;
    if (x == 0.0) x = 0.0; // no "-0"
    char buffer[kParamTextMax + 1];
    if (precision_ == 0) {
        // With no decimals the value is rounded to the nearest integer, halves away from zero: 2.5
        // shows as "3".
        std::snprintf(buffer, sizeof buffer, "%lld", std::llround(x));
    } else if ((flags_ & kFlagSignDisplay) && x != 0.0) {
        // Sign display applies only to nonzero values with decimals: 3.5 at precision 1 shows as
        // "+3.5", while zero shows as "0.0".
        std::snprintf(buffer, sizeof buffer, "%+.*f", precision_, x);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", precision_, x);
    }
    return buffer;
}

std::string Param::LabelForDisplay() const {
    // No label is shown when the current integer value has its own text, so an enum that shows
    // "Off" gets no unit after it.
    const char* text = DisplayTextFor(static_cast<double>(Int()));
    if (text != nullptr && *text != '\0') return {};
    return label_;
}

} // namespace tolvane
