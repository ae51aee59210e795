// The plug-in's window: background, Process switch, four knobs, the needle meter, the about hot
// zone and the preset panel. Values flow both ways: the effect reports every stored parameter
// here, and user gestures go back to the effect as automated parameter changes.
#pragma once

#include "CPresetSystemEditor.h"
#include "ZoomedPictures.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class CAbout;
class CAnimKnob3;
class COldVuMeter2;
struct KnobPlace;

namespace qgui {
class CBitmap;
class CHorizontalSwitch;
}

enum EditorTag : int32_t {
    kTagAbout = 13,
    kTagMeter = 14,
};

class Editor : public CPresetSystemEditor {
public:
    explicit Editor(AudioEffect* effect);
    ~Editor() override;

    bool open(void* ptr) override;
    void close() override;
    void idle() override;
    // From the effect on any thread; controls move at once on the window's thread, else at the
    // next idle.
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(qgui::CControl* control) override;

    // Suspend puts the needle at rest; resume shows the current gain reduction.
    virtual void clearMeter();
    virtual void refreshMeter();

    // The window's zoom in percent (100, 150, 200), stored in the user store as the zoom every
    // editor opens at from now on. An open window changes at once and asks the host for the new
    // size (audioMasterSizeWindow); it works at the new size whatever the host answers. False for
    // another value.
    bool setZoom(int percent);
    int getZoom() const { return zoom; }
    // For a host that must agree to a size before the window takes it (VST3): the zoom menu's
    // choice goes to the handler in place of setZoom; an empty handler gives the menu back to
    // setZoom.
    void setZoomChoiceHandler(std::function<void(int)> handler) { zoomChoice = std::move(handler); }
    // The open window at this zoom, without a word to the host, which already made room for it;
    // stored as the user's choice only when it was the user's. False for another value or when
    // the window cannot take it.
    bool applyZoom(int percent, bool usersChoice);
    // The window's size at a zoom level.
    void sizeAtZoom(int percent, int& width, int& height) const;
    // A zoom for every editor this process opens, over the user's choice; 0 (at first) gives
    // the user's stored choice, else the screen's scale.
    static void setDefaultZoom(int percent);
    static int getDefaultZoom();
    // The window's size at the zoom it has, or will open at.
    bool getRect(ERect** rect) override;
    // The host's scale in percent (VST3's content scale, CLAP's and LV2's scale factor); 0 when
    // it gave none. It never becomes the user's choice.
    void setScreenScale(int percent) { screenScale = percent; }
    // The zoom a window opens at: the user's stored choice, else the larger of the host's scale
    // and the desktop's.
    int preferredZoom(void* parent) const;

private:
    enum class MeterRequest : int { none, clear, refresh };

    bool buildKnob(CAnimKnob3*& knob, const KnobPlace& place);
    // rect (what effEditGetRect answers): the picture's size at the current zoom.
    void updateRect();
    // Keeps the pictures of the zoom decoded for this editor's next open and for every other
    // editor at that zoom; a new zoom lets the old one's go.
    void holdPicturesOf(int percent);
    void showParameter(VstInt32 index);
    void applyMeterRequest(MeterRequest request);
    void applyPendingRequests();
    double meterGain() const;

    qgui::CBitmap* backgroundBitmap = nullptr;
    qgui::CHorizontalSwitch* processSwitch = nullptr;
    CAnimKnob3* ratioKnob = nullptr;
    CAnimKnob3* timeKnob = nullptr;
    CAnimKnob3* compressionKnob = nullptr;
    CAnimKnob3* outputKnob = nullptr;
    COldVuMeter2* meter = nullptr;
    CAbout* aboutSplash = nullptr;
    int zoom = 100;
    int screenScale = 0;
    std::function<void(int)> zoomChoice;
    std::unique_ptr<qgui::ZoomedPictures::Hold> pictureHold;

    // Requests from other threads: one bit per parameter index, and the last meter request.
    std::atomic<uint32_t> pendingParameters{0};
    std::atomic<int> pendingMeter{static_cast<int>(MeterRequest::none)};
};
