// One effect made as the VST2 entry point makes it, driven through its AEffect record, with a
// host callback that answers what the effect asks and passes the editor's requests to the format.
// The CLAP and VST3 builds each hold one per plug-in instance.
#pragma once

#include "aeffect.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class Plugin;
class Editor;

namespace adapter {

// The channel layouts the effect's pin logic supports, as VST2 speaker arrangements set them.
enum class ChannelLayout { kMonoToMono, kMonoToStereo, kStereoToStereo };

constexpr int inputChannels(ChannelLayout layout)
{
    return layout == ChannelLayout::kStereoToStereo ? 2 : 1;
}

constexpr int outputChannels(ChannelLayout layout)
{
    return layout == ChannelLayout::kMonoToMono ? 1 : 2;
}

// What the effect tells its host, passed on to the format. Calls arrive on the thread that made
// the effect act: the editor's thread for gestures and resizes, any thread for displayChanged
// (a state load on a host's worker thread, for instance).
class EffectListener {
public:
    virtual ~EffectListener() = default;
    // audioMasterBeginEdit / audioMasterEndEdit: a gesture on parameter index starts or ends.
    virtual void editBegan(int index) = 0;
    virtual void editEnded(int index) = 0;
    // audioMasterAutomate: the editor set parameter index to value (normalised, 0..1).
    virtual void parameterEdited(int index, float value) = 0;
    // audioMasterUpdateDisplay: programs, names or several values changed at once.
    virtual void displayChanged() = 0;
    // audioMasterSizeWindow: the editor asks for a window of this size; true when granted.
    virtual bool resizeRequested(int width, int height) = 0;
    // The editor, serving itself while the host was quiet, holds calls for the host's thread
    // (passHeldCalls). Any thread: a format that can ask its host for a main-thread call does, so
    // that a host waiting on nothing but that still hears of them.
    virtual void callsWaiting() {}
};

class HostedEffect {
public:
    // Makes and opens the effect (effOpen); null when it cannot be made. The listener, if any,
    // must outlive this object.
    static std::unique_ptr<HostedEffect> create(EffectListener* listener = nullptr);
    // Closes the editor if open, then the effect (effClose).
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    AEffect& record() { return *effectRecord; }
    Plugin& effect() { return *plugin; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    // Only while suspended: the effect reads both at its next resume.
    void setSampleRate(double rate);
    void setMaxBlockSize(int frames);
    // Sets the effect's speaker arrangement and the pins the host answers as connected.
    // Only while suspended; false when the effect refused it (the layout is then unchanged).
    bool setLayout(ChannelLayout layout);
    ChannelLayout layout() const { return channelLayout.load(std::memory_order_relaxed); }

    // effMainsChanged 1 and 0; each does nothing when already in that state.
    void resume();
    void suspend();
    bool isResumed() const { return resumed; }

    // The effect's setParameter and getParameter: index 0..11, values clamped as VST2 does.
    void setParameter(int index, float value);
    float parameter(int index);

    // effGetChunk: the bank of 33 programs with their names. The bytes stay the effect's and
    // change with the next call. Main thread.
    std::size_t saveChunk(const unsigned char** data);
    // effSetChunk for a chunk of this effect's bank format only; false (and nothing changed) for
    // anything else.
    bool loadChunk(const void* data, std::size_t size);

    // The smoothed gain applied by the last block (1 = no reduction), as the editor's needle reads it.
    double meterGain() const;

    // The editor (effEditGetRect / effEditOpen / effEditClose / effEditIdle). parent is the
    // window-system handle of the host's window (an X window id as a pointer, or an HWND).
    Editor& editor();
    bool editorSize(int& width, int& height);
    bool openEditor(void* parent);
    void closeEditor();
    bool isEditorOpen() const { return editorOpen; }
    // Services the open editor's window: input, repaints and its timer (what effEditIdle does).
    // Call it from a host timer and whenever editorEventDescriptor becomes readable.
    void serviceEditor();
    // The descriptor the open editor's window events arrive on (Linux: the X connection); -1
    // when no editor is open or its window needs no watch.
    int editorEventDescriptor();

    void setListener(EffectListener* newListener) { listener.store(newListener); }
    // Passes what the self-serving editor held on to the listener, on the calling (host's) thread.
    void passHeldCalls();

private:
    HostedEffect() = default;
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Gestures, edits, display updates and resizes the editor made while serving itself on its
    // own thread reach the listener at the host's next editor call, on the host's thread, where
    // formats promise them.
    struct HeldCall {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };

    Plugin* plugin = nullptr;  // deleted by effClose
    AEffect* effectRecord = nullptr;
    std::atomic<EffectListener*> listener{nullptr};
    std::atomic<ChannelLayout> channelLayout{ChannelLayout::kStereoToStereo};
    bool resumed = false;
    bool editorOpen = false;
    std::mutex heldMutex;
    std::vector<HeldCall> heldCalls;
};

} // namespace adapter
