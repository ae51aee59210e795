#include "AEffGUIEditor.h"

#include "AudioEffect.h"
#include "CFrame.h"

namespace qgui {

AEffGUIEditor::AEffGUIEditor(void* effect) : AEffEditor(static_cast<AudioEffect*>(effect)) {}

AEffGUIEditor::~AEffGUIEditor()
{
    if (frame) {
        frame->close();
        frame = nullptr;
    }
}

bool AEffGUIEditor::getRect(ERect** out)
{
    if (!out)
        return false;
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr)
{
    AEffEditor::open(ptr);
    // Before any control exists, so that a value stored meanwhile on another thread is requested.
    windowThread.store(std::this_thread::get_id());
    windowOpen.store(true);
    return true;
}

void AEffGUIEditor::close()
{
    windowOpen.store(false);
    if (frame) {
        CFrame* closing = frame;
        frame = nullptr;
        closing->close();
    }
    AEffEditor::close();
}

void AEffGUIEditor::idle()
{
    // The window's timer may tick inside it (X11 runs its timers from here): run once, not recursively.
    if (!frame || insideIdle)
        return;
    insideIdle = true;
    frame->idle();
    insideIdle = false;
}

void AEffGUIEditor::idleFromWindowTimer()
{
    // A host that answers audioMasterIdle by posting itself an editor idle would loop with us if
    // we called it from its own idle (where the X11 timer ticks): it is idling us already then.
    const bool hostIsIdlingUs = insideIdle;
    idle();
    if (!hostIsIdlingUs && effect)
        effect->masterIdle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode)
{
    return frame && frame->onKeyDown(keyCode) == 1;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode)
{
    return frame && frame->onKeyUp(keyCode) == 1;
}

bool AEffGUIEditor::onWheel(float distance)
{
    return frame && frame->onWheel(frame->getLastMousePosition(), distance, CButtonState());
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    CFrame::setKnobMode(mode);
    return true;
}

void AEffGUIEditor::setParameter(VstInt32, float) {}

void AEffGUIEditor::beginEdit(int32_t index)
{
    // Only parameter indices reach the host: other tags (panel buttons, menus) are not parameters.
    if (effect && index >= 0 && index < effect->getAeffect()->numParams)
        effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index)
{
    if (effect && index >= 0 && index < effect->getAeffect()->numParams)
        effect->endEdit(index);
}

} // namespace qgui
