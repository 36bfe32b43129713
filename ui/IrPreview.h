#pragma once
// The preview of a WAV file before it becomes a user IR. Choosing a file
// (IMPORT on IR row 7 or 8, or a file dropped on those rows) opens it here
// instead of sending it: the response it would have is drawn over the one it
// would replace, with its name, rate, channels and length, and the choices of
// the conversion (channel, fade before the cut, level, the earlier editor's
// conversion) and of the slot. LOAD hands the result to the upload
// (Tolvane::LoadPreparedIr); CANCEL, X and Escape leave the pedal, the
// library and the pages as they were.
//
// Sections
//   1. Opening and closing
//   2. The user's choices
//   3. State, for the pages and for tests
//
// User-interface thread only.

#include "core/EditorSeam.h"
#include "device/IrUploadFiles.h"
#include "device/IrUploadRecord.h"
#include "library/IrConvert.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvane {
class Canvas;
class TextControl;
class EditableTextControl;
class VectorSlideSwitchControl;
class VectorNumberBoxControl;
class VectorButtonControl;
} // namespace tolvane

namespace tolvane::ui {

class EditorUi;
class IrPreviewGraph;
class ChoiceRowControl;
struct PageBuilder;

// The page builder's step that adds the preview's overlay, hidden; its
// controls are registered with the page logic's preview.
void AddIrPreview(PageBuilder& b);

// The fade lengths the preview offers, in milliseconds: the whole record
// (1200 samples at 44100 Hz) is 27.2 ms.
inline constexpr double kShortestFadeMs = 0.5;
inline constexpr double kLongestFadeMs = 25.0;

class IrPreview {
public:
    explicit IrPreview(EditorUi& pages);

    // ---- 1. Opening and closing ------------------------------------------------
    // Reads the file (none above 16 MiB) and, when it is a WAV file the editor
    // reads, opens the preview for user IR slot and IR position (7 or 8; 0:
    // none) with the default choices and the conversion last chosen.
    // Anything but Ok opens nothing.
    WavLoad Open(const std::string& path, int slot, int irPosition);
    bool IsOpen() const { return open_; }
    // LOAD: the upload takes the IR as shown; the preview closes unless the
    // user kept a slot other presets play.
    void Load();
    // CANCEL, X, Escape: closes; nothing is sent, stored or pointed.
    void Cancel();

    // ---- 2. Choices (each redraws the curve and the level at once) --------------
    // At most 32 characters; a blank name is the file's.
    void SetName(const std::string& name);
    void SetChannel(IrChannel channel);
    void SetFade(bool on);
    void SetFadeMs(double ms);
    void SetMatchLoudness(bool on);
    // Remembered in the settings file through the page hooks.
    void SetDesignConversion(bool on);
    // The free slot offered becomes the target: LOAD points the IR position
    // at it instead.
    void UseFreeSlot();

    // ---- 3. State -----------------------------------------------------------------
    // The controls the preview writes, registered by the page builder.
    struct Controls {
        IrPreviewGraph* graph = nullptr;
        EditableTextControl* name = nullptr;
        TextControl* file = nullptr;
        TextControl* facts = nullptr;
        ChoiceRowControl* channel = nullptr;
        TextControl* channelNote = nullptr;
        VectorSlideSwitchControl* fade = nullptr;
        VectorNumberBoxControl* fadeMs = nullptr;
        TextControl* level = nullptr;
        VectorSlideSwitchControl* match = nullptr;
        TextControl* matchNote = nullptr;
        VectorSlideSwitchControl* design = nullptr;
        TextControl* target = nullptr;
        TextControl* sharers = nullptr;
        VectorButtonControl* freeSlotButton = nullptr;
        TextControl* freeSlotNote = nullptr;
    };
    Controls controls;

    const IrSampleBuffer& Samples() const { return samples_; }
    double Gain() const { return gain_; }
    const std::string& Name() const { return name_; }
    const IrConvertChoices& Choices() const { return choices_; }
    const WavFacts& Facts() const { return facts_; }
    bool MatchLoudness() const { return match_; }
    int Slot() const { return slot_; }
    std::optional<int> FreeSlot() const { return freeSlot_; }

    // "48000 Hz · stereo · 0.52 s"
    static std::string FactsText(const WavFacts& facts);
    // "Custom Bank 1 · slot 8", "Factory Bank · slot 3"
    static std::string SlotText(int slot);

private:
    Canvas* Graphics() const;
    // A user IR slot of the custom banks (0..255) that no cached preset and
    // neither IR position of the current preset plays, other than besides;
    // one that holds no IR is offered first.
    std::optional<int> FindFreeSlot(int besides) const;
    // What LOAD would replace in the slot, and who else plays it.
    void ReadTarget();
    void ShowTarget();
    void ShowChoices();
    // Converts the file as chosen and shows the curve and the level.
    void Recompute();
    void Close();

    EditorUi& pages_;
    bool open_ = false;
    WavAudio audio_;
    WavFacts facts_;
    // The name the file gives, and the one the slot will carry.
    std::string fileName_;
    std::string name_;
    int slot_ = 0;
    int irPosition_ = 0;
    IrConvertChoices choices_;
    bool match_ = false;
    std::optional<ir::RecordBytes> replaced_;
    std::vector<int> sharers_;
    std::optional<int> freeSlot_;
    bool onFreeSlot_ = false;
    IrSampleBuffer samples_{};
    IrSampleBuffer current_{};
    double gain_ = 1.0;
};

} // namespace tolvane::ui
