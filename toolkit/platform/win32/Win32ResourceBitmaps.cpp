// Bitmaps from the PNG resources (PNG100, PNG150, PNG200) of the module that holds the code (the
// plug-in DLL, or the program itself when no DLL entry point stored a handle), decoded by GDI+.
#include "BitmapDecoder.h"
#include "PackedPicture.h"
#include "PixelImage.h"
#include "platform/Platform.h"
#include "platform/win32/CodeModule.h"

#include "platform/win32/GdiplusSession.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <utility>

namespace qgui {

namespace {

// The bytes of resource id of this type in the module that holds the code; null when missing or empty.
const void* resourceBytes(int id, const wchar_t* type, DWORD& size)
{
    HMODULE module = win32::codeModule();
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!info)
        return nullptr;
    HGLOBAL handle = LoadResource(module, info);
    size = SizeofResource(module, info);
    const void* data = handle ? LockResource(handle) : nullptr;
    return size == 0 ? nullptr : data;
}

bool decodePackedPicture(int id, int zoom, PixelImage& out)
{
    if (id <= 0 || id > 0xffff)
        return false; // not expressible as a numeric resource id
    const wchar_t* type = zoom == 100 ? L"PNG100" : zoom == 150 ? L"PNG150" : L"PNG200";
    DWORD size = 0;
    const auto* data = static_cast<const uint8_t*>(resourceBytes(id, type, size));
    int frames = 1;
    PixelImage image;
    if (!data || !qgres::packedFrameCount(data, size, frames) || !platform::decodePng(data, size, image)
        || !qgres::restoreFrameOrder(image.pixels.data(), image.width, image.height, frames))
        return false;
    out = std::move(image);
    return true;
}

} // namespace

bool platform::decodePng(const std::uint8_t* data, std::size_t size, PixelImage& out)
{
    if (!data || size == 0 || size > 0x7fffffff)
        return false;
    // GDI+ reads pictures from streams: a stream over a copy of the bytes.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = copy ? GlobalLock(copy) : nullptr;
    if (!bytes) {
        if (copy)
            GlobalFree(copy);
        return false;
    }
    std::memcpy(bytes, data, size);
    GlobalUnlock(copy);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
        GlobalFree(copy);
        return false;
    }
    bool decoded = false;
    {
        win32::GdiplusSession session;
        if (session.isRunning()) {
            Gdiplus::Bitmap picture(stream);
            const int width = static_cast<int>(picture.GetWidth()), height = static_cast<int>(picture.GetHeight());
            Gdiplus::Rect all(0, 0, width, height);
            Gdiplus::BitmapData pixels{};
            if (picture.GetLastStatus() == Gdiplus::Ok && width > 0 && height > 0 && width <= qgres::kMaxBitmapSide
                && height <= qgres::kMaxBitmapSide
                && picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &pixels) == Gdiplus::Ok) {
                PixelImage image(width, height);
                for (int y = 0; y < height; ++y)
                    std::memcpy(&image.at(0, y), static_cast<const unsigned char*>(pixels.Scan0) + y * pixels.Stride,
                                static_cast<size_t>(width) * 4);
                picture.UnlockBits(&pixels);
                out = std::move(image);
                decoded = true;
            }
        }
    }
    stream->Release();
    return decoded;
}

bool platform::loadResourceBitmap(int id, PixelImage& out)
{
    return decodePackedPicture(id, 100, out);
}

bool platform::loadZoomedResourceBitmap(int id, int zoom, PixelImage& out)
{
    return (zoom == 150 || zoom == 200) && decodePackedPicture(id, zoom, out);
}

} // namespace qgui
