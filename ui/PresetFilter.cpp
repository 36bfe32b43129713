/*
 * Narrows the 128 preset slots to those whose names contain a search text, compared without regard
 * to case, and keeps the result in shown_ as slot numbers in ascending order. IndexOf, TopIndex
 * and FirstVisibleFor convert between slot numbers, positions in that list and the list's first
 * visible slot. DigitJump builds a number from digits typed within a pause.
 */
#include "ui/PresetFilter.h"

#include "ui/PageTags.h"

#include <algorithm>
#include <cctype>

namespace tolvane::ui {

namespace {

constexpr int kSlots = kLastFirstVisible + kVisibleRows;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

// The leading blanks and digits are skipped before the rest is trimmed. For example, "  07 Plexi
// Clean " gives "Plexi Clean".
std::string RowName(std::string_view rowText) {
    std::size_t i = 0;
    while (i < rowText.size() && rowText[i] == ' ')
        ++i;
    while (i < rowText.size() && std::isdigit(static_cast<unsigned char>(rowText[i])))
        ++i;
    return std::string(Trimmed(rowText.substr(i)));
}

bool NameMatches(std::string_view name, std::string_view query) {
    query = Trimmed(query);
    if (query.empty()) return true;
    const auto it = std::search(name.begin(), name.end(), query.begin(), query.end(),
                                [](char a, char b) { return Lower(a) == Lower(b); });
    return it != name.end();
}

PresetFilter::PresetFilter() {
    shown_.resize(kSlots);
    for (int slot = 0; slot < kSlots; ++slot)
        shown_[static_cast<std::size_t>(slot)] = slot;
}

bool PresetFilter::Update(const std::string& query, const std::vector<std::string>& rowTexts) {
    query_ = query;
    active_ = !Trimmed(query).empty();
    std::vector<int> shown;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        // A row the page has no text for yet is left in: there is nothing to rule it out by.
        if (!active_ || (i < rowTexts.size() && NameMatches(RowName(rowTexts[i]), query)))
            shown.push_back(slot);
    }
    // Returns false when the set of shown slots has not changed, so the caller can skip placing
    // the rows again.
    if (shown == shown_) return false;
    shown_ = std::move(shown);
    return true;
}

int PresetFilter::IndexOf(int slot) const {
    // The binary search relies on shown_ being in ascending order, which holds because Update and
    // the constructor both add slots in increasing order.
    const auto it = std::lower_bound(shown_.begin(), shown_.end(), slot);
    return it != shown_.end() && *it == slot ? static_cast<int>(it - shown_.begin()) : -1;
}

int PresetFilter::LastTop() const {
    return std::max(0, static_cast<int>(shown_.size()) - kVisibleRows);
}

int PresetFilter::TopIndex(int firstVisible) const {
    const auto it = std::lower_bound(shown_.begin(), shown_.end(), firstVisible);
    return std::min(static_cast<int>(it - shown_.begin()), LastTop());
}

// With no search, LastTop is 109, so a top of 50 maps to slot 50. When 19 or fewer rows match,
// LastTop is 0 and the result is always 0.
int PresetFilter::FirstVisibleFor(int top) const {
    const int last = LastTop();
    top = std::clamp(top, 0, last);
    if (top == 0) return 0;
    if (top == last) return kLastFirstVisible;
    // A top short of the last has a full list of rows below it, so its slot
    // is at most kLastFirstVisible.
    return shown_[static_cast<std::size_t>(top)];
}

bool DigitJump::Takes(int digit, double nowMs) const {
    return pending_ && nowMs - lastMs_ <= kPauseMs && number_ * 10 + digit <= largest_;
}

// Take largest = 127. Typing 1, 2 and 7 quickly gives 1, 12 and then 127, and Complete is then
// true because 1270 > 127. Typing 1, 3 and 0 gives 13, then starts again at 0, because 130 > 127.
int DigitJump::Type(int digit, double nowMs, int largest) {
    const bool goesOn = Takes(digit, nowMs) && largest == largest_;
    number_ = goesOn ? number_ * 10 + digit : digit;
    largest_ = largest;
    lastMs_ = nowMs;
    pending_ = true;
    return number_;
}

bool DigitJump::Complete(double nowMs) const {
    return pending_ && (nowMs - lastMs_ > kPauseMs || number_ * 10 > largest_);
}

int DigitJump::Take() {
    pending_ = false;
    return number_;
}

} // namespace tolvane::ui
