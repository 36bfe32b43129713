/*
 * Routes editor calls by thread. On the thread whose id was kept at construction, each call goes
 * straight to the wrapped editor inside an OffClock scope. On any other thread the call is packed
 * into an Entry, with its text copied into the entry's fixed buffer, and pushed onto a ring. Drain
 * later pops those entries in order and replays them through the editor. Whether the editor is
 * open is cached in an atomic, so other threads can read it without touching the editor. Actions
 * registered with AddAction are addressed by index, so the same request can run at once or be
 * queued.
 */
#include "device/QueuedEditorSeam.h"

#include "core/RealtimeScope.h"

#include <algorithm>

namespace tolvane {

namespace {

// Copies at most N-1 characters and always ends with a NUL, so longer text is cut silently. For
// example, N = 8 and 12 characters of text gives 7 characters plus the NUL.
template <std::size_t N> void CopyText(char (&to)[N], std::string_view from) {
    const std::size_t n = std::min(from.size(), N - 1);
    std::copy_n(from.data(), n, to);
    to[n] = '\0';
}

} // namespace

QueuedEditorSeam::QueuedEditorSeam(IEditorSeam& editor)
    : editor_(editor), uiThread_(std::this_thread::get_id()), editorOpen_(editor.IsEditorOpen()) {}

void QueuedEditorSeam::Drain() {
    // The cached open state is refreshed before replaying, so other threads see the state as of
    // this drain. The release store pairs with the acquire load in IsEditorOpen.
    editorOpen_.store(editor_.IsEditorOpen(), std::memory_order_release);
    Entry entry;
    while (ring_.Pop(entry))
        Replay(entry);
}

bool QueuedEditorSeam::Queue(Entry& entry, std::string_view text) {
    CopyText(entry.text, text);
    // When the ring is full, the entry is lost: it is counted in dropped_ and the caller gets
    // false. The hook runs only after a successful push.
    if (ring_.Push(entry)) {
        if (queuedHook_) queuedHook_();
        return true;
    }
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool QueuedEditorSeam::QueueParamValue(int index, double value) {
    Entry entry;
    entry.kind = Kind::ParamValue;
    entry.tag = index;
    entry.value = value;
    return Queue(entry, {});
}

int QueuedEditorSeam::AddAction(std::function<void(int, int)> action) {
    // The returned index is the action's handle, used by RunOnUi both for a direct call and for a
    // queued replay.
    actions_.push_back(std::move(action));
    return static_cast<int>(actions_.size()) - 1;
}

void QueuedEditorSeam::RunOnUi(int action, int a, int b) {
    if (OnUiThread()) {
        const OffClock editorWork;
        // An index outside the registered actions is ignored, here and again in Replay.
        if (action >= 0 && action < static_cast<int>(actions_.size()))
            actions_[static_cast<std::size_t>(action)](a, b);
        return;
    }
    Entry entry;
    entry.kind = Kind::Action;
    entry.tag = action;
    // The first argument travels in the double field value and is cast back to int in Replay. The
    // second argument travels in arg.
    entry.value = a;
    entry.arg = b;
    Queue(entry, {});
}

void QueuedEditorSeam::Replay(const Entry& entry) {
    switch (entry.kind) {
    case Kind::Text:
        editor_.SetTextByTag(entry.tag, entry.text);
        break;
    case Kind::TextColour:
        editor_.SetTextColourByTag(entry.tag, entry.colour);
        break;
    case Kind::ControlValue:
        editor_.SetControlValueByTag(entry.tag, entry.value);
        break;
    case Kind::Show:
        editor_.ShowGroup(entry.text);
        break;
    case Kind::Hide:
        editor_.HideGroup(entry.text);
        break;
    case Kind::Enable:
        editor_.EnableGroup(entry.text);
        break;
    case Kind::Disable:
        editor_.DisableGroup(entry.text);
        break;
    case Kind::Message:
        editor_.AskUser(entry.text, entry.caption, entry.buttons);
        break;
    case Kind::ParamValue:
        // Parameter values go to paramSink_; when no sink is set, they are discarded.
        if (paramSink_) paramSink_(entry.tag, entry.value);
        break;
    case Kind::Action:
        if (entry.tag >= 0 && entry.tag < static_cast<int>(actions_.size()))
            actions_[static_cast<std::size_t>(entry.tag)](static_cast<int>(entry.value), entry.arg);
        break;
    }
}

bool QueuedEditorSeam::IsEditorOpen() const {
    // Off the user-interface thread the answer is the value cached by the last Drain or
    // user-interface query, so it can lag behind the editor.
    if (!OnUiThread()) return editorOpen_.load(std::memory_order_acquire);
    const OffClock editorWork;
    const bool open = editor_.IsEditorOpen();
    editorOpen_.store(open, std::memory_order_release);
    return open;
}

void QueuedEditorSeam::SetTextByTag(ControlTag tag, std::string_view text) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.SetTextByTag(tag, text);
    }
    Entry entry;
    entry.kind = Kind::Text;
    entry.tag = tag;
    Queue(entry, text);
}

void QueuedEditorSeam::SetTextColourByTag(ControlTag tag, Colour colour) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.SetTextColourByTag(tag, colour);
    }
    Entry entry;
    entry.kind = Kind::TextColour;
    entry.tag = tag;
    entry.colour = colour;
    Queue(entry, {});
}

void QueuedEditorSeam::SetControlValueByTag(ControlTag tag, double normalised) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.SetControlValueByTag(tag, normalised);
    }
    Entry entry;
    entry.kind = Kind::ControlValue;
    entry.tag = tag;
    entry.value = normalised;
    Queue(entry, {});
}

void QueuedEditorSeam::ShowGroup(std::string_view group) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.ShowGroup(group);
    }
    Entry entry;
    entry.kind = Kind::Show;
    Queue(entry, group);
}

void QueuedEditorSeam::HideGroup(std::string_view group) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.HideGroup(group);
    }
    Entry entry;
    entry.kind = Kind::Hide;
    Queue(entry, group);
}

void QueuedEditorSeam::EnableGroup(std::string_view group) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.EnableGroup(group);
    }
    Entry entry;
    entry.kind = Kind::Enable;
    Queue(entry, group);
}

void QueuedEditorSeam::DisableGroup(std::string_view group) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.DisableGroup(group);
    }
    Entry entry;
    entry.kind = Kind::Disable;
    Queue(entry, group);
}

// Off the user-interface thread the question is shown only when the queue is drained. The caller
// gets Cancel at once, whatever the user later picks.
AskResult QueuedEditorSeam::AskUser(std::string_view text, std::string_view caption, AskButtons buttons) {
    if (OnUiThread()) {
        const OffClock editorWork;
        return editor_.AskUser(text, caption, buttons);
    }
    Entry entry;
    entry.kind = Kind::Message;
    entry.buttons = buttons;
    CopyText(entry.caption, caption);
    Queue(entry, text);
    return AskResult::Cancel;
}

std::string QueuedEditorSeam::AskForFile(FileAction action, const std::string& extension,
                                         const std::string& directory, const std::string& proposedName) {
    // A file question needs its answer; off the user-interface thread there is none.
    if (!OnUiThread()) return {};
    return editor_.AskForFile(action, extension, directory, proposedName);
}

} // namespace tolvane
