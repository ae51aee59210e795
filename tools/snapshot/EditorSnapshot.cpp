/*
 * Opens the editor of an in-process effect on an in-memory platform frame, forwards idles and
 * synthetic left clicks to it, and saves the frame's pixels as a PNG through cairo. frameOf walks
 * from the AEffect to its AudioEffect, the editor and its CFrame, and each method looks the frame
 * up afresh. open must succeed before click or writePng can find a frame, and the destructor
 * closes only an editor that opened.
 */
#include "EditorSnapshot.h"

#include "AEffGUIEditor.h"
#include "AudioEffect.h"
#include "CFrame.h"
#include "PixelImage.h"
#include "platform/PlatformHooks.h"
#include "platform/memory/MemoryPlatformFrame.h"

#include <cairo.h>

namespace snapshot {

namespace {
qgui::CFrame* frameOf(AEffect* effect)
{
    // Any link may be missing: no AudioEffect behind the AEffect, an editor that is not an
    // AEffGUIEditor, or no frame. In each case the result is null.
    AudioEffect* object = AudioEffect::fromAEffect(effect);
    auto* editor = object ? dynamic_cast<qgui::AEffGUIEditor*>(object->getEditor()) : nullptr;
    return editor ? editor->getFrame() : nullptr;
}
} // namespace

EditorSnapshot::~EditorSnapshot()
{
    // Only an editor that opened is closed, so a failed open leaves nothing to undo.
    if (isOpen)
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
}

bool EditorSnapshot::open(std::string& error)
{
    if (!(effect->flags & effFlagsHasEditor)) {
        error = "the plug-in has no editor";
        return false;
    }
    // The picture is made in memory: no display is needed, and none is opened.
    qgui::platform::setPlatformFrameHook(&qgui::platform::createMemoryPlatformFrame);
    // The hook is set first because the editor makes its platform frame while opening. Success
    // needs both the reply 1 and a frame.
    isOpen = effect->dispatcher(effect, effEditOpen, 0, 0, &parentWindow, 0.0f) == 1 && frameOf(effect);
    if (!isOpen)
        error = "the editor did not open";
    return isOpen;
}

void EditorSnapshot::idle()
{
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
}

void EditorSnapshot::click(double x, double y)
{
    if (qgui::CFrame* frame = frameOf(effect)) {
        // A press and a release at the same point make one left click.
        frame->platformOnMouseDown(qgui::CPoint(x, y), qgui::CButtonState(qgui::kLButton));
        frame->platformOnMouseUp(qgui::CPoint(x, y), qgui::CButtonState(qgui::kLButton));
    }
}

bool EditorSnapshot::writePng(const std::string& path, std::string& error, const Area* area)
{
    qgui::CFrame* frame = frameOf(effect);
    qgui::PixelImage image;
    if (!frame || !frame->getPlatformFrame() || !frame->getPlatformFrame()->copyPixels(image) || image.isEmpty()) {
        error = "the editor window has no picture";
        return false;
    }
    // Without an area, the whole picture is written; any area given must lie fully inside the
    // picture.
    Area all{0, 0, image.width, image.height};
    if (!area)
        area = &all;
    if (area->x < 0 || area->y < 0 || area->width < 1 || area->height < 1 || area->x + area->width > image.width
        || area->y + area->height > image.height) {
        error = "the area lies outside the " + std::to_string(image.width) + " x " + std::to_string(image.height)
                + " window";
        return false;
    }
    // The picture is premultiplied ARGB in native words, as cairo keeps ARGB32; an area is a view into it.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixels.data() + static_cast<size_t>(area->y) * image.width + area->x),
        CAIRO_FORMAT_ARGB32, area->width, area->height, image.width * 4);
    // The surface keeps the full image's row stride of width * 4 bytes; an area at x 10, y 5 in a
    // 400-pixel-wide image starts 5 * 400 + 10 = 2010 pixels in.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // The surface only borrows the image's pixels, so it is destroyed while image is still alive.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace snapshot
