#include "ZoomedPictures.h"

#include "platform/Platform.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace qgui {
namespace {

using Key = std::pair<int, int>; // resource id, zoom

struct Cache {
    std::mutex mutex;
    std::map<Key, std::weak_ptr<const PixelImage>> shared;
    std::map<Key, std::shared_ptr<const PixelImage>> kept; // of held zooms
    std::map<int, int> holds;                              // zoom: how many
    int decodes = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

std::shared_ptr<const PixelImage> ZoomedPictures::get(int resourceId, int zoom)
{
    Cache& c = cache();
    // Decoding under the lock: a second editor opening at the same time waits for the first
    // one's picture instead of decoding its own.
    std::lock_guard<std::mutex> lock(c.mutex);
    const Key key{resourceId, zoom};
    if (auto found = c.shared[key].lock())
        return found;
    PixelImage loaded;
    if (!platform::loadZoomedResourceBitmap(resourceId, zoom, loaded) || loaded.isEmpty()
        || loaded.pixels.size() != static_cast<size_t>(loaded.width) * static_cast<size_t>(loaded.height))
        return nullptr;
    ++c.decodes;
    auto picture = std::make_shared<const PixelImage>(std::move(loaded));
    c.shared[key] = picture;
    if (c.holds[zoom] > 0)
        c.kept[key] = picture;
    return picture;
}

ZoomedPictures::Hold::Hold(int zoom) : heldZoom(zoom)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.holds[zoom]++ > 0)
        return;
    // Pictures bitmaps already share become held too.
    for (const auto& [key, picture] : c.shared)
        if (key.second == zoom)
            if (auto alive = picture.lock())
                c.kept[key] = std::move(alive);
}

ZoomedPictures::Hold::~Hold()
{
    Cache& c = cache();
    std::vector<std::shared_ptr<const PixelImage>> released; // freed after the lock
    std::lock_guard<std::mutex> lock(c.mutex);
    if (--c.holds[heldZoom] > 0)
        return;
    for (auto it = c.kept.begin(); it != c.kept.end();) {
        if (it->first.second == heldZoom) {
            released.push_back(std::move(it->second));
            it = c.kept.erase(it);
        } else {
            ++it;
        }
    }
}

int ZoomedPictures::decodeCount()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.decodes;
}

} // namespace qgui
