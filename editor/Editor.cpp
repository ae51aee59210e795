/*
 * Builds the plugin window from bitmap resources: a background, a VU meter, a three-position
 * process switch, four strip knobs and an about splash. The zoom level comes first from a
 * program-wide forced value, then from the user's stored choice, then from the screen scale, and
 * getRect reports the matching size before any window exists. Parameter changes and meter requests
 * that arrive off the window thread are only recorded in atomics: one bit per parameter, and one
 * pending meter request. idle drains them before running the base idle and moving the needle. Knob
 * edits are snapped to the strip's frames before they reach the effect as automated values.
 */
#include "Editor.h"

#include "AudioEffect.h"
#include "CAbout.h"
#include "CAnimKnob3.h"
#include "CBitmap.h"
#include "CHorizontalSwitch.h"
#include "COldVuMeter2.h"
#include "MeterSource.h"
#include "MyFrame.h"
#include "ParameterModel.h"
#include "UserStore.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace qgui;

// One strip image per display step of the knob's parameter.
struct KnobPlace {
    int32_t tag;
    int bitmapId;
    // Frames stacked vertically in the strip; the bitmap height divided by this is one frame's
    // height and the knob's height, and frames minus one is the number of snap steps in
    // valueChanged.
    int frames;
    CPoint origin;
    float defaultValue;
    double sensitivity;
};

namespace {
constexpr int kBackgroundId = 12128;
constexpr int kProcessSwitchId = 12129;
constexpr int kMeterLitId = 12151;
constexpr int kMeterOverlayId = 12152;
constexpr int kMeterDimId = 12153;
constexpr int kAboutId = 12200;
// The faceplate's right and bottom edge: what a host's larger window shows beyond the picture.
constexpr qgui::CColor kFaceplateEdge{20, 20, 21, 255};

// The process switch strip stacks three positions, so each position is a third of the bitmap's
// height.
constexpr int kSwitchPositions = 3;
const CPoint kMeterOrigin(150, 66);
const CPoint kMeterPivot(200, 155);
constexpr float kNeedleInnerRadius = 3.0f;
constexpr float kNeedleOuterRadius = 86.0f;
const CPoint kSwitchOrigin(262, 46);
const CRect kAboutZone(96, 22, 304, 46);
const CPoint kVersionTextPosition(296, 70);

// In the order they are built.
const KnobPlace kTimePlace{kTime, 12173, 21, CPoint(28, 143), 0.5f, 0.5};
const KnobPlace kCompressionPlace{kCompression, 12171, 41, CPoint(143, 143), 0.5f, 0.5};
const KnobPlace kOutputPlace{kOutput, 12177, 61, CPoint(258, 143), 0.0f, 0.5};
// Seven frames give six snap steps: a value of 0.4 becomes int(2.4 + 0.5) / 6 = 2/6.
const KnobPlace kRatioPlace{kRatio, 12181, 7, CPoint(50, 50), 0.5f, 0.25};

// Only these tags belong to CAnimKnob3 controls, which lets valueChanged cast the control and snap
// its value.
bool isKnobTag(int32_t tag)
{
    return tag == kRatio || tag == kTime || tag == kCompression || tag == kOutput;
}
} // namespace

namespace {
// Set by a program for every editor it opens (qg-snapshot); 0 leaves the choice to the user.
std::atomic<int> forcedZoom{0};
const char* const kZoomValueName = "Zoom";

// 100, 150 and 200 are the only levels that setDefaultZoom, storedZoom and applyZoom accept.
bool isZoomLevel(int percent)
{
    return percent == 100 || percent == 150 || percent == 200;
}

// The user's choice from the zoom menu; 0 when none is stored.
int storedZoom()
{
    UserStoreKey key(UserStoreKey::Access::query);
    if (!key.isOpen())
        return 0;
    char text[8] = {};
    key.queryText(kZoomValueName, text, sizeof text);
    // atoi gives 0 for text with no leading number, and any value other than a zoom level is
    // reported as none.
    const int percent = std::atoi(text);
    return isZoomLevel(percent) ? percent : 0;
}

void storeZoom(int percent)
{
    // If the key cannot be opened, nothing is stored, but the zoom still applies to the open
    // window.
    UserStoreKey key(UserStoreKey::Access::write);
    if (key.isOpen())
        key.setText(kZoomValueName, std::to_string(percent).c_str());
}

// A screen scale rounded down to a level: 144 dpi (150 %) and above gets 150, 192 dpi 200.
int zoomForScale(int percent)
{
    // For example, 175 becomes 150, 125 becomes 100 and 250 becomes 200.
    return percent >= 200 ? 200 : (percent >= 150 ? 150 : 100);
}
} // namespace

