// Fonts: FreeType faces with the OpenType weight axis, HarfBuzz shaping, metrics, paragraph
// wrapping with a line limit and an ellipsis, and the glyph atlas shared by every font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/image.h"
#include "platform/types.h"

namespace vellomar::platform {

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

// One shaped glyph, positions in local units at the size it was shaped at, from the run's origin.
struct ShapedGlyph {
    uint32_t glyph = 0;
    double x = 0.0;
    double y = 0.0;  // offset upward from the baseline
};

struct ShapedRun {
    std::vector<ShapedGlyph> glyphs;
    double width = 0.0;
};

struct TextLine {
    std::string text;
    double width = 0.0;
};

// A laid-out paragraph: lines top to bottom, each line_height apart, first baseline at ascent.
struct TextLayout {
    std::vector<TextLine> lines;
    double line_height = 0.0;
    double ascent = 0.0;
    double width = 0.0;  // the widest line
    bool truncated = false;
    double height() const { return line_height * double(lines.size()); }
};

// Where a glyph's bitmap sits in the atlas, with its bearing in device pixels.
struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    // The atlas page holding the bitmap (null for a glyph with no bitmap, such as a space).
    TextureRef page;
};

class FontFace;

// A font: one font file at one weight. Sizes are given per call, in local units.
class Font {
  public:
    // Loads a font by resource path (an extension may be left off) at an OpenType weight; fonts
    // without a weight axis ignore it. Null when the file is missing or unreadable.
    static std::shared_ptr<Font> load(const std::string& path, double weight = 400.0);
    // Nunito Sans at 400 from the assets: drawn where a control has no font of its own.
    static const std::shared_ptr<Font>& fallback();
    ~Font();

    double weight() const { return _weight; }
    bool has_weight_axis() const;
    double ascent(double size) const;
    double descent(double size) const;
    double line_height(double size) const;
    double string_width(std::string_view text, double size) const;
    Vector2 string_size(std::string_view text, double size) const {
        return {string_width(text, size), line_height(size)};
    }
    const ShapedRun& shape(std::string_view text, double size) const {
        return *shape_shared(text, size);
    }
    std::shared_ptr<const ShapedRun> shape_shared(std::string_view text, double size) const;
    // Breaks text into lines no wider than width (explicit "\n" always breaks; words break
    // inside only when a word alone is too wide). max_lines <= 0 means no limit; past the limit
    // the last shown line ends in an ellipsis that fits within the width.
    TextLayout layout(std::string_view text, double size, double width, int max_lines = 0) const;

    // The glyph's bitmap at a device pixel size, added to the shared atlas on first use.
    // Fractional sizes are rasterised at raster_size(pixel_size), in quarter pixels. The pointer
    // stays good until atlas_generation() changes.
    const AtlasGlyph* atlas_glyph(uint32_t glyph, int pixel_size) const;
    const AtlasGlyph* atlas_glyph_at(uint32_t glyph, double pixel_size) const;
    static double raster_size(double pixel_size);
    // The atlas is a list of pages: a full page is never cleared, a new one is started, and past
    // a few pages the oldest is let go (draw lists holding it keep its texture alive).
    // atlas_texture() is the page new glyphs go to.
    static const TextureRef& atlas_texture();
    static size_t atlas_page_count();
    // Grows each time a page is let go; glyph pointers from before are then stale.
    static uint64_t atlas_generation();
    uint64_t id() const { return _id; }

  private:
    Font() = default;
    std::unique_ptr<FontFace> _face;
    double _weight = 400.0;
    uint64_t _id = 0;
    mutable std::unordered_map<std::string, std::shared_ptr<const ShapedRun>> _shape_cache;
    mutable std::string _key;
};

using FontRef = std::shared_ptr<Font>;

// UTF-8 helpers: code points of a string, and the byte length of the code point starting at i.
std::vector<uint32_t> utf8_code_points(std::string_view text);
size_t utf8_char_length(std::string_view text, size_t i);
std::string utf8_encode(uint32_t code_point);

}  // namespace vellomar::platform
