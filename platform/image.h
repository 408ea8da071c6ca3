// RGBA images, PNG reading and writing, textures and resource paths loaded relative to the assets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace vellomar::platform {

// 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h, uint32_t rgba = 0) : width(w), height(h), pixels(size_t(w) * h * 4) {
        fill(rgba);
    }
    bool empty() const { return width <= 0 || height <= 0; }
    void fill(uint32_t rgba);
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
    Color pixel(int x, int y) const;
};

// Reads a PNG file; empty optional when the file is missing or not a readable PNG.
std::optional<Image> load_png(const std::string& path);
bool save_png(const Image& image, const std::string& path);

// Resource paths: a relative path is looked up under the resource root. A path without an
// extension, or whose extension is missing on disk, is also tried with the usual extensions of
// that kind of resource, so "assets/fonts/X" finds X.woff2.
void set_resource_root(const std::string& root);
// The root found from the running executable (find_resource_root) until one is set.
const std::string& resource_root();
// The folder that holds "assets/" for a program in executable_dir: the install prefix's data
// folder (bin/../share/vellomar), else the executable's own folder (a game folder carried
// whole), else the source tree the build came from (programs and tests run in the build tree).
std::string find_resource_root(const std::string& executable_dir);
std::optional<std::string> resolve_resource(const std::string& path,
                                            const std::vector<std::string>& extensions);
bool resource_exists(const std::string& path);

// A texture: an image plus an identity and a version that back-ends use to cache uploads.
class Texture {
  public:
    explicit Texture(Image image);
    // Loads a PNG by resource path; null when the resource does not exist or cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path);
    // A 1x1 opaque white texture, sampled where a primitive has no texture of its own.
    static const std::shared_ptr<Texture>& white();

    int width() const { return _image.width; }
    int height() const { return _image.height; }
    Vector2 size() const { return {double(_image.width), double(_image.height)}; }
    const Image& image() const { return _image; }
    Image& mutable_image() { return _image; }
    uint64_t id() const { return _id; }
    uint64_t version() const { return _version; }
    // The whole image changed.
    void mark_changed();
    // Only rows y0 up to (not including) y1 changed: a back-end holding an older version may
    // upload just those rows.
    void mark_rows_changed(int y0, int y1);
    // The rows changed since `version`, as one span (empty when none); false when that is not
    // known (a whole change since, or too many changes ago), and the whole image is to be taken.
    bool changed_rows_since(uint64_t version, int& y0, int& y1) const;

  private:
    struct RowChange {
        uint64_t version;
        int y0, y1;
    };
    Image _image;
    uint64_t _id;
    uint64_t _version = 1;
    // Every change after version _rows_known_from, one per version, oldest first.
    std::vector<RowChange> _row_changes;
    uint64_t _rows_known_from = 1;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace vellomar::platform
