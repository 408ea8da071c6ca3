// PNG reading and writing through libpng, resource path resolution and texture identities.
#include "platform/image.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/system.h"

#ifndef VELLOMAR_DATA_FROM_EXECUTABLE
// Taken relative to the executable's folder, so a program in /opt/app/bin looks in
// /opt/app/share/vellomar. A build may define its own value beforehand.
#define VELLOMAR_DATA_FROM_EXECUTABLE "../share/vellomar"
#endif

namespace vellomar::platform {

// The colour is packed as 0xRRGGBBAA: 0xff8000ff writes the bytes 255, 128, 0, 255. An image
// without pixels is left as it is.
void Image::fill(uint32_t rgba) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = (rgba >> 24) & 0xff;
        pixels[i + 1] = (rgba >> 16) & 0xff;
        pixels[i + 2] = (rgba >> 8) & 0xff;
        pixels[i + 3] = rgba & 0xff;
    }
}

// Scales each byte from 0..255 to 0..1. The coordinates are not checked, so they must lie inside
// the image.
Color Image::pixel(int x, int y) const {
    const uint8_t* p = at(x, y);
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

std::optional<Image> load_png(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
    // Set after the header is read, because that call fills in the file's own format. It makes
    // libpng convert to 8-bit RGBA, and PNG_IMAGE_SIZE below depends on it.
    img.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating: a hostile file must not exhaust memory.
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        // Leaving before png_image_finish_read means the reader's state has to be released by
        // hand.
        png_image_free(&img);
        return std::nullopt;
    }
    Image out;
    out.width = int(img.width);
    out.height = int(img.height);
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows, top to bottom, which is the layout Image::at()
    // expects.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

bool save_png(const Image& image, const std::string& path) {
    if (image.empty()) return false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself: if the folder is still absent, the write below
    // fails and gives false.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(image.width);
    img.height = png_uint_32(image.height);
    img.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&img, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

std::string find_resource_root(const std::string& executable_dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!executable_dir.empty()) {
        const fs::path exe(executable_dir);
        // The first candidate with an "assets" folder inside wins, so installed data comes before
        // a folder next to the executable.
        for (const fs::path& candidate : {exe / VELLOMAR_DATA_FROM_EXECUTABLE, exe}) {
            if (fs::is_directory(candidate / "assets", ec)) {
                // Resolves the ".." in the path; if that fails, the unresolved candidate is still
                // usable.
                fs::path found = fs::weakly_canonical(candidate, ec);
                return (ec ? candidate : found).string();
            }
        }
    }
#ifdef VELLOMAR_SOURCE_DIR
    return VELLOMAR_SOURCE_DIR;
#else
    return ".";
#endif
}

namespace {
// The search runs on first use. The setter and the getter share this one string, so a reference
// from resource_root() shows a root set later.
std::string& root_storage() {
    static std::string root = find_resource_root(System::executable_dir());
    return root;
}
}  // namespace

void set_resource_root(const std::string& root) {
    root_storage() = root;
}
const std::string& resource_root() {
    return root_storage();
}

std::optional<std::string> resolve_resource(const std::string& path,
                                            const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    if (path.empty()) return std::nullopt;
    fs::path p(path);
    if (p.is_relative()) p = fs::path(resource_root()) / p;
    std::error_code ec;
    // The exact path wins over the listed extensions, which are then tried in the order given.
    // With {".woff2"}, a missing "X.ttf" becomes the stem "X" and then "X.woff2".
    if (fs::is_regular_file(p, ec)) return p.string();
    fs::path stem = p;
    stem.replace_extension();
    for (const auto& ext : extensions) {
        fs::path candidate = stem;
        candidate += ext;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

bool resource_exists(const std::string& path) {
    return resolve_resource(path, {".png", ".ttf", ".otf", ".woff2", ".woff", ".tres", ".res"})
        .has_value();
}

namespace {
// Ids start at 1 and are not reused while the program runs; the atomic counter keeps them distinct
// across threads.
std::atomic<uint64_t> next_texture_id{1};
}

Texture::Texture(Image image) : _image(std::move(image)), _id(next_texture_id++) {}

namespace {
// Row changes remembered per texture; a back-end further behind takes the whole image.
constexpr size_t MAX_ROW_CHANGES = 64;
}  // namespace

// Forgetting the row history and moving _rows_known_from up to the new version makes
// changed_rows_since() answer false for every older version.
void Texture::mark_changed() {
    ++_version;
    _row_changes.clear();
    _rows_known_from = _version;
}

void Texture::mark_rows_changed(int y0, int y1) {
    ++_version;
    y0 = std::clamp(y0, 0, _image.height);
    // A reversed range collapses to an empty one, which still takes a version but adds no rows.
    y1 = std::clamp(y1, y0, _image.height);
    if (_row_changes.size() >= MAX_ROW_CHANGES) {
        _row_changes.erase(_row_changes.begin());
        // Dropping the oldest change moves the known range up. With versions 2 to 65 stored,
        // version 66 drops 2 and the oldest left is 3, so a back-end at version 2 can still be
        // served and one at 1 takes the whole image.
        _rows_known_from = _row_changes.empty() ? _version - 1 : _row_changes.front().version - 1;
    }
    _row_changes.push_back({_version, y0, y1});
}

// Joins the spans of all later changes, gaps included: rows 2-5 at version 2 and 10-12 at version
// 3 give 2-12 since version 1, and 10-12 since version 2. When it returns false, y0 and y1 are
// left untouched.
bool Texture::changed_rows_since(uint64_t version, int& y0, int& y1) const {
    if (version < _rows_known_from || version > _version) return false;
    y0 = _image.height;
    y1 = 0;
    for (const RowChange& c : _row_changes) {
        if (c.version <= version || c.y1 <= c.y0) continue;
        y0 = std::min(y0, c.y0);
        y1 = std::max(y1, c.y1);
    }
    if (y1 <= y0) y0 = y1 = 0;
    return true;
}

// Nothing is cached here: loading a path twice gives two textures with their own ids.
std::shared_ptr<Texture> Texture::load(const std::string& path) {
    auto resolved = resolve_resource(path, {".png"});
    if (!resolved) return nullptr;
    auto img = load_png(*resolved);
    if (!img) return nullptr;
    return std::make_shared<Texture>(std::move(*img));
}

const std::shared_ptr<Texture>& Texture::white() {
    static std::shared_ptr<Texture> tex = std::make_shared<Texture>(Image(1, 1, 0xffffffffu));
    return tex;
}

}  // namespace vellomar::platform