// The background is loaded here so that getRect can report a size before any window is open.
Editor::Editor(AudioEffect* effect) : CPresetSystemEditor(effect)
{
    backgroundBitmap = new CBitmap(kBackgroundId);
    updateRect();
}

void Editor::setDefaultZoom(int percent)
{
    // Any other value is ignored, and the previous forced level stays.
    if (isZoomLevel(percent) || percent == 0)
        forcedZoom.store(percent);
}

int Editor::getDefaultZoom()
{
    return forcedZoom.load();
}

// Uses the larger of the editor's screenScale and the parent's platform scale before rounding down
// to a level.
int Editor::preferredZoom(void* parent) const
{
    if (const int forced = forcedZoom.load())
        return forced;
    if (const int stored = storedZoom())
        return stored;
    // A host that knows less than the desktop (Ardour's 1.0 on a 192 dpi desktop) does not shrink it.
    return zoomForScale(std::max(screenScale, qgui::platform::screenScalePercent(parent)));
}

void Editor::sizeAtZoom(int percent, int& width, int& height) const
{
    // Whole pixels, rounded down as the window's pixels are.
    width = static_cast<int>(std::floor(backgroundBitmap->getWidth() * percent / 100.0 + 1e-9));
    // The 1e-9 stops a product that should be whole from flooring one pixel short; a 401-pixel
    // background at 150 % gives 601.5 and floors to 601.
    height = static_cast<int>(std::floor(backgroundBitmap->getHeight() * percent / 100.0 + 1e-9));
}

void Editor::updateRect()
{
    int width = 0, height = 0;
    sizeAtZoom(zoom, width, height);
    rect.left = 0;
    rect.top = 0;
    rect.right = static_cast<VstInt16>(width);
    rect.bottom = static_cast<VstInt16>(height);
}

// Before a window exists, the size is recomputed for the host's window, so the host's first query
// gets the size the window will open at; once the window is open, the current zoom stands.
bool Editor::getRect(ERect** out)
{
    if (!frame) {
        zoom = preferredZoom(systemWindow);
        updateRect();
    }
    return AEffGUIEditor::getRect(out);
}

// No hold is kept at 100 %; at other levels a new Hold is made only when the level differs from
// the current one.
void Editor::holdPicturesOf(int percent)
{
    if (percent == 100)
        pictureHold.reset();
    else if (!pictureHold || pictureHold->zoom() != percent)
        pictureHold = std::make_unique<qgui::ZoomedPictures::Hold>(percent);
}

bool Editor::setZoom(int percent)
{
    // A user-chosen level is stored, and the host is then sent the new rect through
    // audioMasterSizeWindow.
    if (!applyZoom(percent, true))
        return false;
    // The host may resize its window around ours or ignore us: ours has its new size either way.
    if (frame && effect && effect->getAudioMaster())
        effect->getAudioMaster()(effect->getAeffect(), audioMasterSizeWindow, rect.right, rect.bottom, nullptr, 0.0f);
    return true;
}

// Returns false with nothing changed for a value that is not a level, or when the open frame
// refuses it; without a frame, only the zoom, the stored choice and the rect change.
bool Editor::applyZoom(int percent, bool usersChoice)
{
    if (!isZoomLevel(percent))
        return false;
    if (frame && !frame->setZoom(percent))
        return false;
    zoom = percent;
    if (usersChoice)
        storeZoom(percent);
    if (frame)
        holdPicturesOf(percent);
    updateRect();
    return true;
}

Editor::~Editor()
{
    // The window goes first: its views hold references to pictures and call back into us.
    close();
    if (backgroundBitmap)
        backgroundBitmap->forget();
}

double Editor::meterGain() const
{
    // An effect that is not a MeterSource yields 1.0, which idle turns into zero reduction.
    const auto* source = dynamic_cast<const MeterSource*>(effect);
    return source ? source->meterGain() : 1.0;
}

