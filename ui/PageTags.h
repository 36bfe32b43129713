/*
 * Numbers the controls that the editor's pages are built from, and names the groups by which sets
 * of controls are shown, hidden or enabled together. It also fixes the section page numbers and
 * the preset list's geometry. A tag or group taken from the link namespace is the same control or
 * group that the device link addresses, so both sides reach it by one value; the number noted
 * beside it is the one the link holds. The plain integers leave gaps, and separate blocks are kept
 * for the preset rows, the IR preview, the IR library and the comparison view.
 */
#pragma once
// The control tags, group names and section page numbers of the editor's
// pages. The device link names the few it writes itself in device/LinkTags.h;
// the numbers here agree with those.

#include "core/EditorSeam.h"
#include "device/LinkTags.h"

namespace tolvane::ui {

// ---- Tags -----------------------------------------------------------------
inline constexpr ControlTag kTagNumberDisplay = link::kTagNumberDisplay; // 1
inline constexpr ControlTag kTagDynamicsTitle = 6;
inline constexpr ControlTag kTagDynamicsValue = 8;
inline constexpr ControlTag kTagCompRatioValue = 9;
inline constexpr ControlTag kTagExpRatioValue = 13;
inline constexpr ControlTag kTagGateRatioValue = 17;
inline constexpr ControlTag kTagGateReleaseValue = 19;
inline constexpr ControlTag kTagGateThresholdValue = 20;
inline constexpr ControlTag kTagAnalogSimValue = 21;
inline constexpr ControlTag kTagAnalogSimCaption = 22;
// The suffixes 7 and 8 follow the IR section's two positions, which PageActions.cpp treats both as
// IR positions 7 and 8 and as rows 7 and 8 of the IR list. A WAV dropped on either row is refused,
// with a message, while that row's IR mode parameter is 0.
inline constexpr ControlTag kTagIrMode7 = 23;
inline constexpr ControlTag kTagIrMode8 = 24;
inline constexpr ControlTag kTagIrGainKnob7 = 25;
inline constexpr ControlTag kTagIrGainKnob8 = 26;
inline constexpr ControlTag kTagIrGainValue7 = 27;
inline constexpr ControlTag kTagIrGainValue8 = 28;
inline constexpr ControlTag kTagBuzzGainValue = 29;
inline constexpr ControlTag kTagBuzzQValue = 30;
inline constexpr ControlTag kTagPunchGainValue = 31;
inline constexpr ControlTag kTagPunchQValue = 32;
inline constexpr ControlTag kTagPunchFreqValue = 33;
inline constexpr ControlTag kTagPresenceValue = 34;
inline constexpr ControlTag kTagCrunchQValue = 35;
inline constexpr ControlTag kTagLowGainValue = 36;
inline constexpr ControlTag kTagLowQValue = 37;
inline constexpr ControlTag kTagMidGainValue = 38;
inline constexpr ControlTag kTagMidQValue = 39;
inline constexpr ControlTag kTagMidFreqValue = 40;
inline constexpr ControlTag kTagHighGainValue = 41;
inline constexpr ControlTag kTagHighQValue = 42;
inline constexpr ControlTag kTagReverbLevelValue = 43;
inline constexpr ControlTag kTagDecayValue = 44;
inline constexpr ControlTag kTagGainValue = 46;
inline constexpr ControlTag kTagLevelValue = 47;
inline constexpr ControlTag kTagAutoFilterValue = 48;
inline constexpr ControlTag kTagCleanValue = 49;
inline constexpr ControlTag kTagProgressCaption = link::kTagProgressCaption; // 51
inline constexpr ControlTag kTagProgressKnob = link::kTagProgressKnob;       // 52
inline constexpr ControlTag kTagProgressText = link::kTagProgressText;       // 53
inline constexpr ControlTag kTagUpSwitch = 54;
inline constexpr ControlTag kTagDownSwitch = 55;
inline constexpr ControlTag kTagSaveButton = 56;
inline constexpr ControlTag kTagSelectSwitch = 57;
inline constexpr ControlTag kTagFilterSwitch = 58;
inline constexpr ControlTag kTagFilterLed = 59;
inline constexpr ControlTag kTagIrSlider = 60;
// IrImport sends the first position to 7 and the second to 8. Position 7 imports into the user
// slot numbered as the current preset, and position 8 into that number plus 128; for preset 5,
// position 8 uses slot 133.
inline constexpr ControlTag kTagIrImport7 = 61;
inline constexpr ControlTag kTagIrImport8 = 62;
// Going by the numbers noted here, rows 7 and 8 carry 69 and 70, the same tags as kTagIrName7 and
// kTagIrName8, so the two positions' names are shown in those list rows.
inline constexpr ControlTag kTagIrRowBase = link::kTagIrRowBase; // IR list row r (1..8) carries 62 + r
inline constexpr ControlTag kTagIrName7 = link::kTagIrName7;     // 69
inline constexpr ControlTag kTagIrName8 = link::kTagIrName8;     // 70
// The five reverb tags 73..77 match kNumReverbTypes and the ten amp tags 78..87 match
// kNumAmpModels. Their handlers take the index k and act only on a button that is not already lit.
inline constexpr ControlTag kTagReverbTypeFirst = link::kTagReverbTypeFirst; // 73..77
inline constexpr ControlTag kTagAmpModelFirst = link::kTagAmpModelFirst;     // 78..87
inline constexpr ControlTag kTagCompressionValue = 88;
inline constexpr ControlTag kTagClickToEditIr = 89;
// ExportPresetSheet reads this text control and strips its trailing blanks before the name goes
// into the sheet's title and file name.
inline constexpr ControlTag kTagPresetName = link::kTagPresetName;     // 134
inline constexpr ControlTag kTagFirmwareText = link::kTagFirmwareText; // 135
inline constexpr ControlTag kTagFirmwareKnob = link::kTagFirmwareKnob; // 136
inline constexpr ControlTag kTagDeviceLine = link::kTagDeviceLine;     // 137
inline constexpr ControlTag kTagVersionLine = link::kTagVersionLine;   // 138
inline constexpr ControlTag kTagSerialLine = link::kTagSerialLine;     // 139
inline constexpr ControlTag kTagStandaloneNotice = 140;
inline constexpr ControlTag kTagFirmwareBackground = 141;
// The unlit segments behind the number display: its face, not a text to read.
inline constexpr ControlTag kTagNumberGhost = 142;
// Compare and the comparison view.
inline constexpr ControlTag kTagCompareButton = 2400;
inline constexpr ControlTag kTagDifferencesTitle = 2401;
inline constexpr ControlTag kTagDifferenceRowFirst = 2410; // 2410 .. 2410 + kDifferenceRows - 1
inline constexpr int kDifferenceRows = 44;                 // two columns of 22
// With 128 slots (kLastFirstVisible + kVisibleRows) this block, at 1000 + slot, spans 1000..1127,
// below the blocks that start at 2000.
inline constexpr ControlTag kTagPresetRowFirst = link::kTagPresetRowFirst; // 1000 + slot
inline constexpr ControlTag kTagPresetSearch = 2450;
// The IR library page, and the IR page's button that opens it.
inline constexpr ControlTag kTagIrLibraryNote = 2100;
inline constexpr ControlTag kTagIrLibraryRename = 2101;
inline constexpr ControlTag kTagIrLibraryExport = 2102;
inline constexpr ControlTag kTagIrLibraryClose = 2103;
inline constexpr ControlTag kTagIrLibraryScroll = 2104;
inline constexpr ControlTag kTagIrLibraryName = 2105;
inline constexpr ControlTag kTagIrLibraryHeading = 2106;
inline constexpr ControlTag kTagIrLibraryUsers = 2107;
inline constexpr ControlTag kTagIrLibraryStatus = 2108;
inline constexpr ControlTag kTagIrLibraryReason = 2109;
inline constexpr ControlTag kTagIrLibraryOpen = 2110;
// Each of the three cell blocks takes 16 tags for rows 0..15: 2120..2135, 2140..2155 and
// 2160..2175. The steps of 20 keep them apart.
inline constexpr ControlTag kTagIrLibrarySlotCells = 2120;  // + visible row 0..15
inline constexpr ControlTag kTagIrLibraryNameCells = 2140;  // + visible row
inline constexpr ControlTag kTagIrLibraryUsersCells = 2160; // + visible row
// The IR preview (IrPreview.h): 2000..2099.
inline constexpr ControlTag kTagIrPreviewName = 2000;
inline constexpr ControlTag kTagIrPreviewFile = 2001;
inline constexpr ControlTag kTagIrPreviewFacts = 2002;
inline constexpr ControlTag kTagIrPreviewGraph = 2003;
inline constexpr ControlTag kTagIrPreviewChannel = 2004;
inline constexpr ControlTag kTagIrPreviewChannelNote = 2005;
inline constexpr ControlTag kTagIrPreviewFade = 2006;
inline constexpr ControlTag kTagIrPreviewFadeMs = 2007;
inline constexpr ControlTag kTagIrPreviewLevel = 2008;
inline constexpr ControlTag kTagIrPreviewMatch = 2009;
inline constexpr ControlTag kTagIrPreviewMatchNote = 2010;
inline constexpr ControlTag kTagIrPreviewDesign = 2011;
inline constexpr ControlTag kTagIrPreviewTarget = 2012;
inline constexpr ControlTag kTagIrPreviewSharers = 2013;
inline constexpr ControlTag kTagIrPreviewFreeSlot = 2014;
inline constexpr ControlTag kTagIrPreviewFreeSlotNote = 2015;
// Only LOAD sends the IR and points the position at its slot, so CANCEL or a refused import leaves
// the pedal as it was.
inline constexpr ControlTag kTagIrPreviewLoad = 2016;
inline constexpr ControlTag kTagIrPreviewCancel = 2017;
inline constexpr ControlTag kTagIrPreviewClose = 2018;

// ---- Groups -----------------------------------------------------------------
inline constexpr const char* kGroupBackground = "background";
inline constexpr const char* kGroupPedal = link::kGroupPedal;
inline constexpr const char* kGroupFilterLed = "filterled";
// CloseFirmwarePage hides both firmware groups and then enables this group again, unless a
// closeFirmwarePage hook takes over the whole closing.
inline constexpr const char* kGroupMain = link::kGroupMain;
inline constexpr const char* kGroupDevice = "devicecontrols";
inline constexpr const char* kGroupIrDisplay = "irdisplay";
// IrRowAt accepts a WAV drop only where the topmost control under the point belongs to this group,
// so an overlay drawn over the IR panel blocks the drop.
inline constexpr const char* kGroupIr = "ircontrols";
inline constexpr const char* kGroupAnalogSim = "analogsimcontrols";
inline constexpr const char* kGroupGate = "gatecontrols";
inline constexpr const char* kGroupDynamics = "dynamicscontrols";
inline constexpr const char* kGroupComp = "compcontrols";
inline constexpr const char* kGroupExp = "expcontrols";
inline constexpr const char* kGroupLevel = "levelcontrols";
inline constexpr const char* kGroupDrive = "drivecontrols";
inline constexpr const char* kGroupPreamp = "preampcontrols";
inline constexpr const char* kGroupBuzz = "buzzfiltercontrols";
inline constexpr const char* kGroupPunch = "punchfiltercontrols";
inline constexpr const char* kGroupCrunch = "crunchfiltercontrols";
inline constexpr const char* kGroupLow = "lowfiltercontrols";
inline constexpr const char* kGroupMid = "midfiltercontrols";
inline constexpr const char* kGroupHigh = "highfiltercontrols";
inline constexpr const char* kGroupAutoFilter = "autofiltercontrols";
inline constexpr const char* kGroupAmbience = "ambiencecontrols";
// Named by the page switch but carried by no control.
inline constexpr const char* kGroupFilter = "filtercontrols";
// CloseGlobalSettings hides this group when there is a canvas, and tells the plug-in to close the
// settings in every case.
inline constexpr const char* kGroupGlobalSettings = link::kGroupGlobalSettings;
inline constexpr const char* kGroupKnobCc = link::kGroupKnobCc;
inline constexpr const char* kGroupProgramMap = link::kGroupProgramMap;
inline constexpr const char* kGroupJacks = link::kGroupJacks;
// Closing the custom IR picker hides this group, sets every IR slot row back to its plain colour
// and clears both IR edit targets.
inline constexpr const char* kGroupCustomIr = "customircontrols";
inline constexpr const char* kGroupFirmwareBackground = link::kGroupFirmwareBackground;
inline constexpr const char* kGroupFirmwareUpdate = link::kGroupFirmwareUpdate;
inline constexpr const char* kGroupFirmwareProgress = link::kGroupFirmwareProgress;
// ShowAbout shows this group and returns false when no canvas is attached.
inline constexpr const char* kGroupAbout = "aboutcontrols";
inline constexpr const char* kGroupProgress = link::kGroupProgress;
inline constexpr const char* kGroupProgressCancel = link::kGroupProgressCancel;
inline constexpr const char* kGroupDifferences = "differencescontrols";
inline constexpr const char* kGroupIrLibrary = "irlibrary";
inline constexpr const char* kGroupIrPreview = "irpreview";

// ---- Section pages ------------------------------------------------------------
enum SectionPage : int {
    // The values are not contiguous: 2 and 6..9 are unused, and 0 stands for no section page.
    kPageNone = 0,
    kPageGate = 1,
    kPageAmbience = 3,
    kPageIr = 4,
    kPageAnalogSim = 5,
    kPageLowFilter = 10,
    kPageMidFilter = 11,
    kPageHighFilter = 12,
    kPageDrive = 13,
    kPagePreamp = 14,
    kPageLevel = 15,
    kPageAutoFilter = 16,
    // Pages reached only from the section tabs.
    kPageBuzzFilter = 17,
    kPagePunchFilter = 18,
    kPageCrunchFilter = 19,
    kPageDynamics = 20,
};

// ---- Preset list geometry ------------------------------------------------------
inline constexpr int kVisibleRows = 19;
// A preset's name as the pedal keeps it.
inline constexpr int kPresetNameChars = 32;
// ScrollListTo stores the scroll as (109 - firstVisible) / 109. A first visible slot of 0 gives
// 1.0, and slot 109 gives 0.0, which shows the last 19 slots.
inline constexpr int kLastFirstVisible = 109; // 128 slots - 19 rows
// PlaceRows sets a shown row's top at 228 + 50 × (its index − the top index). The 19th visible row
// lands at 1128, and rows the search leaves out are parked at 1200, below the list.
inline constexpr float kListTop = 228.f;
inline constexpr float kRowPitch = 50.f;
inline constexpr float kListLeft = 1.f;

inline constexpr int kNumAmpModels = 10;
inline constexpr int kNumReverbTypes = 5;

} // namespace tolvane::ui
