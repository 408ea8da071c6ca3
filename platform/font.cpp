// Font loading with FreeType (weight axis set through the variation design coordinates), shaping
// with HarfBuzz's OpenType functions, paragraph layout and a shelf-packed glyph atlas.
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

namespace vellomar::platform {

// UTF-8 ------------------------------------------------------------------------------------------

size_t utf8_char_length(std::string_view s, size_t i) {
    // Zero comes back only at or past the end. Inside the string the result is at least 1, so a
    // loop that adds it to its index moves forward even through broken text.
    if (i >= s.size()) return 0;
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The count comes from the high bits of the lead byte: 0xE2 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte matches no pattern and counts as 1.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    if (i + n > s.size()) return 1;  // cut short: one broken byte at a time
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 1;  // broken sequence
    }
    return n;
}

std::vector<uint32_t> utf8_code_points(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8_char_length(s, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        if (n == 1) {
            // A length of 1 with the high bit set can only be a broken byte, so each of those
            // becomes one U+FFFD replacement character.
            cp = c < 0x80 ? c : 0xfffd;
        } else {
            // The mask strips the length bits from the lead byte, then each later byte adds 6
            // bits. For E2 80 A6, n is 3 and the mask 0x0F, giving 2, then 0x80, then 0x2026.
            cp = c & (0xff >> (n + 1));
            for (size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The inverse of the decoding above: the lead byte carries the length and top bits, and each
// following byte 6 more. U+00E9 takes the two-byte branch and becomes C3 A9.
std::string utf8_encode(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
    return out;
}

// FreeType library and face ----------------------------------------------------------------------

namespace {
// Started on first use and never shut down, so a face destroyed late at program exit still has its
// library. Font::load tests the result for null before it opens a file.
FT_Library ft_library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}
// Ids are handed out once and not reused. They go into the atlas keys, so a new font can't pick up
// bitmaps cached for one that is gone.
std::atomic<uint64_t> next_font_id{1};
}  // namespace

class FontFace {
  public:
    // FreeType reads a memory face straight from these bytes and does not copy them, so they must
    // live as long as the face. Members are destroyed after the destructor body, which keeps that
    // order.
    std::shared_ptr<std::vector<unsigned char>> data;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    bool weight_axis = false;
    // Despite the name this counts quarter-pixel steps, not pixels. Real sizes are at least 4
    // steps, so the initial 0 makes the first glyph set the size.
    int set_pixel_size = 0;
    double upem = 1000.0;
    ~FontFace() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, double weight) {
    auto resolved = resolve_resource(path, {".ttf", ".otf", ".woff2", ".woff"});
    if (!resolved || !ft_library()) return nullptr;
    std::ifstream in(*resolved, std::ios::binary);
    if (!in) return nullptr;
    auto data = std::make_shared<std::vector<unsigned char>>((std::istreambuf_iterator<char>(in)),
                                                             std::istreambuf_iterator<char>());
    auto face = std::make_unique<FontFace>();
    face->data = data;
    if (FT_New_Memory_Face(ft_library(), data->data(), FT_Long(data->size()), 0, &face->face) !=
        0) {
        face->face = nullptr;
        return nullptr;
    }
    // Metrics and advances are divided by this value, so a face that reports no units falls back
    // to 1000.
    face->upem = face->face->units_per_EM > 0 ? face->face->units_per_EM : 1000.0;
    std::vector<hb_variation_t> variations;
    FT_MM_Var* mm = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face->face) && FT_Get_MM_Var(face->face, &mm) == 0) {
        std::vector<FT_Fixed> coords(mm->num_axis);
        for (FT_UInt a = 0; a < mm->num_axis; ++a) {
            // Axes other than weight stay at their default. Coordinates are 16.16 fixed point: a
            // weight of 950 on an axis from 200 to 900 is clamped to 900 and stored as 900 *
            // 65536.
            coords[a] = mm->axis[a].def;
            if (mm->axis[a].tag == FT_MAKE_TAG('w', 'g', 'h', 't')) {
                double lo = mm->axis[a].minimum / 65536.0, hi = mm->axis[a].maximum / 65536.0;
                double w = std::clamp(weight, lo, hi);
                coords[a] = FT_Fixed(std::lround(w * 65536.0));
                face->weight_axis = true;
                // HarfBuzz needs the same weight as FreeType, because advances come from one and
                // bitmaps from the other. With different weights the spacing would not match the
                // drawn glyphs.
                variations.push_back({HB_TAG('w', 'g', 'h', 't'), float(w)});
            }
        }
        FT_Set_Var_Design_Coordinates(face->face, FT_UInt(coords.size()), coords.data());
        FT_Done_MM_Var(ft_library(), mm);
    }
    // HarfBuzz reads the tables through FreeType, which also unpacks WOFF2 for us.
    hb_face_t* hb_face = hb_ft_face_create_referenced(face->face);
    face->hb = hb_font_create(hb_face);
    // The HarfBuzz font holds its own reference to the face, so the local one is dropped here.
    hb_face_destroy(hb_face);
    // With the OpenType functions HarfBuzz takes its metrics from the font tables, so the pixel
    // size that atlas_glyph_at sets on the FreeType face has no effect on layout.
    hb_ot_font_set_funcs(face->hb);
    if (!variations.empty()) {
        hb_font_set_variations(face->hb, variations.data(), unsigned(variations.size()));
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->_face = std::move(face);
    font->_weight = weight;
    font->_id = next_font_id++;
    return font;
}

const std::shared_ptr<Font>& Font::fallback() {
    // Loaded once, on first use. A failed load is kept as well, so the result can be null and is
    // not tried again.
    static std::shared_ptr<Font> font = Font::load("assets/fonts/NunitoSans", 400.0);
    return font;
}

bool Font::has_weight_axis() const {
    return _face->weight_axis;
}

double Font::ascent(double size) const {
    hb_font_extents_t ext{};
    hb_font_set_scale(_face->hb, int(_face->upem), int(_face->upem));
    hb_font_get_h_extents(_face->hb, &ext);
    return ext.ascender / _face->upem * size;
}

double Font::descent(double size) const {
    hb_font_extents_t ext{};
    hb_font_set_scale(_face->hb, int(_face->upem), int(_face->upem));
    hb_font_get_h_extents(_face->hb, &ext);
    // HarfBuzz gives the descender as negative below the baseline; the sign is turned so that
    // callers get a positive distance.
    return -ext.descender / _face->upem * size;
}

double Font::line_height(double size) const {
    hb_font_extents_t ext{};
    hb_font_set_scale(_face->hb, int(_face->upem), int(_face->upem));
    hb_font_get_h_extents(_face->hb, &ext);
    // Subtracting the negative descender adds it. With 1000 units per em, ascender 800, descender
    // -200 and gap 100, a size of 20 gives 22.
    return (ext.ascender - ext.descender + ext.line_gap) / _face->upem * size;
}

std::shared_ptr<const ShapedRun> Font::shape_shared(std::string_view text, double size) const {
    std::string& key = _key;
    // The key is the raw bytes of the size followed by the text, so the same text at another size
    // is a separate entry. The string is a member, so its storage is reused between lookups.
    key.assign(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text);
    auto it = _shape_cache.find(key);
    // Runs are handed out as shared pointers, so one a caller still holds survives the clearing of
    // the cache below.
    if (it != _shape_cache.end()) return it->second;
    if (_shape_cache.size() > 8192) _shape_cache.clear();  // bound the memory a long run may use
    ShapedRun run;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(buf);
    // Shape in font units and scale ourselves, so layout is independent of any hinting.
    hb_font_set_scale(_face->hb, int(_face->upem), int(_face->upem));
    hb_shape(_face->hb, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // Converts font units to the requested size: at 1000 units per em and size 24, an advance of
    // 500 moves the pen by 12.
    double k = size / _face->upem;
    double pen = 0.0;
    run.glyphs.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        // After shaping, the codepoint field holds a glyph index, not a character. Offsets shift
        // only this glyph, while the advance moves the pen for those that follow.
        run.glyphs.push_back({info[i].codepoint, pen + pos[i].x_offset * k, pos[i].y_offset * k});
        pen += pos[i].x_advance * k;
    }
    run.width = pen;
    hb_buffer_destroy(buf);
    auto shared = std::make_shared<const ShapedRun>(std::move(run));
    _shape_cache.emplace(key, shared);
    return shared;
}

double Font::string_width(std::string_view text, double size) const {
    return shape(text, size).width;
}

TextLayout Font::layout(std::string_view text, double size, double width, int max_lines) const {
    TextLayout out;
    out.line_height = line_height(size);
    out.ascent = ascent(size);
    // Written as a negation so that zero, negative and NaN widths all mean no wrapping.
    const bool unlimited_width = !(width > 0.0);
    auto fits = [&](std::string_view s) {
        // The small tolerance lets text fit a box that was sized from its own measured width
        // despite rounding.
        return unlimited_width || string_width(s, size) <= width + 1e-6;
    };
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end, so empty text gives one empty line and "a\n" gives two, "a"
    // and an empty one.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
        // Greedy fill word by word; a word too wide alone is cut between code points.
        std::string line;
        size_t i = 0;
        bool para_had_line = false;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == para.npos ? para.npos : sp - i);
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            if (fits(candidate)) {
                line = std::move(candidate);
            } else {
                if (!line.empty()) {
                    lines.push_back(line);
                    para_had_line = true;
                    line.clear();
                }
                std::string w(word);
                // If three letters fit, "abcdefgh" gives the lines "abc" and "def", and "gh" stays
                // as the open line that the next word may join.
                while (!fits(w)) {
                    // Take as many code points as fit, at least one, so a narrow box still ends.
                    size_t best = utf8_char_length(w, 0);
                    while (best < w.size()) {
                        size_t next = best + utf8_char_length(w, best);
                        if (!fits(std::string_view(w).substr(0, next))) break;
                        best = next;
                    }
                    // A single code point wider than the box can't be cut further, so it is kept
                    // as it is and overflows.
                    if (best >= w.size()) break;
                    lines.push_back(w.substr(0, best));
                    para_had_line = true;
                    w = w.substr(best);
                }
                line = w;
            }
            if (sp == para.npos) break;
            i = sp + 1;
        }
        // A blank paragraph still takes a line. If its text has already gone out as lines and
        // nothing is left over, no extra empty line is added.
        if (!line.empty() || !para_had_line) lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (max_lines > 0 && int(lines.size()) > max_lines) {
        lines.resize(size_t(max_lines));
        out.truncated = true;
        const std::string ellipsis = "\xE2\x80\xA6";
        std::string& last = lines.back();
        // Drops one whole code point at a time, stepping back over continuation bytes, until the
        // ellipsis fits too. In a very narrow box the ellipsis is left alone on the line.
        while (!last.empty() && !fits(last + ellipsis)) {
            size_t p = last.size() - 1;
            while (p > 0 && (static_cast<unsigned char>(last[p]) & 0xc0) == 0x80) --p;
            last.resize(p);
        }
        while (!last.empty() && last.back() == ' ') last.pop_back();
        last += ellipsis;
    }
    for (auto& l : lines) {
        // Measured only now, so the width of a shortened line includes its ellipsis, and before
        // the string is moved out.
        double w = string_width(l, size);
        out.width = std::max(out.width, w);
        out.lines.push_back({std::move(l), w});
    }
    return out;
}

