#include "engine/ImageCodec.h"

#include <png.h>

#include <cstring>

namespace eng {

Image decodePng(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        png_image_free(&img);
        return {};
    }
    std::uint64_t pixels = std::uint64_t{img.width} * img.height;
    if (img.width == 0 || img.height == 0 || pixels > kMaxImagePixels) {
        png_image_free(&img);
        return {};
    }
    img.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba.resize(static_cast<std::size_t>(pixels) * 4);
    // A transparent background colour and no colormap: plain straight-alpha RGBA rows.
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    png_image_free(&img);
    return out;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.empty()) return {};
    std::uint64_t pixels = std::uint64_t(image.width) * std::uint64_t(image.height);
    if (pixels > kMaxImagePixels || image.rgba.size() < pixels * 4) return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        return {};
    }
    out.resize(size);
    return out;
}

Image PngImageDecoder::decode(const std::vector<std::uint8_t>& bytes, const std::string&) {
    return decodePng(bytes);
}

}  // namespace eng
