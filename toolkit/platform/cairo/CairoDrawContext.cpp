// The cairo back-end of CDrawContext: renders into a PixelImage (cairo's ARGB32 layout).
#include "CBitmap.h"
#include "CDrawContext.h"
#include "PixelImage.h"
#include "TextEncoding.h"
#include "platform/Platform.h"

#include <cairo.h>

#include <cmath>

namespace qgui {
namespace {

// Wraps the target's pixel memory in a cairo image surface without copying it, so drawing lands
// straight in the PixelImage. Every drawing call opens with cairo_save (in begin) and closes with
// cairo_restore, so clips, scaling, anti-aliasing and dashes never carry over to the next call.
class CairoDrawContext final : public CDrawContext {
public:
    // The frame rectangle is the target's size divided by scale: a 300 by 200 target at 1.5 gives
    // a frame of 200 by about 133.3. The stride is width times 4 because each pixel is one 32-bit
    // ARGB word.
    CairoDrawContext(PixelImage& target, double scale)
        : CDrawContext(CRect(0, 0, target.width / scale, target.height / scale), scale),
          surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, target.width, target.height,
                                                      target.width * 4)),
          cr(cairo_create(surface))
    {
    }

    // The context is destroyed before the flush, so all pending drawing has reached the target's
    // memory before the surface lets go of it.
    ~CairoDrawContext() override
    {
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }

    void drawLine(const CPoint& start, const CPoint& end) override
    {
        begin(getDrawMode() == kAntiAliasing);
        setSource(getFrameColor());
        applyLineStyle();
        cairo_move_to(cr, start.x, start.y);
        cairo_line_to(cr, end.x, end.y);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    void drawRect(const CRect& rect, CDrawStyle style) override
    {
        begin(getDrawMode() == kAntiAliasing);
        if (style == kDrawFilled || style == kDrawFilledAndStroked) {
            setSource(getFillColor());
            cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
            cairo_fill(cr);
        }
        if (style == kDrawStroked || style == kDrawFilledAndStroked) {
            // Cairo strokes centre on the path, so the path is inset by half the line width: width
            // 2 on a rectangle from 0 to 10 gives a path from 1 to 9, whose stroke covers exactly
            // 0 to 10.
            const double inset = getLineWidth() / 2.0;
            setSource(getFrameColor());
            applyLineStyle();
            cairo_rectangle(cr, rect.left + inset, rect.top + inset, rect.getWidth() - 2.0 * inset,
                            rect.getHeight() - 2.0 * inset);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }

    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& offset, float alpha) override
    {
        const PixelImage& pixels = bitmap.getPixels();
        if (pixels.isEmpty() || alpha <= 0.0f)
            return;
        // Scaled drawing skips begin, because drawScaledBitmap builds its own pixel-aligned clip.
        if (getScale() != 1.0) {
            drawScaledBitmap(bitmap, dest, offset, alpha);
            return;
        }
        // cairo only reads the source; the const_cast is for its C signature.
        cairo_surface_t* source = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.pixels.data())), CAIRO_FORMAT_ARGB32,
            pixels.width, pixels.height, pixels.width * 4);
        begin(false);
        cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
        cairo_clip(cr);
        // The source is shifted so that the bitmap point at offset lands on dest's top-left
        // corner. Nearest filtering keeps the one-to-one pixels sharp.
        cairo_set_source_surface(cr, source, dest.left - offset.x, dest.top - offset.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        if (alpha >= 1.0f)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        // The source surface is destroyed only after the restore has dropped it as the context's
        // source.
        cairo_surface_destroy(source);
    }

    // cairo takes only valid UTF-8 (anything else puts the context into an error state that
    // nothing resets): stored names may be in a Windows code page.
    void drawString(const std::string& bytes, const CRect& box, CHoriTxtAlign align, bool antialias) override
    {
        const std::string text = drawableUtf8(bytes);
        // Returning before begin keeps each cairo_save paired with a cairo_restore.
        if (text.empty())
            return;
        begin(antialias);
        cairo_rectangle(cr, box.left, box.top, box.getWidth(), box.getHeight());
        cairo_clip(cr);
        selectFont(antialias);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        double x = box.left;
        // Alignment uses the advance width: a box from 0 to 100 with an advance of 40 puts centred
        // text at 30 and right-aligned text at 60.
        if (align == kCenterText)
            x = box.left + (box.getWidth() - extents.x_advance) / 2.0;
        else if (align == kRightText)
            x = box.right - extents.x_advance;
        // Centres ascent plus descent in the box: with height 20, ascent 12 and descent 4, the
        // baseline sits at top + 14.
        const double baseline = box.top + (box.getHeight() + font.ascent - font.descent) / 2.0;
        setSource(getFontColor());
        // Whole target pixels, so that text does not blur between them.
        const double scale = getScale();
        // At scale 1.5, an x of 10.5 becomes 15.75 target pixels, rounds to 16, and is drawn at 16
        // / 1.5 ≈ 10.67.
        cairo_move_to(cr, std::round(x * scale) / scale, std::round(baseline * scale) / scale);
        cairo_show_text(cr, text.c_str());
        cairo_restore(cr);
    }

    double getStringWidth(const std::string& bytes) override
    {
        const std::string text = drawableUtf8(bytes);
        // Only the font is needed for measuring, so this takes a plain save and restore without
        // begin's clip.
        cairo_save(cr);
        selectFont(true);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        cairo_restore(cr);
        return extents.x_advance;
    }

    void flush() override { cairo_surface_flush(surface); }

