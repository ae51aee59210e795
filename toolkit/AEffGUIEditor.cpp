#include "AEffGUIEditor.h"

#include "AudioEffect.h"
#include "CFrame.h"

#include <chrono>

namespace qgui {

AEffGUIEditor::AEffGUIEditor(void* effect) : AEffEditor(static_cast<AudioEffect*>(effect)) {}

AEffGUIEditor::~AEffGUIEditor()
{
    const auto hold = holdForClose();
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
    const auto hold = holdForClose();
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

bool AEffGUIEditor::hostCallBegins(VstInt32 opcode)
{
#ifndef _WIN32
    selfDrive.hostCalled();
#endif
    // An idle while the self-drive serves the window has nothing left to do.
    if (opcode == effEditIdle)
        return windowLock.try_lock();
    if (opcode == effEditClose)
        cancelModalLoops();
    windowLock.lock();
    return true;
}

void AEffGUIEditor::hostCallEnds(VstInt32)
{
#ifndef _WIN32
    selfDrive.hostCalled();
#endif
    windowLock.unlock();
}

std::unique_lock<EditorLock> AEffGUIEditor::holdForHost()
{
#ifndef _WIN32
    selfDrive.hostCalled();
#endif
    return std::unique_lock<EditorLock>(windowLock);
}

bool AEffGUIEditor::onSelfDriveThread()
{
#ifndef _WIN32
    return SelfDrive::isServingThread();
#else
    return false;
#endif
}

std::unique_lock<EditorLock> AEffGUIEditor::holdWindow()
{
    if (windowLock.heldByThisThread())
        return std::unique_lock<EditorLock>(windowLock);
    // The window's own thread outside an editor call: never waits, so that a host which holds a
    // lock of its own here cannot meet the self-drive waiting for that lock in a callback.
    if (windowThread.load() == std::this_thread::get_id())
        return std::unique_lock<EditorLock>(windowLock, std::try_to_lock);
    return std::unique_lock<EditorLock>(windowLock, std::defer_lock);
}

void AEffGUIEditor::startIdleTimer(uint32_t milliseconds)
{
    if (!frame)
        return;
    frame->startTimer(milliseconds, [this] { idleFromWindowTimer(); });
#ifndef _WIN32
    const IPlatformFrame* window = frame->getPlatformFrame();
    const int descriptor = window ? window->eventDescriptor() : -1;
    if (descriptor >= 0) {
        {
            const std::lock_guard<std::mutex> hold(cancelMutex);
            cancelModal = window->modalCanceller();
        }
        selfDrive.start(windowLock, descriptor, std::chrono::milliseconds(milliseconds), [this] { idle(); });
    }
#endif
}

std::unique_lock<EditorLock> AEffGUIEditor::holdForClose()
{
    cancelModalLoops();
    std::unique_lock<EditorLock> hold(windowLock);
#ifndef _WIN32
    selfDrive.stop();
#endif
    const std::lock_guard<std::mutex> holdCanceller(cancelMutex);
    cancelModal = nullptr;
    return hold;
}

void AEffGUIEditor::cancelModalLoops()
{
    const std::lock_guard<std::mutex> hold(cancelMutex);
    if (cancelModal)
        cancelModal();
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
