#pragma once
// What the preset list shows when the user searches it: the slots whose names
// hold the typed text, in slot order from the top, and how the list's scroll
// position reads over them. Also the digits typed on the list, read as a
// preset number. Plain logic on the list's texts; the page logic (EditorUi)
// places the rows and talks to the pedal.

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::ui {

// The name in a list row's text: what follows the number column (" 12 Lead"
// gives "Lead"), without the blanks a stored name is padded with.
std::string RowName(std::string_view rowText);

// Whether query appears anywhere in name, ignoring case. Blanks around the
// query do not count; an empty query matches every name.
bool NameMatches(std::string_view name, std::string_view query);

class PresetFilter {
public:
    PresetFilter();

    // The query and the rows' texts by slot (what a label change may have
    // rewritten). True when the rows shown differ from before.
    bool Update(const std::string& query, const std::vector<std::string>& rowTexts);
    // Whether some rows are left out (the query is not blank).
    bool Active() const { return active_; }
    const std::string& Query() const { return query_; }

    // The slots shown, top to bottom: all of them with no query.
    const std::vector<int>& Shown() const { return shown_; }
    // The position of slot among those shown, or -1.
    int IndexOf(int slot) const;
    // The list's scroll position is a slot, "first visible preset" (0..109):
    // the top row is the first shown slot at or after it, as far as a full
    // list of rows allows. With every slot shown that slot is itself.
    int TopIndex(int firstVisible) const;
    // The scroll position that puts shown row index top at the top: the ends
    // of the range for the first and last tops, so the scroll bar sits at
    // its ends there.
    int FirstVisibleFor(int top) const;
    // The furthest top index: the last rows then fill the list.
    int LastTop() const;

private:
    std::string query_;
    bool active_ = false;
    std::vector<int> shown_;
};

// Digits typed on the list, read as the preset number shown: "1" then "2"
// within the pause make 12. The number is complete when no further digit
// could keep it within range, or when the pause has passed.
class DigitJump {
public:
    static constexpr double kPauseMs = 1000.0;

    // A digit (0..9) typed at nowMs, largest the highest number shown. A digit
    // after the pause, or one that would pass largest, starts a new number.
    // Returns the number typed so far.
    int Type(int digit, double nowMs, int largest);
    bool Pending() const { return pending_; }
    // Whether digit, typed at nowMs, goes on the pending number.
    bool Takes(int digit, double nowMs) const;
    // Whether the pending number is complete at nowMs.
    bool Complete(double nowMs) const;
    // The pending number, which ends it.
    int Take();
    void Drop() { pending_ = false; }

private:
    bool pending_ = false;
    int number_ = 0;
    int largest_ = 0;
    double lastMs_ = 0.0;
};

} // namespace tolvane::ui