private:
    // Saves the state and applies the clip rectangle and the anti-aliasing mode. Scaled, the clip
    // covers whole target pixels and drawing continues in frame coordinates.
    void begin(bool antialias)
    {
        cairo_save(cr);
        const CRect& clip = getClipRect();
        // At scale 1 the clip is set in frame coordinates. Otherwise it is added in target pixels
        // before cairo_scale, so its edges fall on whole pixels while later paths stay in frame
        // coordinates.
        if (getScale() == 1.0) {
            cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
        } else {
            clipToPixels(clip);
            cairo_scale(cr, getScale(), getScale());
        }
        cairo_clip(cr);
        cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    }

    // Adds the target pixels that rect covers to the path, in target pixels.
    void clipToPixels(const CRect& rect)
    {
        const double left = toPixels(rect.left), top = toPixels(rect.top);
        cairo_rectangle(cr, left, top, toPixels(rect.right) - left, toPixels(rect.bottom) - top);
    }

    // The picture drawn for this zoom, pixel for pixel; where there is none, the 100 % one
    // stretched smoothly.
    void drawScaledBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& offset, float alpha)
    {
        const double scale = getScale();
        // lround keeps a scale such as 1.5 at exactly 150, even when scale * 100 comes out a hair
        // below.
        const int zoom = static_cast<int>(std::lround(scale * 100.0));
        const PixelImage* zoomed = bitmap.getZoomedPixels(zoom);
        const PixelImage& pixels = zoomed ? *zoomed : bitmap.getPixels();
        cairo_surface_t* source = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.pixels.data())), CAIRO_FORMAT_ARGB32,
            pixels.width, pixels.height, pixels.width * 4);
        cairo_save(cr);
        clipToPixels(getClipRect());
        cairo_clip(cr);
        clipToPixels(dest);
        cairo_clip(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // No cairo_scale is in effect here, so these are target pixels, the same units as the
        // clip.
        const double left = toPixels(dest.left), top = toPixels(dest.top);
        if (zoomed) {
            // The offset is scaled and rounded so the zoomed picture stays on whole pixels: an
            // offset of 3 at 1.5 becomes 4.5, which rounds to 5.
            cairo_set_source_surface(cr, source, left - std::round(offset.x * scale), top - std::round(offset.y * scale));
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        } else {
            // Without a zoomed picture, the 100 % one is mapped through translate and scale, so
            // its offset stays in its own pixels and bilinear filtering smooths the stretch.
            cairo_translate(cr, left, top);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, source, -offset.x, -offset.y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        }
        if (alpha >= 1.0f)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_surface_destroy(source);
    }

    void setSource(const CColor& color)
    {
        // CColor channels run from 0 to 255, and cairo takes 0 to 1.
        cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
    }

    void applyLineStyle()
    {
        const double width = getLineWidth();
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        if (getLineStyle() == kLineOnOffDash) {
            // Each dash and each gap is one line width long.
            const double dashes[] = {width, width};
            cairo_set_dash(cr, dashes, 2, 0.0);
        } else {
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
    }

    void selectFont(bool antialias)
    {
        const CFontDesc& font = getFont();
        cairo_select_font_face(cr, font.name.c_str(),
                               (font.style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               (font.style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, font.size);
        // cairo_set_font_options keeps its own copy, so the options can be destroyed right after.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }

    // Both are owned by this object and released in the destructor.
    cairo_surface_t* surface;
    cairo_t* cr;
};

} // namespace

std::unique_ptr<CDrawContext> platform::createDrawContext(PixelImage& target, double scale)
{
    // Written as a negated range test so that a NaN scale is rejected too. An empty target or a
    // scale outside 1 to 4 gives null.
    if (target.isEmpty() || !(scale >= 1.0 && scale <= 4.0))
        return nullptr;
    return std::make_unique<CairoDrawContext>(target, scale);
}

} // namespace qgui