// Glyph atlas -----------------------------------------------------------------------------------

namespace {
constexpr int ATLAS_SIZE = 1024;
// Pages kept before the oldest is let go. A page let go is never cleared: the draw lists that
// still name it keep its texture alive, so text recorded earlier in a frame stays whole.
constexpr size_t MAX_ATLAS_PAGES = 8;

struct AtlasPage {
    TextureRef texture = std::make_shared<Texture>(Image(ATLAS_SIZE, ATLAS_SIZE, 0xffffff00u));
    int shelf_x = 1, shelf_y = 1, shelf_h = 0;
    // Names the page for good; its index in the vector shifts when the oldest page is removed.
    uint64_t serial = 0;

    // Places a w x h box with a one-pixel gutter; false when the page is full.
    bool place(int w, int h, int& x, int& y) {
        if (w + 2 > ATLAS_SIZE || h + 2 > ATLAS_SIZE) return false;
        // Works on copies, so a box that does not fit leaves the shelf position untouched and a
        // smaller one can still be placed.
        int sx = shelf_x, sy = shelf_y, sh = shelf_h;
        // Starts a new shelf below the tallest box of this one. After a box 10 wide at x 1 the
        // next goes at 12, leaving one pixel free so that filtering doesn't pick up a neighbour.
        if (sx + w + 1 > ATLAS_SIZE) {
            sy += sh + 1;
            sx = 1;
            sh = 0;
        }
        if (sy + h + 1 > ATLAS_SIZE) return false;
        x = sx;
        y = sy;
        shelf_x = sx + w + 1;
        shelf_y = sy;
        shelf_h = std::max(sh, h);
        return true;
    }
};

struct Atlas {
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs;
    std::unordered_map<uint64_t, uint64_t> glyph_page;  // glyph key -> page serial
    uint64_t generation = 0;
    uint64_t next_serial = 0;

