/*
 * Loads a WAV file meant for a user IR slot, converts it under the user's choices and hands the
 * result to the plugin. Open decodes the file, keeps at most kFramesKept frames per channel, and
 * reads the target slot's cached record, the presets sharing the slot and a free slot. Each choice
 * setter stores its value and calls Recompute, which rebuilds samples_ and gain_ and redraws the
 * graph, the level and the choice controls. Load passes samples_, name_ and gain_ to
 * LoadPreparedIr and closes only if the plugin accepts them. open_ makes Load, Cancel, Recompute
 * and UseFreeSlot do nothing while the page is closed.
 */
#include "ui/IrPreview.h"

#include "device/IrUpload.h"
#include "device/Tolvane.h"
#include "library/LibraryFiles.h"
#include "library/WavFile.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "toolkit/TextEntryControl.h"
#include "toolkit/VectorControls.h"
#include "ui/EditorUi.h"
#include "ui/IrPreviewControls.h"
#include "ui/IrPreviewGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvane::ui {

namespace {

// Enough input for every sample the conversion produces at the highest rate
// read, with room for the resampler's filter; what lies beyond is never
// played, and keeping it would make every choice slow on a long file.
constexpr std::size_t kFramesKept = 65536;
// The user IR slots: eight custom banks, then the factory bank, whose IRs a
// free slot never replaces.
constexpr int kCustomBanks = 8;
constexpr int kSlotsPerBank = 32;
// 8 banks of 32 give 256 custom slots, numbered 0..255; slots from 256 on are the factory bank,
// which FindFreeSlot never scans.
constexpr int kCustomSlots = kCustomBanks * kSlotsPerBank;
// PresetList names at most this many presets; with 20 sharers it names the first 16 and adds "and
// 4 more".
constexpr std::size_t kPresetsNamed = 16;

constexpr const char* kNoMatch = "Nothing is cached for this slot to match.";
constexpr const char* kNoFreeSlot = "Every user IR slot is played by a cached preset.";
constexpr const char* kOnFreeSlot = "The IR goes into the free slot.";
constexpr const char* kNoSharers = "No other cached preset plays this slot.";
constexpr const char* kDesignTakesFirstChannel = "The earlier conversion takes the first channel.";

std::string Quoted(const std::string& text) {
    return "\xE2\x80\x9C" + text + "\xE2\x80\x9D";
}

std::string PresetList(const std::vector<int>& presets) {
    std::string text;
    for (std::size_t i = 0; i < presets.size() && i < kPresetsNamed; ++i)
        text += (i ? ", " : "") + std::to_string(presets[i]);
    if (presets.size() > kPresetsNamed)
        text += " and " + std::to_string(presets.size() - kPresetsNamed) + " more";
    return text;
}

int ChannelIndex(IrChannel channel) {
    // Gives the channel chooser's index: Right is 1, Mix is 2, and any other channel is 0.
    return channel == IrChannel::Right ? 1 : channel == IrChannel::Mix ? 2 : 0;
}

} // namespace

IrPreview::IrPreview(EditorUi& pages) : pages_(pages) {}

Canvas* IrPreview::Graphics() const {
    return pages_.Graphics();
}

std::string IrPreview::FactsText(const WavFacts& facts) {
    // A channel count above 2 is written as a number, so 6 channels shows as "6 channels".
    const std::string channels = facts.channels == 1   ? "mono"
                                 : facts.channels == 2 ? "stereo"
                                                       : std::to_string(facts.channels) + " channels";
    char text[96];
    std::snprintf(text, sizeof text, "%d Hz \xC2\xB7 %s \xC2\xB7 %.2f s", facts.sampleRate, channels.c_str(),
                  facts.Seconds());
    return text;
}

std::string IrPreview::SlotText(int slot) {
    // Slot 37 gives bank 1 and row 6, shown as Custom Bank 2, slot 6; slot 260 gives bank 8, shown
    // as Factory Bank, slot 5.
    const int bank = slot / kSlotsPerBank, row = slot % kSlotsPerBank + 1;
    char text[64];
    if (bank < kCustomBanks)
        std::snprintf(text, sizeof text, "Custom Bank %d \xC2\xB7 slot %d", bank + 1, row);
    else
        std::snprintf(text, sizeof text, "Factory Bank \xC2\xB7 slot %d", row);
    return text;
}