bool Editor::open(void* ptr)
{
    // Without a loaded background there is nothing to size the window by, so no window is made.
    if (!backgroundBitmap || !backgroundBitmap->isLoaded() || !ptr)
        return false;
    // A host that opens again without closing gets one window, not two.
    if (frame)
        close();
    AEffGUIEditor::open(ptr);

    auto* myFrame = new MyFrame(CRect(0, 0, backgroundBitmap->getWidth(), backgroundBitmap->getHeight()), ptr, this);
    if (!myFrame->isOpen()) {
        // No window could be made (a parent that is already gone): nothing stays behind.
        myFrame->close();
        AEffGUIEditor::close();
        return false;
    }
    frame = myFrame;
    // A window that cannot scale opens at 100 %.
    zoom = preferredZoom(ptr);
    // 100 % needs no scaling from the frame.
    if (zoom != 100 && !frame->setZoom(zoom))
        zoom = 100;
    holdPicturesOf(zoom);
    updateRect();
    frame->setBackground(backgroundBitmap);
    frame->setBackgroundColor(kFaceplateEdge);
    myFrame->setTakeFocusOnClick(false);
    // A menu choice goes to zoomChoice when one is set; otherwise setZoom stores it and resizes
    // the host's window.
    myFrame->setZoomMenuHandler([this](int percent) {
        // A copy: the handler's owner may let it go while it runs.
        const std::function<void(int)> choice = zoomChoice;
        if (choice)
            choice(percent);
        else
            setZoom(percent);
    });
    setKnobMode(kLinearMode);

    CBitmap* dimFace = new CBitmap(kMeterDimId);
    CBitmap* litFace = new CBitmap(kMeterLitId);
    CBitmap* overlay = new CBitmap(kMeterOverlayId);
    const CRect meterRect(kMeterOrigin.x, kMeterOrigin.y, kMeterOrigin.x + litFace->getWidth(),
                          kMeterOrigin.y + litFace->getHeight());
    meter = new COldVuMeter2(meterRect, this, kTagMeter, litFace, overlay, dimFace, kMeterPivot, kNeedleInnerRadius,
                             kNeedleOuterRadius);
    // The needle starts at 1.0 until the first idle writes the measured reduction.
    meter->setValue(1.0f);
    frame->addView(meter);
    dimFace->forget();
    litFace->forget();
    overlay->forget();
    // The meter is lit only while the process parameter is nonzero.
    meter->setOn(effect->getParameter(kProcess) != 0.0f);

    CBitmap* switchBitmap = new CBitmap(kProcessSwitchId);
    const double positionHeight = switchBitmap->getHeight() / kSwitchPositions;
    processSwitch = new CHorizontalSwitch(CRect(kSwitchOrigin.x, kSwitchOrigin.y,
                                                kSwitchOrigin.x + switchBitmap->getWidth(),
                                                kSwitchOrigin.y + positionHeight),
                                          this, kProcess, kSwitchPositions, positionHeight, kSwitchPositions,
                                          switchBitmap, CPoint());
    // The switch position is the parameter inverted: a parameter of 1.0 shows position 0, and
    // valueChanged inverts it back.
    processSwitch->setValue(1.0f - effect->getParameter(kProcess));
    frame->addView(processSwitch);
    switchBitmap->forget();

    // Knobs are built in the order of their places; the first strip that fails to load stops the
    // build, and open returns false before the about splash and the base open.
    if (!buildKnob(timeKnob, kTimePlace) || !buildKnob(compressionKnob, kCompressionPlace)
        || !buildKnob(outputKnob, kOutputPlace) || !buildKnob(ratioKnob, kRatioPlace))
        return false;

    CBitmap* aboutBitmap = new CBitmap(kAboutId);
    aboutSplash = new CAbout(kAboutZone, this, kTagAbout, aboutBitmap,
                             CRect(0, 0, aboutBitmap->getWidth(), aboutBitmap->getHeight()), CPoint(),
                             kVersionTextPosition);
    frame->addView(aboutSplash);
    aboutBitmap->forget();

    // The base open runs last, after every view exists.
    return CPresetSystemEditor::open(ptr);
}

bool Editor::buildKnob(CAnimKnob3*& knob, const KnobPlace& place)
{
    CBitmap* bitmap = new CBitmap(place.bitmapId);
    if (!bitmap->isLoaded()) {
        bitmap->forget();
        return false;
    }
    // For example, the Output strip's 61 frames each take one sixty-first of its height.
    const double frameHeight = bitmap->getHeight() / place.frames;
    const CRect area(place.origin.x, place.origin.y, place.origin.x + bitmap->getWidth(), place.origin.y + frameHeight);
    knob = new CAnimKnob3(area, this, place.tag, place.frames, frameHeight, bitmap, CPoint());
    knob->setDefaultValue(place.defaultValue);
    knob->setValue(effect->getParameter(place.tag));
    knob->sensitivity = place.sensitivity;
    frame->addView(knob);
    bitmap->forget();
    return true;
}