    AtlasPage& newest() {
        if (pages.empty()) add_page();
        return *pages.back();
    }
    void add_page() {
        auto page = std::make_unique<AtlasPage>();
        page->serial = next_serial++;
        pages.push_back(std::move(page));
        // The new page is already at the back, so the ninth page pushes out the first and never
        // itself.
        if (pages.size() <= MAX_ATLAS_PAGES) return;
        // Let the oldest page go: its glyphs are made again on a later page when next drawn.
        const uint64_t gone = pages.front()->serial;
        pages.erase(pages.begin());
        for (auto it = glyph_page.begin(); it != glyph_page.end();) {
            if (it->second == gone) {
                // Glyph entries hold a reference to their page's texture, so they must go with the
                // page. This also ends the life of pointers that atlas_glyph_at returned for them.
                glyphs.erase(it->first);
                it = glyph_page.erase(it);
            } else {
                ++it;
            }
        }
        ++generation;
    }
};

Atlas& atlas() {
    static Atlas a;
    return a;
}

// Sizes are rasterised in quarter pixels, so text under an animated scale grows and shrinks in
// steps too small to see, while the same size always finds the same bitmaps.
constexpr int SIZE_STEPS_PER_PIXEL = 4;
// At four steps per pixel the largest size is 1600 steps, which fits the 12 bits the glyph key
// leaves for it.
constexpr int MAX_PIXEL_SIZE = 400;
}  // namespace

