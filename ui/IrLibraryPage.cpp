// The IR library page: its logic and its layout.
//
// Sections
//   Layout and texts (constants)
//   1. Opening and closing
//   2. The list
//   3. RENAME and EXPORT WAV
//   4. The idle step
//   The page's controls (AddIrLibraryPage)

#include "ui/IrLibraryPage.h"

#include "device/Tolvane.h"
#include "library/IrWavExport.h"
#include "toolkit/TextEntryControl.h"
#include "ui/FreqResponseGraph.h"
#include "ui/IrLibraryControls.h"
#include "ui/PageBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace tolvane::ui {

namespace {

// ---- Layout ------------------------------------------------------------------------
constexpr Rect kWholeCanvas{0, 0, 1920, 1200};
constexpr Rect kPanel{150, 96, 1770, 1150};
constexpr float kTableLeft = 190.f;
constexpr float kTableRight = 1000.f;
constexpr float kTableTop = 256.f;
constexpr float kTablePitch = 50.f;
constexpr float kCellHeight = 46.f;
constexpr float kSlotRight = 270.f;
constexpr float kNameLeft = 290.f;
constexpr float kNameRight = 680.f;
constexpr float kUsersLeft = 690.f;
// The scroll bar is as tall as the kRows visible rows and sits to the right of the table.
constexpr Rect kScrollBar{1008, kTableTop, 1044, kTableTop + IrLibraryPage::kRows* kTablePitch};
constexpr float kDetailLeft = 1090.f;
constexpr float kDetailRight = 1730.f;
constexpr Rect kGraph{1075, 350, 1747, 800};
constexpr Rect kNameRect{kDetailLeft, 252, kDetailRight, 300};

constexpr Colour kVeil{200, 8, 8, 10};
constexpr Colour kPanelFrame{255, 70, 70, 70};
constexpr Colour kPanelFill{250, 28, 28, 30};
constexpr Colour kStripe{255, 36, 36, 38};
constexpr Colour kHighlight{255, 64, 74, 76};
constexpr Colour kLight{255, 200, 200, 200};
constexpr Colour kDim{255, 150, 150, 150};
constexpr Colour kCachedName{255, 100, 255, 255};
constexpr Colour kUncachedName{255, 90, 170, 170};
constexpr Colour kCurve{255, 100, 255, 255};

// ---- Texts -------------------------------------------------------------------------
constexpr const char* kNoteConnected =
    "Names from the cache and the pedal; users from %d of 128 presets in the cache.";
constexpr const char* kNoteOffline =
    "Not connected: names and users come from the cache (%d of 128 presets).";
constexpr const char* kReasonOffline = "Not connected: RENAME and reading IRs from the pedal are off.";
constexpr const char* kNoSelection = "Choose a slot in the list.";
constexpr const char* kFromCache = "Read from the cache.";
constexpr const char* kReading = "Not cached: reading it from the pedal...";
constexpr const char* kNotCachedOffline = "Not cached. Connect the pedal to read it.";
constexpr const char* kUnanswered = "Not cached, and the pedal did not send it.";
constexpr const char* kReadingToRename = "Reading it from the pedal to rename it...";
constexpr const char* kReadingToExport = "Reading it from the pedal to export it...";
constexpr const char* kRenaming = "Renamed in the cache; sending it to the pedal...";
constexpr const char* kRenamed = "Renamed: the pedal has the new name.";
constexpr const char* kRenameOffline =
    "RENAME needs the pedal, and it is not connected.\nNothing was renamed.";
constexpr const char* kExportOffline =
    "Impulse response %d is not cached, and the pedal is not connected to send it.\nNothing was written.";
constexpr const char* kBusy = "Another transfer with the pedal is running.\nTry again when it has finished.";
constexpr const char* kNotSentRename = "The pedal did not send impulse response %d.\nNothing was renamed.";
constexpr const char* kNotSentExport = "The pedal did not send impulse response %d.\nNothing was written.";
constexpr const char* kLinkGoneRename =
    "The pedal is no longer connected: impulse response %d was not read.\nNothing was renamed.";
constexpr const char* kLinkGoneExport =
    "The pedal is no longer connected: impulse response %d was not read.\nNothing was written.";
constexpr const char* kWavNotWritten = "The WAV file could not be written:\n";

// 288 slots in banks of 32 make nine banks: eight custom banks and the factory bank.
constexpr int kBanks = kIrLibrarySlots / kIrSlotsPerLibraryBank;

// The format must take exactly one int; snprintf cuts off any text beyond 255 characters.
std::string Format(const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The name is cut to ir::kNameLength characters before trailing blanks are dropped. So "Room   "
// becomes "Room", and a name of blanks only becomes empty.
std::string Trimmed(std::string text) {
    if (text.size() > static_cast<std::size_t>(ir::kNameLength)) text.resize(ir::kNameLength);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The selection's users as a sentence. Presets {2, 6} with patch offset 1, all cached, read "Used
// by presets 3, 7." No users with 120 presets cached reads "Used by no cached preset; 8 presets
// are not cached."
std::string UsersLine(const std::vector<int>& presets, int patchOffset, const IrSlotUsers& users) {
    if (presets.empty()) {
        if (users.AllCached()) return "Used by no preset.";
        return "Used by no cached preset; " + std::to_string(kPresetSlotCount - users.cachedPresets) +
               " presets are not cached.";
    }
    std::string line = presets.size() > 1 ? "Used by presets " : "Used by preset ";
    line += UsersText(presets, patchOffset, users.AllCached());
    if (!users.AllCached()) line += " (and maybe presets not cached)";
    return line + ".";
}

} // namespace

// The page holds references to the canvas and the plug-in, so both must outlive it.
IrLibraryPage::IrLibraryPage(Canvas& graphics, Tolvane& plugin) : g_(graphics), plugin_(plugin) {}

bool IrLibraryPage::Connected() const {
    return plugin_.Connected();
}

bool IrLibraryPage::HasWiring() const {
    return plugin_.Wiring() != nullptr;
}

// A record is read only when wiring exists and the cache reports the slot cached. Otherwise, or
// when the read yields nothing, the slot counts as not cached.
std::optional<ir::RecordBytes> IrLibraryPage::CachedRecord(int slot) {
    if (!HasWiring() || !plugin_.Cache().IrCached(slot)) return std::nullopt;
    return plugin_.Cache().ReadIrRecord(slot);
}

// Returns the busy text, or null when no transfer runs. Without wiring the page reports busy, so
// record requests and renames hold back.
const char* IrLibraryPage::Busy() const {
    TransferWiring* w = plugin_.Wiring();
    if (!w) return kBusy;
    const bool busy = w->Upload().Active() || w->Download().Receiving() || w->Backup().ExportActive() ||
                      w->Backup().RestoreActive() || w->Firmware().Running() || plugin_.BulkLoadRunning();
    return busy ? kBusy : nullptr;
}

// dynamic_cast leaves a missing tag, or a control that is not a text control, untouched.
void IrLibraryPage::SetText(int tag, const std::string& text) {
    if (auto* c = dynamic_cast<TextControl*>(g_.ControlByTag(tag))) c->SetStr(text);
}

void IrLibraryPage::SetEnabled(int tag, bool enabled) {
    if (Control* c = g_.ControlByTag(tag)) c->SetDisabled(!enabled);
}

// ---- 1. Opening and closing ---------------------------------------------------------------

void IrLibraryPage::Open() {
    // The presets the audio thread handed over are on disk before the index reads them.
    plugin_.Cache().Drain();
    // The index is reset first, so without wiring the page shows no users and 0 cached presets
    // instead of an earlier index.
    users_ = IrSlotUsers{};
    if (TransferWiring* w = plugin_.Wiring()) users_ = IndexPresetCache(w->DataFolder());
    // Names and cached flags must be loaded before ShowRows and ShowSelection read them.
    LoadNames();
    open_ = true;
    g_.ShowGroup(kGroupIrLibrary);
    // Remembering the link state here lets Idle react only to later connects and disconnects.
    lastConnected_ = Connected();
    ShowConnection();
    ShowRows();
    ShowSelection();

    // The pedal names the slots the cache lacks, a bank at a time.
    nameBanks_.clear();
    // A bank is queued when any of its 32 slots is uncached, and the queue runs in bank order.
    // Banks that are fully cached are never asked for.
    for (int bank = 0; bank < kBanks; ++bank) {
        const auto first = cached_.begin() + bank * kIrSlotsPerLibraryBank;
        if (std::find(first, first + kIrSlotsPerLibraryBank, false) != first + kIrSlotsPerLibraryBank)
            nameBanks_.push_back(bank);
    }
    RequestNextNames();
    RequestNextRecord();
}

// Closing stops further bank requests and cancels an open rename editor so it cannot commit
// afterwards. A bank already asked for, a running download, a rename being sent and queued jobs
// are left for the idle step.
void IrLibraryPage::Close() {
    open_ = false;
    nameBanks_.clear();
    if (TextEntryControl* entry = g_.GetTextEntryControl(); entry && entry->IsEditing()) entry->Cancel();
    g_.HideGroup(kGroupIrLibrary);
}

// ---- 2. The list --------------------------------------------------------------------------

void IrLibraryPage::LoadNames() {
    CacheHandOver& cache = plugin_.Cache();
    TransferWiring* w = plugin_.Wiring();
    for (int slot = 0; slot < kIrLibrarySlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        cached_[i] = cache.IrCached(slot);
        std::string name = FromNameText(cache.UserIrName(slot));
        // For a cached slot the cache's name stands. For an uncached slot the pedal's name
        // replaces it when the pedal has sent one. For example, an empty slot 40 reads "Empty Slot
        // 9".
        if (!cached_[i] && w) {
            if (auto pedal = w->PedalIrName(slot)) name = *pedal;
        }
        // A record without a name reads as the slot's place, as the pedal shows an empty slot.
        if (name.empty()) name = "Empty Slot " + std::to_string(slot % kIrSlotsPerLibraryBank + 1);
        names_[i] = name;
    }
}

void IrLibraryPage::ShowRows() {
    const int offset = plugin_.PatchOffset();
    for (int r = 0; r < kRows; ++r) {
        const int slot = first_ + r;
        const auto i = static_cast<std::size_t>(slot);
        char number[8];
        // Slot numbers start at 0 and are padded to three places, as "  7". The users column is
        // numbered with the patch offset instead.
        std::snprintf(number, sizeof number, "%3d", slot);
        if (TextControl* c = controls.slotCells[r]) c->SetStr(number);
        if (TextControl* c = controls.nameCells[r]) {
            c->SetStr(names_[i]);
            c->SetTextColour(cached_[i] ? kCachedName : kUncachedName);
        }
        if (TextControl* c = controls.usersCells[r])
            c->SetStr(UsersText(users_.presets[i], offset, users_.AllCached()));
    }
    if (PanelControl* h = controls.highlight) {
        // The highlight shows only while the page is open and the selected slot is among the
        // visible rows; it is then moved to that row's top.
        const bool visible = open_ && selected_ >= first_ && selected_ < first_ + kRows;
        h->SetHidden(!visible);
        if (visible)
            h->SetPosition(kTableLeft - 10.f,
                           kTableTop + kTablePitch * static_cast<float>(selected_ - first_));
    }
    if (controls.scrollBar)
        controls.scrollBar->SetValueFromDelegate(1.0 - static_cast<double>(first_) / kLastFirstRow);
}

void IrLibraryPage::ListEvent() {
    const IrLibraryListSurface* s = controls.surface;
    if (!s) return;
    // A wheel turn wins over a press. A pressed row outside 0..kRows-1 selects nothing.
    if (s->ScrollRows() != 0) {
        ScrollTo(first_ + s->ScrollRows());
        return;
    }
    const int row = s->PressedRow();
    if (row >= 0 && row < kRows) Select(first_ + row);
}

void IrLibraryPage::ScrollBarMoved() {
    if (!controls.scrollBar) return;
    const double v = controls.scrollBar->GetValue();
    // The inverse of ShowRows's mapping, rounded to the nearest row; ScrollTo clamps the result.
    ScrollTo(static_cast<int>(std::lround((1.0 - v) * kLastFirstRow)));
}

void IrLibraryPage::ScrollTo(int firstRow) {
    // Clamping keeps the window inside the list, so a wheel turn past either end stops at 0 or at
    // kLastFirstRow.
    first_ = std::clamp(firstRow, 0, kLastFirstRow);
    ShowRows();
}

void IrLibraryPage::Select(int slot) {
    if (slot < 0 || slot >= kIrLibrarySlots) return;
    // Choosing another slot drops the old slot's note and its unanswered mark, so the new slot may
    // be asked for. Choosing the same slot again keeps both.
    if (slot != selected_) {
        statusNote_.clear();
        unanswered_ = -1;
    }
    selected_ = slot;
    ShowRows();
    ShowSelection();
    // Asks for the selection's record when it is not cached and no other record is being read.
    RequestNextRecord();
}

void IrLibraryPage::ShowCurve(const ir::RecordBytes* record) {
    if (!controls.graph) return;
    // Without a record the buffer stays all zeros. With the range AddIrLibraryPage sets, silence
    // floors at −100 dB, which is clamped to the graph's bottom edge, so no segment is drawn.
    IrSampleBuffer samples{};
    if (record) {
        double gain = 1.0;
        ir::ReadRecordSamples(*record, samples, gain);
    }
    // Without a record the graph keeps its grid and shows no curve.
    controls.graph->SetImpulseResponse(samples.data());
}

void IrLibraryPage::ShowSelection() {
    const bool link = Connected() && HasWiring();
    if (selected_ < 0) {
        SetText(kTagIrLibraryHeading, kNoSelection);
        SetText(kTagIrLibraryName, "");
        SetText(kTagIrLibraryUsers, "");
        SetText(kTagIrLibraryStatus, "");
        curveShown_ = false;
        ShowCurve(nullptr);
        SetEnabled(kTagIrLibraryRename, false);
        SetEnabled(kTagIrLibraryExport, false);
        return;
    }
    const auto i = static_cast<std::size_t>(selected_);
    SetText(kTagIrLibraryHeading, "SLOT " + std::to_string(selected_) + "  \u00B7  " + SlotPlace(selected_));
    SetText(kTagIrLibraryName, names_[i]);
    SetText(kTagIrLibraryUsers, UsersLine(users_.presets[i], plugin_.PatchOffset(), users_));
    const auto record = CachedRecord(selected_);
    // curveShown_ tells RequestNextRecord and NeedsTicks whether the selection still needs reading
    // from the pedal.
    curveShown_ = record.has_value();
    ShowCurve(record ? &*record : nullptr);
    // The status is chosen in this order: cached record, then a slot the pedal left unanswered,
    // then reading over the link, then offline. A note from a rename or an export overrides all of
    // them.
    const char* status = curveShown_                ? kFromCache
                         : unanswered_ == selected_ ? kUnanswered
                         : link                     ? kReading
                                                    : kNotCachedOffline;
    SetText(kTagIrLibraryStatus, statusNote_.empty() ? status : statusNote_);
    // RENAME needs the link; EXPORT WAV needs either the cached record or the link to fetch the
    // record.
    SetEnabled(kTagIrLibraryRename, link);
    SetEnabled(kTagIrLibraryExport, curveShown_ || link);
}

void IrLibraryPage::ShowConnection() {
    const bool link = Connected() && HasWiring();
    SetText(kTagIrLibraryNote, Format(link ? kNoteConnected : kNoteOffline, users_.cachedPresets));
    SetText(kTagIrLibraryReason, link ? "" : kReasonOffline);
}

// ---- 3. RENAME and EXPORT WAV -----------------------------------------------------------------

void IrLibraryPage::Rename() {
    if (selected_ < 0 || !controls.name) return;
    if (!Connected() || !HasWiring()) {
        g_.AskUser(kRenameOffline, "", AskButtons::Ok);
        return;
    }
    // Opens the editor over the name with the current name, limited to ir::kNameLength characters.
    // The edited text comes back to CommitName through the name field's commit hook.
    g_.BeginTextEdit(*controls.name, controls.name->GetStyle(), kNameRect,
                     names_[static_cast<std::size_t>(selected_)], 0, ir::kNameLength);
}

void IrLibraryPage::CommitName(const std::string& text) {
    if (selected_ < 0) return;
    const std::string name = Trimmed(text);
    const auto i = static_cast<std::size_t>(selected_);
    // A name of blanks only would read as an empty slot; the same name changes nothing.
    if (name.empty() || name == names_[i]) return;
    // The link is checked again, since it may drop while the editor is open.
    if (!Connected() || !HasWiring()) {
        g_.AskUser(kRenameOffline, "", AskButtons::Ok);
        return;
    }
    if (const char* busy = Busy()) {
        g_.AskUser(busy, "", AskButtons::Ok);
        return;
    }
    const Waiting w{Act::Rename, selected_, name};
    // A cached record is renamed at once. Otherwise the job waits in waiting_ until WatchDownload
    // sees the record arrive, or the wait fails.
    if (const auto record = CachedRecord(selected_)) {
        Perform(w, *record);
        return;
    }
    waiting_.push_back(w);
    statusNote_ = kReadingToRename;
    ShowSelection();
    RequestNextRecord();
}

void IrLibraryPage::ExportWav() {
    if (selected_ < 0) return;
    const int slot = selected_;
    // The record and the link are checked before the file dialog, so the user is not asked for a
    // path that nothing could be written to.
    const bool cached = CachedRecord(slot).has_value();
    if (!cached && !(Connected() && HasWiring())) {
        g_.AskUser(Format(kExportOffline, slot), "", AskButtons::Ok);
        return;
    }
    std::string path = g_.AskForFile(FileAction::Save, "wav", lastExportFolder_,
                                     names_[static_cast<std::size_t>(slot)] + ".wav");
    if (path.empty()) return;
    std::filesystem::path file(path);
    // A path typed without an extension gets ".wav", and its folder becomes the dialog's starting
    // folder next time.
    if (!file.has_extension()) file += ".wav";
    lastExportFolder_ = file.parent_path().string();
    const Waiting w{Act::Export, slot, file.string()};
    // The cache is read again after the dialog, before the job is queued.
    if (const auto record = CachedRecord(slot)) {
        Perform(w, *record);
        return;
    }
    waiting_.push_back(w);
    if (slot == selected_) statusNote_ = kReadingToExport;
    ShowSelection();
    RequestNextRecord();
}

void IrLibraryPage::Perform(const Waiting& w, const ir::RecordBytes& record) {
    std::string note;
    if (w.act == Act::Rename) {
        // Busy is checked again because a queued rename runs only when its record arrives, and
        // another transfer may have started by then.
        if (const char* busy = Busy()) {
            g_.AskUser(busy, "", AskButtons::Ok);
            return;
        }
        // The wiring sends the renamed record. LoadNames picks up the new name, and sendingRename_
        // lets WatchRename see when the upload ends.
        plugin_.Wiring()->RenameUserIr(w.slot, record, w.text);
        LoadNames();
        sendingRename_ = w.slot;
        note = kRenaming;
    } else {
        if (!WriteRecordWav(w.text, record)) {
            g_.AskUser(kWavNotWritten + w.text, "", AskButtons::Ok);
            return;
        }
        note = "Written to " + w.text;
    }
    // The note replaces the status only while the job's slot is still the selection.
    if (w.slot == selected_) statusNote_ = note;
    ShowRows();
    ShowSelection();
}

void IrLibraryPage::Fail(const Waiting& w, const char* why) {
    // The message names the slot; clearing the note lets the selection's own status show again.
    g_.AskUser(Format(why, w.slot), "", AskButtons::Ok);
    if (w.slot == selected_) statusNote_.clear();
}

// ---- 4. The idle step ------------------------------------------------------------------------

bool IrLibraryPage::NeedsTicks() const {
    // The chosen slot may wait for its turn to be read (another transfer runs).
    const bool selectionWaits =
        open_ && selected_ >= 0 && !curveShown_ && unanswered_ != selected_ && Connected();
    // Ticks are also needed while a record or a name bank is awaited, a rename is being sent or
    // jobs wait.
    return downloading_ >= 0 || namingBank_ >= 0 || sendingRename_ >= 0 || !waiting_.empty() ||
           selectionWaits || (open_ && Connected() != lastConnected_);
}

void IrLibraryPage::Idle() {
    if (open_ && Connected() != lastConnected_) {
        lastConnected_ = Connected();
        ShowConnection();
        ShowSelection();
    }
    // The rename is watched before the link check, so an upload that has ended is still reported
    // after a disconnect.
    WatchRename();
    // Without the pedal nothing more will arrive: whatever waits for it ends.
    if (!Connected()) {
        // The jobs are moved out and the member emptied before Fail runs, and the pending record
        // and bank requests are dropped with them.
        const std::vector<Waiting> ended = std::move(waiting_);
        waiting_.clear();
        downloading_ = -1;
        namingBank_ = -1;
        nameBanks_.clear();
        for (const Waiting& w : ended)
            Fail(w, w.act == Act::Rename ? kLinkGoneRename : kLinkGoneExport);
        if (!ended.empty() && open_) ShowSelection();
        return;
    }
    WatchNames();
    WatchDownload();
    RequestNextRecord();
}

void IrLibraryPage::WatchRename() {
    TransferWiring* w = plugin_.Wiring();
    if (sendingRename_ < 0 || !w || w->Upload().Active()) return;
    // The upload ended: confirmed, or given up with the earlier record put back
    // in the cache (the upload has told the user why).
    const int slot = sendingRename_;
    sendingRename_ = -1;
    // The name read before ShowUserIrName is compared with the one after the reload. Equal names
    // give "Renamed"; different names clear the note.
    const std::string wanted = NameOf(slot);
    w->ShowUserIrName(slot);
    LoadNames();
    if (slot == selected_) statusNote_ = NameOf(slot) == wanted ? kRenamed : "";
    if (open_) {
        ShowRows();
        ShowSelection();
    }
}

void IrLibraryPage::RequestNextRecord() {
    // Only one record is read at a time, and none is asked for while another transfer runs or the
    // link is down.
    if (downloading_ >= 0 || !Connected() || !HasWiring() || Busy()) return;
    int slot = -1;
    // The first queued job's slot comes before the selection. The selection is asked for only when
    // its curve is not shown and the pedal has not left it unanswered.
    for (const Waiting& w : waiting_)
        if (slot < 0) slot = w.slot;
    if (slot < 0 && open_ && selected_ >= 0 && !curveShown_ && unanswered_ != selected_) slot = selected_;
    // Without a requestIr hook nothing is asked for, and downloading_ stays -1.
    if (slot < 0 || !plugin_.Transfers().requestIr) return;
    downloading_ = slot;
    downloadTicks_ = 0;
    plugin_.Transfers().requestIr(slot);
}

void IrLibraryPage::WatchDownload() {
    if (downloading_ < 0) return;
    const int slot = downloading_;
    // Arrival is seen by polling the cache. Every job waiting for this slot is then performed with
    // the same record, in queue order.
    if (const auto record = CachedRecord(slot)) {
        downloading_ = -1;
        LoadNames();
        std::vector<Waiting> ready;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->slot == slot) {
                ready.push_back(*it);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        for (const Waiting& w : ready)
            Perform(w, *record);
        if (open_) {
            ShowRows();
            ShowSelection();
        }
        return;
    }
    // A stream under way is the download's to watch; the page waits for its start.
    if (plugin_.Wiring()->Download().Receiving() || ++downloadTicks_ < kAnswerTicks) return;
    downloading_ = -1;
    if (slot == selected_) unanswered_ = slot;
    std::vector<Waiting> ended;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->slot == slot) {
            ended.push_back(*it);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Waiting& w : ended)
        Fail(w, w.act == Act::Rename ? kNotSentRename : kNotSentExport);
    if (open_) ShowSelection();
}

void IrLibraryPage::RequestNextNames() {
    TransferWiring* w = plugin_.Wiring();
    if (namingBank_ >= 0 || nameBanks_.empty() || !w || !Connected()) return;
    // Banks are asked for one at a time, front first. namingStart_ keeps the arrival count at the
    // request, so WatchNames can count this bank's names.
    namingBank_ = nameBanks_.front();
    nameBanks_.erase(nameBanks_.begin());
    namingTicks_ = 0;
    namingStart_ = w->PedalNamesArrived();
    w->Download().RequestNames(namingBank_);
}

void IrLibraryPage::WatchNames() {
    TransferWiring* w = plugin_.Wiring();
    if (!w) return;
    const int arrived = w->PedalNamesArrived();
    // Any newly arrived name reloads the names and redraws an open page, whichever bank it belongs
    // to.
    if (arrived != pedalNamesSeen_) {
        pedalNamesSeen_ = arrived;
        LoadNames();
        if (open_) {
            ShowRows();
            ShowSelection();
        }
    }
    if (namingBank_ < 0) return;
    // A bank is four blocks of eight names; then the next bank is asked for.
    if (arrived - namingStart_ >= kIrSlotsPerLibraryBank || ++namingTicks_ >= kAnswerTicks) {
        // A bank ends after 32 new names or kAnswerTicks ticks, whichever comes first, and the
        // next bank is asked for at once.
        namingBank_ = -1;
        RequestNextNames();
    }
}

// ---- The page's controls -----------------------------------------------------------------------

void AddIrLibraryPage(PageBuilder& b) {
    const char* group = kGroupIrLibrary;
    // EditorUi holds the page. The list, scroll-bar and name callbacks capture only a weak_ptr, so
    // they do not keep the page alive and do nothing once it is gone.
    auto page = std::make_shared<IrLibraryPage>(b.g, b.plugin);
    b.ui->irLibrary = page;
    std::weak_ptr<IrLibraryPage> weak = page;
    // act turns a member function into a button action. The action reaches the page through
    // EditorUi::irLibrary and does nothing when that is unset.
    auto act = [](void (IrLibraryPage::*f)()) {
        return [f](EditorUi& u) {
            if (u.irLibrary) ((*u.irLibrary).*f)();
        };
    };

    // The page under it is veiled and takes no clicks; a click beside the panel closes it.
    b.g.AddControl(std::make_unique<PanelControl>(kWholeCanvas, kVeil), kNoTag, group);
    b.Button(kWholeCanvas, "", b.styles.backdrop, group, [](EditorUi& u) { u.CloseIrLibrary(); });
    b.g.AddControl(std::make_unique<PanelControl>(kPanel.Padded(2.f), kPanelFrame), kNoTag, group);
    b.g.AddControl(std::make_unique<PanelControl>(kPanel, kPanelFill), kNoTag, group);

    b.Text({kTableLeft, 112, 900, 172}, "IR LIBRARY", b.styles.title, group);
    const TextStyle small = b.styles.body.WithSize(20).WithColour(kLight).WithVAlign(VAlign::Middle);
    b.Text({kTableLeft, 176, kDetailRight, 204}, "", small, group, kTagIrLibraryNote);

    const TextStyle heading = b.styles.panelText.WithSize(17).WithAlign(HAlign::Near).WithColour(kDim);
    b.Text({kTableLeft, 222, kSlotRight, 248}, "SLOT", heading, group);
    b.Text({kNameLeft, 222, kNameRight, 248}, "NAME", heading, group);
    b.Text({kUsersLeft, 222, kTableRight, 248}, "USED BY PRESETS", heading, group);

    // Odd rows get a stripe; even rows show the panel fill beneath them.
    for (int r = 1; r < IrLibraryPage::kRows; r += 2) {
        const float top = kTableTop + kTablePitch * static_cast<float>(r);
        b.g.AddControl(std::make_unique<PanelControl>(
                           Rect{kTableLeft - 10, top, kTableRight, top + kTablePitch}, kStripe),
                       kNoTag, group);
    }
    // One highlight panel serves all rows; ShowRows moves it to the selected row or hides it.
    page->controls.highlight = b.g.AddControl(
        std::make_unique<PanelControl>(Rect{kTableLeft - 10, kTableTop, kTableRight, kTableTop + kTablePitch},
                                       kHighlight),
        kNoTag, group);

    const TextStyle number = b.styles.irRow.WithSize(22).WithColour(kDim);
    const TextStyle name = b.styles.irRow;
    const TextStyle users = b.styles.body.WithSize(20).WithColour(kLight).WithVAlign(VAlign::Middle);
    for (int r = 0; r < IrLibraryPage::kRows; ++r) {
        // Cells are centred in their row pitch: (50 − 46) / 2 gives a 2-px inset at top and
        // bottom.
        const float top = kTableTop + kTablePitch * static_cast<float>(r) + (kTablePitch - kCellHeight) / 2.f;
        page->controls.slotCells[r] = b.Text({kTableLeft, top, kSlotRight, top + kCellHeight}, "", number,
                                             group, kTagIrLibrarySlotCells + r);
        page->controls.nameCells[r] = b.Text({kNameLeft, top, kNameRight, top + kCellHeight}, "", name, group,
                                             kTagIrLibraryNameCells + r);
        page->controls.usersCells[r] = b.Text({kUsersLeft, top, kTableRight - 10, top + kCellHeight}, "",
                                              users, group, kTagIrLibraryUsersCells + r);
        page->controls.nameCells[r]->SetElide(true);
        page->controls.usersCells[r]->SetElide(true);
    }
    // The surface spans every row at the table's pitch, so a press 120 px below the table's top is
    // row floor(120 / 50) = 2.
    page->controls.surface = b.g.AddControl(
        std::make_unique<IrLibraryListSurface>(
            Rect{kTableLeft - 10, kTableTop, kTableRight, kTableTop + kTablePitch * IrLibraryPage::kRows},
            kTablePitch,
            [weak](Control*) {
                if (auto p = weak.lock()) p->ListEvent();
            }),
        kNoTag, group);

    VectorStyle bar = b.styles.base.WithRoundness(0.2f).WithShowLabel(false).WithShowValue(false);
    bar.hideCursor = false;
    auto* scroll =
        b.g.AddControl(std::make_unique<VectorSliderControl>(kScrollBar, kNoParam, "", bar, true, 40.f),
                       kTagIrLibraryScroll, group);
    // 1.0 matches first row 0 under the inverted mapping that ShowRows and ScrollBarMoved use.
    scroll->SetValue(1.0);
    scroll->SetOnAction([weak](Control*) {
        if (auto p = weak.lock()) p->ScrollBarMoved();
    });
    page->controls.scrollBar = scroll;

    b.Text({kDetailLeft, 222, kDetailRight, 248}, kNoSelection,
           b.styles.panelText.WithSize(18).WithAlign(HAlign::Near).WithColour(kLight), group,
           kTagIrLibraryHeading);
    auto* field = b.g.AddControl(std::make_unique<IrLibraryNameField>(
                                     kNameRect, "", b.styles.irRow.WithSize(34).WithVAlign(VAlign::Middle)),
                                 kTagIrLibraryName, group);
    field->SetElide(true);
    field->SetOnCommit([weak](const std::string& text) {
        if (auto p = weak.lock()) p->CommitName(text);
    });
    page->controls.name = field;
    b.Text({kDetailLeft, 304, kDetailRight, 332}, "", small, group, kTagIrLibraryUsers)->SetElide(true);

    auto* graph = b.g.AddControl(std::make_unique<FreqResponseGraph>(kGraph, kCurve), kNoTag, group);
    // 20 to 20480 Hz is ten octaves. A 100 dB range topped at +30 dB over the graph's 450-px
    // height gives 4.5 px per dB.
    graph->SetRange(20, 20480, 100, 30);
    page->controls.graph = graph;

    b.Text({kDetailLeft, 812, kDetailRight, 840}, "", small, group, kTagIrLibraryStatus)->SetElide(true);
    b.Button({kDetailLeft, 860, kDetailLeft + 200, 910}, "RENAME", b.styles.button, group,
             act(&IrLibraryPage::Rename), kTagIrLibraryRename);
    b.Button({kDetailLeft + 220, 860, kDetailLeft + 420, 910}, "EXPORT WAV", b.styles.button, group,
             act(&IrLibraryPage::ExportWav), kTagIrLibraryExport);
    b.Text({kDetailLeft, 920, kDetailRight, 948}, "", small.WithColour(kDim), group, kTagIrLibraryReason);
    b.Button(
        {kDetailRight - 200, 1076, kDetailRight, 1126}, "CLOSE", b.styles.button, group,
        [](EditorUi& u) { u.CloseIrLibrary(); }, kTagIrLibraryClose);

    // The page starts hidden; Open shows the group and Close hides it.
    b.g.HideGroup(group);
}

} // namespace tolvane::ui