// ---- 1. Opening and closing ----------------------------------------------------------

WavLoad IrPreview::Open(const std::string& path, int slot, int irPosition) {
    Canvas* g = Graphics();
    // The size is checked before reading, so an oversized file is rejected without being read; if
    // the size is unknown, the read itself is capped at kLargestWavFile.
    if (const auto size = FileSize(path); size && *size > kLargestWavFile) return WavLoad::TooLarge;
    const auto bytes = ReadWholeFile(path, kLargestWavFile);
    // A failed read and a failed decode both end as Rejected.
    std::optional<WavAudio> audio = bytes ? DecodeWav(*bytes) : std::nullopt;
    if (!audio) return WavLoad::Rejected;

    // The facts are taken before trimming, so the seconds shown cover the whole file and not only
    // the frames kept.
    facts_ = FactsOf(*audio);
    for (auto& channel : audio->channels) {
        if (channel.size() > kFramesKept) channel.resize(kFramesKept);
        // shrink_to_fit releases the memory that resize leaves allocated beyond the kept frames.
        channel.shrink_to_fit();
    }
    audio_ = std::move(*audio);
    fileName_ = ir::TrimName(IrUpload::NameFromPath(path));
    name_ = fileName_;
    slot_ = slot;
    irPosition_ = irPosition;
    choices_ = IrConvertChoices{};
    const PageHooks& hooks = pages_.Hooks();
    // Every choice returns to its default on each opening, except the design conversion, which
    // comes from the hook; with no hook set it is off.
    choices_.designConversion = hooks.designIrConversion && hooks.designIrConversion();
    match_ = false;
    onFreeSlot_ = false;
    // ReadTarget has to run before ShowTarget and Recompute, because both read replaced_,
    // freeSlot_ and current_.
    ReadTarget();
    // open_ is set before Recompute runs, because Recompute returns at once while the page is
    // closed.
    open_ = true;

    if (controls.name) controls.name->SetStr(name_);
    if (controls.file) {
        // The file label shows only the part after the last slash or backslash.
        const std::size_t slash = path.find_last_of("/\\");
        controls.file->SetStr(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    if (controls.facts) controls.facts->SetStr(FactsText(facts_));
    if (g) g->ShowGroup(kGroupIrPreview);
    ShowTarget();
    Recompute();
    return WavLoad::Ok;
}

void IrPreview::ReadTarget() {
    Tolvane& plugin = pages_.Plugin();
    // replaced_ holds the slot's cached record, or nothing when the cache has none; match and the
    // "now" label depend on it.
    replaced_ = plugin.Cache().ReadIrRecord(slot_);
    sharers_ = plugin.OtherPresetsUsingUserIr(slot_);
    freeSlot_ = FindFreeSlot(slot_);
    current_ = plugin.IrSamples();
    if (replaced_) {
        // Zeroing first leaves zeros wherever the record holds fewer samples than the buffer; the
        // gain the record gives is read and then dropped.
        current_.fill(0.0);
        double gain = 1.0;
        ir::ReadRecordSamples(*replaced_, current_, gain);
    }
}

std::optional<int> IrPreview::FindFreeSlot(int besides) const {
    Tolvane& plugin = pages_.Plugin();
    // Gives -1 when the IR row's mode parameter is missing or zero; otherwise MSB*128+LSB, so MSB
    // 1 and LSB 5 give slot 133.
    auto slotOf = [&](int modeParam, int highParam, int lowParam) {
        const Param* mode = plugin.GetParam(modeParam);
        if (!mode || mode->Int() == 0) return -1;
        return plugin.GetParam(highParam)->Int() * 128 + plugin.GetParam(lowParam)->Int();
    };
    const int playedA = slotOf(kParamIrMode7, kParamUserIr7PresetMsb, kParamUserIr7Preset);
    const int playedB = slotOf(kParamIrMode8, kParamUserIr8PresetMsb, kParamUserIr8Preset);
    auto unplayed = [&](int slot) {
        // A slot counts only if it is not the target, is not played by IR row 7 or 8, and is used
        // by no cached preset.
        return slot != besides && slot != playedA && slot != playedB &&
               plugin.Cache().PresetsUsingUserIr(slot).empty();
    };
    // An empty slot first; only then one whose IR no preset plays.
    for (const bool empty : {true, false})
        for (int slot = 0; slot < kCustomSlots; ++slot)
            if (plugin.Cache().IrCached(slot) != empty && unplayed(slot)) return slot;
    return std::nullopt;
}

void IrPreview::Load() {
    if (!open_) return;
    // The text being typed into the name counts.
    if (Canvas* g = Graphics(); g && g->GetTextEntryControl() && g->GetTextEntryControl()->IsEditing())
        g->GetTextEntryControl()->Commit();
    // Declined because other presets play the slot: the preview stays, so
    // that the free slot can be chosen.
    if (!pages_.Plugin().LoadPreparedIr(slot_, irPosition_, samples_, name_, gain_)) return;
    // The preview closes only after the plugin accepts the load.
    Close();
}

void IrPreview::Cancel() {
    if (!open_) return;
    Close();
}

void IrPreview::Close() {
    open_ = false;
    // Dropping audio_ frees the decoded file; samples_ and the other state remain until the next
    // Open.
    audio_ = WavAudio{};
    if (Canvas* g = Graphics()) g->HideGroup(kGroupIrPreview);
}

// ---- 2. Choices ------------------------------------------------------------------------

void IrPreview::SetName(const std::string& name) {
    // A name cleared away is the file's again.
    const std::string trimmed = ir::TrimName(ir::PadName(name));
    // A name left empty or all spaces after padding and trimming falls back to the file's name.
    name_ = trimmed.find_first_not_of(' ') == std::string::npos ? fileName_ : trimmed;
    // The control is written only when its text differs, so text that already matches is not set
    // again.
    if (controls.name && controls.name->GetStr() != name_) controls.name->SetStr(name_);
}

void IrPreview::SetChannel(IrChannel channel) {
    choices_.channel = channel;
    Recompute();
}

void IrPreview::SetFade(bool on) {
    choices_.fadeOut = on;
    Recompute();
}

void IrPreview::SetFadeMs(double ms) {
    // Out-of-range lengths are clamped to kShortestFadeMs..kLongestFadeMs rather than refused.
    choices_.fadeMs = std::clamp(ms, kShortestFadeMs, kLongestFadeMs);
    Recompute();
}

void IrPreview::SetMatchLoudness(bool on) {
    // Match stays off when the slot has no cached record to match against.
    match_ = on && replaced_.has_value();
    Recompute();
}

void IrPreview::SetDesignConversion(bool on) {
    choices_.designConversion = on;
    // The choice is also passed to the keepDesignIrConversion hook when one is set.
    if (const auto& keep = pages_.Hooks().keepDesignIrConversion) keep(on);
    Recompute();
}

void IrPreview::UseFreeSlot() {
    // Works at most once per opening: onFreeSlot_ is reset only by Open.
    if (!open_ || !freeSlot_ || onFreeSlot_) return;
    slot_ = *freeSlot_;
    onFreeSlot_ = true;
    // Match is cleared because the new slot has a different record, or none.
    match_ = false;
    ReadTarget();
    ShowTarget();
    Recompute();
}

// ---- Showing ------------------------------------------------------------------------------

void IrPreview::ShowTarget() {
    const auto& viewName = pages_.Plugin().Transfers().slotViewName;
    // With no slotViewName function, now is empty and the ", now" part is left out.
    const std::string now = viewName ? viewName(slot_) : std::string();
    std::string target = "LOADS INTO " + SlotText(slot_);
    if (replaced_ && !now.empty()) target += ", now " + Quoted(now);
    // Only IR rows 7 and 8 are named in the target line.
    if (irPosition_ == 7 || irPosition_ == 8) target += ", played at IR row " + std::to_string(irPosition_);
    if (controls.target) controls.target->SetStr(target + ".");
    // Singular and plural differ: a single sharer 12 reads "Preset 12 plays this slot too: LOAD
    // asks first."
    if (controls.sharers)
        controls.sharers->SetStr(sharers_.empty()
                                     ? kNoSharers
                                     : std::string(sharers_.size() > 1 ? "Presets " : "Preset ") +
                                           PresetList(sharers_) + (sharers_.size() > 1 ? " play" : " plays") +
                                           " this slot too: LOAD asks first.");
    // The button is disabled when there is no free slot or the preview has already moved to it.
    if (controls.freeSlotButton) controls.freeSlotButton->SetDisabled(!freeSlot_ || onFreeSlot_);
    if (controls.freeSlotNote)
        controls.freeSlotNote->SetStr(onFreeSlot_ ? kOnFreeSlot
                                      : freeSlot_ ? SlotText(*freeSlot_) + " is free."
                                                  : kNoFreeSlot);
    if (controls.graph)
        controls.graph->SetCurrent(current_.data(),
                                   replaced_ ? "SLOT NOW: " + now : std::string("CURRENT IR"));
}

void IrPreview::ShowChoices() {
    // The channel chooser appears only for files with more than one channel; the design conversion
    // disables it along with both fade controls.
    const bool stereo = facts_.channels > 1;
    const bool design = choices_.designConversion;
    if (controls.channel) {
        controls.channel->SetHidden(!stereo);
        controls.channel->SetChosen(ChannelIndex(choices_.channel));
        controls.channel->SetDisabled(design);
    }
    if (controls.channelNote) {
        controls.channelNote->SetHidden(stereo && !design);
        controls.channelNote->SetStr(!stereo ? "Mono: its one channel." : kDesignTakesFirstChannel);
    }
    if (controls.fade) {
        controls.fade->SetValueFromDelegate(choices_.fadeOut ? 1.0 : 0.0);
        controls.fade->SetDisabled(design);
    }
    if (controls.fadeMs) {
        // The fade length is mapped into 0..1 across the allowed range, so a length halfway
        // between the two limits shows at 0.5.
        controls.fadeMs->SetValueFromDelegate((choices_.fadeMs - kShortestFadeMs) /
                                              (kLongestFadeMs - kShortestFadeMs));
        controls.fadeMs->SetDisabled(design || !choices_.fadeOut);
    }
    if (controls.match) {
        controls.match->SetValueFromDelegate(match_ ? 1.0 : 0.0);
        controls.match->SetDisabled(!replaced_);
    }
    if (controls.matchNote) {
        const auto& viewName = pages_.Plugin().Transfers().slotViewName;
        controls.matchNote->SetStr(
            !replaced_ ? kNoMatch : "To " + Quoted(viewName ? viewName(slot_) : SlotText(slot_)) + ".");
    }
    if (controls.design) controls.design->SetValueFromDelegate(design ? 1.0 : 0.0);
}

void IrPreview::Recompute() {
    if (!open_) return;
    samples_ = ConvertIr(audio_, choices_);
    // With match on and a record present, the gain follows the replaced record's loudness;
    // otherwise ComputeGain derives it from samples_ alone.
    gain_ = match_ && replaced_ ? LoudnessMatchedGain(samples_, *replaced_) : ir::ComputeGain(samples_);
    if (controls.graph) {
        // The curve of what the pedal plays: the earlier conversion keeps
        // samples past the cut, which the pedal never gets.
        IrSampleBuffer played = samples_;
        // Samples from ir::kSamples on are zeroed in a copy, so samples_ keeps them while the
        // graph does not show them.
        std::fill(played.begin() + ir::kSamples, played.end(), 0.0);
        controls.graph->SetWav(played.data());
    }
    if (controls.level) {
        char text[32];
        // Gain is floored at 1e-6, which limits the reading to -120 dB; a gain of 0.5 shows as
        // -6.0 dB.
        std::snprintf(text, sizeof text, "%.1f dB", 20.0 * std::log10(std::max(gain_, 1e-6)));
        controls.level->SetStr(text);
    }
    ShowChoices();
}

} // namespace tolvane::ui
