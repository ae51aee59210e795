// The pictures drawn for 150 % and 200 %, decoded once per process: every bitmap of a resource
// draws from one shared copy, and the pictures of a zoom stay decoded while an editor holds that
// zoom, so that opening another editor or the same one again decodes nothing.
#pragma once

#include "PixelImage.h"

#include <memory>

namespace qgui {

class ZoomedPictures {
public:
    // The resource's picture for the zoom (percent), decoded on first use and shared while
    // anyone holds it; null where the module has none.
    static std::shared_ptr<const PixelImage> get(int resourceId, int zoom);

    // While a Hold lives, every picture of its zoom, once decoded, stays decoded. An editor
    // holds the zoom it opens at; the last Hold of a zoom releases the pictures no bitmap draws.
    class Hold {
    public:
        explicit Hold(int zoom);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        int zoom() const { return heldZoom; }

    private:
        int heldZoom;
    };

    // Pictures decoded in this process so far.
    static int decodeCount();
};

} // namespace qgui