// The views belonged to the frame, so the pointers are cleared once it goes.
void Editor::close()
{
    CPresetSystemEditor::close();
    processSwitch = nullptr;
    ratioKnob = nullptr;
    timeKnob = nullptr;
    compressionKnob = nullptr;
    outputKnob = nullptr;
    meter = nullptr;
    aboutSplash = nullptr;
    AEffGUIEditor::close();
    // Pending bits and any pending meter request are dropped, so a later open does not replay
    // them.
    pendingParameters.store(0);
    pendingMeter.store(static_cast<int>(MeterRequest::none));
}

void Editor::idle()
{
    if (!frame)
        return;
    applyPendingRequests();
    // The base idle runs with the queued changes already shown, and frame is checked again after
    // it returns.
    CPresetSystemEditor::idle();
    // The about screen covers the meter: leave the needle where it is.
    if (!frame || (aboutSplash && aboutSplash->getValue() != 0.0f))
        return;
    // A gain of 0.7 shows 0.3; gains above 1 clamp to 0.
    const double reduction = std::clamp(1.0 - meterGain(), 0.0, 1.0);
    if (meter)
        meter->setValue(static_cast<float>(reduction));
}

void Editor::setParameter(VstInt32 index, float)
{
    // The bit mask holds indices 0 to 31; indices out of range, and calls while no window is open,
    // are dropped.
    if (index < 0 || index >= kNumParams || !isWindowOpen())
        return;
    // Off the window thread only a bit is set, and the value is read from the effect when idle
    // drains it, so several changes in between show once, with the latest value.
    if (!isWindowThread()) {
        pendingParameters.fetch_or(1u << index);
        return;
    }
    showParameter(index);
}

void Editor::showParameter(VstInt32 index)
{
    if (!frame)
        return;
    if (index == kProcess) {
        const float process = effect->getParameter(kProcess);
        if (processSwitch)
            processSwitch->setValue(1.0f - process);
        if (meter)
            meter->setOn(process != 0.0f);
    } else if (CAnimKnob3* knob = index == kRatio         ? ratioKnob
                                  : index == kTime        ? timeKnob
                                  : index == kCompression ? compressionKnob
                                  : index == kOutput      ? outputKnob
                                                          : nullptr) {
        knob->setValue(effect->getParameter(index));
    }
    frame->setDirty();
}

void Editor::valueChanged(CControl* control)
{
    CPresetSystemEditor::valueChanged(control);
    if (!control || !frame)
        return;
    const int32_t tag = control->getTag();
    if (tag == kProcess) {
        // Inverted back from the switch position, as at open.
        effect->setParameterAutomated(kProcess, 1.0f - control->getValue());
        control->setDirty();
        if (meter) {
            meter->setOn(effect->getParameter(kProcess) != 0.0f);
            meter->setDirty();
        }
    } else if (isKnobTag(tag)) {
        const auto* knob = static_cast<const CAnimKnob3*>(control);
        const int steps = knob->getNumSubPixmaps() - 1;
        // A single-frame strip has no steps, so nothing is sent.
        if (steps < 1)
            return;
        // With Compression's 41 frames (40 steps), 0.512 gives int(20.48 + 0.5) = 20, sent as 0.5.
        const float snapped = static_cast<float>(static_cast<int>(knob->getValue() * steps + 0.5f)) / steps;
        effect->setParameterAutomated(tag, snapped);
        control->setDirty();
    }
}

void Editor::clearMeter()
{
    if (!isWindowOpen())
        return;
    // Off the window thread only the latest request is kept; a refresh overwrites an earlier
    // clear.
    if (isWindowThread())
        applyMeterRequest(MeterRequest::clear);
    else
        pendingMeter.store(static_cast<int>(MeterRequest::clear));
}

void Editor::refreshMeter()
{
    if (!isWindowOpen())
        return;
    if (isWindowThread())
        applyMeterRequest(MeterRequest::refresh);
    else
        pendingMeter.store(static_cast<int>(MeterRequest::refresh));
}

void Editor::applyMeterRequest(MeterRequest request)
{
    if (!meter)
        return;
    if (request == MeterRequest::clear)
        meter->setValue(0.0f);
    else if (request == MeterRequest::refresh)
        meter->setValue(static_cast<float>(1.0 - meterGain()));
}

void Editor::applyPendingRequests()
{
    // The exchange takes and empties the set at once, so bits set during the loop wait for the
    // next idle. The loop stops after the highest set bit: 0b101 shows parameters 0 and 2.
    uint32_t parameters = pendingParameters.exchange(0);
    for (VstInt32 index = 0; parameters != 0; ++index, parameters >>= 1)
        if (parameters & 1u)
            showParameter(index);
    // Resetting to none means a request applies once; applying none does nothing.
    applyMeterRequest(static_cast<MeterRequest>(pendingMeter.exchange(static_cast<int>(MeterRequest::none))));
}