const TextureRef& Font::atlas_texture() {
    return atlas().newest().texture;
}
uint64_t Font::atlas_generation() {
    return atlas().generation;
}
size_t Font::atlas_page_count() {
    return atlas().pages.size();
}

const AtlasGlyph* Font::atlas_glyph(uint32_t glyph, int pixel_size) const {
    return atlas_glyph_at(glyph, double(pixel_size));
}

double Font::raster_size(double pixel_size) {
    // 12.3 pixels is 49.2 steps, rounded to 49, so the glyph is rasterised at 12.25. The result is
    // at least 1 pixel and at most 400.
    double steps = std::round(pixel_size * SIZE_STEPS_PER_PIXEL);
    return std::clamp(steps, double(SIZE_STEPS_PER_PIXEL),
                      double(MAX_PIXEL_SIZE * SIZE_STEPS_PER_PIXEL)) /
           SIZE_STEPS_PER_PIXEL;
}

const AtlasGlyph* Font::atlas_glyph_at(uint32_t glyph, double pixel_size) const {
    if (!(pixel_size > 0)) return nullptr;
    const int steps = int(std::lround(raster_size(pixel_size) * SIZE_STEPS_PER_PIXEL));
    Atlas& a = atlas();
    // Font id, glyph index and size steps sit in separate bit ranges, so the key tells all three
    // apart.
    uint64_t key = (_id << 40) ^ (uint64_t(glyph) << 12) ^ uint64_t(steps);
    auto it = a.glyphs.find(key);
    if (it != a.glyphs.end()) return &it->second;
    FT_Face f = _face->face;
    if (_face->set_pixel_size != steps) {
        // 26.6 fixed point at 72 dpi: a point is a pixel, a quarter pixel is 16 units.
        FT_Set_Char_Size(f, 0, FT_F26Dot6(steps * (64 / SIZE_STEPS_PER_PIXEL)), 72, 72);
        _face->set_pixel_size = steps;
    }
    // Hinting is off to agree with the unhinted advances used in shaping. A failed load is not
    // cached, so the next request tries again.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return nullptr;
    // The bitmap belongs to the face's glyph slot, which the next load overwrites, so its pixels
    // are copied before this call ends.
    const FT_Bitmap& bm = f->glyph->bitmap;
    AtlasGlyph g;
    g.w = int(bm.width);
    g.h = int(bm.rows);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    // A glyph without pixels, such as a space, takes no atlas room and has no page. It is still
    // cached below, and dropping a page leaves it in place.
    if (g.w > 0 && g.h > 0) {
        AtlasPage* page = &a.newest();
        if (!page->place(g.w, g.h, g.x, g.y)) {
            // Full: a fresh page. Nothing already placed moves or is overwritten.
            a.add_page();
            page = &a.newest();
            if (!page->place(g.w, g.h, g.x, g.y)) return nullptr;
        }
        g.page = page->texture;
        Image& img = page->texture->mutable_image();
        for (int row = 0; row < g.h; ++row) {
            const unsigned char* src = bm.buffer + row * bm.pitch;
            // Coverage goes into the fourth channel only; the other three keep the value the page
            // was filled with.
            for (int col = 0; col < g.w; ++col) img.at(g.x + col, g.y + row)[3] = src[col];
        }
        page->texture->mark_rows_changed(g.y, g.y + g.h);
        a.glyph_page[key] = page->serial;
    }
    // Map elements keep their address when the table grows, so the pointer stays good until the
    // glyph's page is let go.
    return &a.glyphs.emplace(key, g).first->second;
}

}  // namespace vellomar::platform
