/*
 * Moves pixels between cairo's premultiplied 32-bit words and straight-alpha byte images, edits
 * those images and writes them as PNG. Drawing goes through makeSurface() and fromSurface(), while
 * toSurface() takes an image back for further drawing. The copying helpers work on whole pixels
 * without blending.
 */
#include "Raster.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace assetgen {

// Dividing by alpha restores the straight colour, with a / 2 added for rounding: a stored 64 at
// alpha 128 gives (16320 + 64) / 128 = 128. Fully transparent pixels keep the zeros from the
// constructor, which avoids dividing by zero.
Rgba fromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Rgba out(w, h);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, which cairo chooses and which may exceed width * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            const unsigned a = v >> 24;
            std::uint8_t* p = out.at(x, y);
            p[3] = std::uint8_t(a);
            if (a == 0) continue;
            const unsigned r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            p[0] = std::uint8_t(std::min(255u, (r * 255 + a / 2) / a));
            p[1] = std::uint8_t(std::min(255u, (g * 255 + a / 2) / a));
            p[2] = std::uint8_t(std::min(255u, (b * 255 + a / 2) / a));
        }
    }
    return out;
}

cairo_surface_t* toSurface(const Rgba& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i) {
            const std::uint8_t* p = image.at(i, j);
            const unsigned a = p[3];
            // Division truncates, so a round trip can lose a little: 200 at alpha 100 is stored as
            // 78 and read back as 199.
            const unsigned r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            reinterpret_cast<std::uint32_t*>(d + j * stride)[i] =
                (a << 24) | (r << 16) | (g << 8) | b;
        }
    // Cairo must be told that the pixels were changed directly, or it may go on using cached
    // content.
    cairo_surface_mark_dirty(s);
    return s;
}

Rgba upscaleNearest(const Rgba& src, int factor) {
    Rgba out(src.width * factor, src.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(out.at(x, y), src.at(x / factor, y / factor), 4);
    return out;
}

void blit(Rgba& dst, const Rgba& src, int x0, int y0) {
    for (int y = 0; y < src.height; ++y) {
        if (y + y0 < 0 || y + y0 >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            if (x + x0 < 0 || x + x0 >= dst.width) continue;
            std::memcpy(dst.at(x + x0, y + y0), src.at(x, y), 4);
        }
    }
}

// Parts of the rectangle outside the source stay transparent, so the result has the requested size
// even when it overlaps an edge.
Rgba crop(const Rgba& src, int x0, int y0, int w, int h) {
    Rgba out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x + x0 >= 0 && y + y0 >= 0 && x + x0 < src.width && y + y0 < src.height)
                std::memcpy(out.at(x, y), src.at(x + x0, y + y0), 4);
    return out;
}

void posterize(Rgba& image, int levels) {
    const int steps = levels - 1;
    for (std::size_t i = 0; i < image.px.size(); i += 4) {
        std::uint8_t* p = &image.px[i];
        // Rounds to the nearest step, then scales back to 0..255. With 16 levels, 100 becomes step
        // 6 and then 102. At least 2 levels are needed, since 1 would divide by zero.
        for (int k = 0; k < 4; ++k) p[k] = std::uint8_t((p[k] * steps + 127) / 255 * 255 / steps);
        if (p[3] == 0) p[0] = p[1] = p[2] = 0;
    }
}

bool writePng(const std::string& path, const Rgba& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here, so cleanup for the calls below belongs in this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "assetgen: libpng failed on %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so its result decides success.
    return std::fclose(f) == 0;
}

cairo_surface_t* makeSurface(int widthPx, int heightPx) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx);
}

}  // namespace assetgen
