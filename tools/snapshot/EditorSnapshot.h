// The editor of an effect linked into this program, opened as a host opens it on the
// window-free frame, driven by idles and clicks, and saved as a PNG picture.
#pragma once

#include "aeffect.h"

#include <string>

namespace snapshot {

class EditorSnapshot {
public:
    explicit EditorSnapshot(AEffect* effect) : effect(effect) {}
    ~EditorSnapshot();
    EditorSnapshot(const EditorSnapshot&) = delete;
    EditorSnapshot& operator=(const EditorSnapshot&) = delete;

    // effEditOpen; false when the effect has no editor or it did not open.
    bool open(std::string& error);
    void idle();
    // A left click at frame coordinates, as the window delivers it.
    void click(double x, double y);
    // A part of the window, in window pixels.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The window as last painted, or the area of it (none: all); false with a reason.
    bool writePng(const std::string& path, std::string& error, const Area* area = nullptr);

private:
    AEffect* effect;
    bool isOpen = false;
    int parentWindow = 0;  // the window-free frame needs only a non-null parent
};

} // namespace snapshot
