/*
 * Rasterises each theme's typeface with FreeType and writes bitmap fonts: a PNG glyph page plus a
 * text .fnt that says where each glyph sits and how it is spaced. writeFonts runs writeOne for
 * both scales and both the game and menu variants, then writes the font's licence text. Inside
 * writeOne, each code point goes through renderCoverage for its shape and compose for its colours,
 * then the images are packed, drawn onto the page and listed. The FreeType library and the opened
 * faces are shared statics, and a face keeps its last pixel size, so the size is set before
 * metrics or glyphs are read.
 */
#include "Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "Painter.h"
#include "Raster.h"

namespace assetgen {

namespace {

// Initialised on first use and kept for the rest of the run, because the faces cached in openFace
// belong to this library object.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// The look of one font variant. Lengths are in SD pixels and writeOne and compose multiply them by
// the scale, so one entry serves both SD and HD.
struct Style {
    unsigned fill;
    unsigned outline;
    double outlineR;  // pixels at SD
    double shadow;    // drop-shadow offset, pixels at SD (0: none)
    double shadowAlpha;
    bool glow;  // soft halo instead of a hard outline
    bool mono;  // pixel font: rendered without antialiasing at its native size
};

Style styleFor(Theme theme, bool menu) {
    switch (theme) {
        case Theme::Cartoon:
            return {0xFFFFFF, 0x4A2A12, menu ? 3.0 : 2.0, menu ? 3.0 : 2.0, 0.45, false, false};
        case Theme::Futuristic:
            // The menu's titles glow; the HUD sits over the bright grid, where a glow of the
            // grid's own cyan would melt into it: a hard dark outline there.
            if (!menu) return {0xF0FFFF, 0x05081A, 2.0, 0, 0, false, false};
            return {0xF0FFFF, 0x00E5FF, 4.0, 0, 0, true, false};
        case Theme::Doodle:
            // Graphite on a paper-white outline wide enough to cut the text out of the
            // hatching and the flowers behind it.
            return {0x1A1A1A, 0xFFFDF5, menu ? 3.0 : 2.0, 0, 0, false, false};
        case Theme::Retro:
            // Retro ignores `menu`: its menu font is the same 16-pixel raster enlarged by
            // writeOne, while the outline and shadow stay one SD pixel wide.
            return {0xFCFCFC, 0x000000, 1, 1, 1.0, false, true};
    }
    return {};
}

// Pixel sizes at SD; HD doubles them. The game font sets the HUD, whose rows are one icon
// (22 points) apart: a six-digit score has to end before the pause icon at 4.75 / 16 of a
// 480-point window, and a four-digit star count before the token icon, outline included.
int pixelSize(Theme theme, bool menu) {
    // Both Retro sizes are multiples of 16 because writeOne divides the enlargement back out: menu
    // HD is 32 * 2 / 4 = 16 and game SD is 16 * 1 / 1 = 16, so the face is rasterised at 16 pixels
    // in all four cases.
    if (theme == Theme::Retro) return menu ? 32 : 16;
    if (theme == Theme::Futuristic) return menu ? 36 : 12;
    if (theme == Theme::Doodle) return menu ? 36 : 15;
    return menu ? 36 : 13;
}

// One character entry of the .fnt: the composed image, its placement relative to the pen, and its
// position on the page. An image of zero width marks a glyph without ink, such as the space, which
// takes no page room but still advances the pen.
struct Glyph {
    unsigned cp = 0;
    Rgba image;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;
};

// Coverage (0..255) of one glyph at `px` pixels, with its placement.
struct Coverage {
    int w = 0, h = 0, left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> a;
};

// Rasterises at `px` and then enlarges bitmap, bearings and advance together by `upscale`, so the
// spacing stays in step with the pixels. If FreeType cannot load the glyph, the result is empty
// with a zero advance.
Coverage renderCoverage(FT_Face face, unsigned cp, int px, bool mono, int upscale) {
    Coverage c;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    // A code point the face lacks gives index 0, which FreeType draws as the face's missing-glyph
    // shape.
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(
            face, index,
            mono ? (FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) : (FT_LOAD_RENDER | FT_LOAD_NO_HINTING)))
        return c;
    if (mono) FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = face->glyph->bitmap;
    c.w = int(bm.width) * upscale;
    c.h = int(bm.rows) * upscale;
    c.left = face->glyph->bitmap_left * upscale;
    c.top = face->glyph->bitmap_top * upscale;
    // FreeType advances are in 1/64 pixel. Rounding comes before the enlargement, so pixel fonts
    // advance by whole enlarged pixels: 8.4 at upscale 4 gives 32, not 34.
    c.advance = int(std::lround(face->glyph->advance.x / 64.0)) * upscale;
    c.a.assign(std::size_t(c.w) * c.h, 0);
    for (int y = 0; y < int(bm.rows); ++y)
        for (int x = 0; x < int(bm.width); ++x) {
            std::uint8_t v;
            // Mono bitmaps pack eight pixels per byte, leftmost in the high bit: x = 10 is byte 1,
            // mask 0x20. Rows are stepped by pitch, not width, since they may be padded.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            else
                v = bm.buffer[y * bm.pitch + x];
            // Each source pixel becomes a solid square of `upscale` pixels, which keeps pixel-font
            // edges hard.
            for (int dy = 0; dy < upscale; ++dy)
                for (int dx = 0; dx < upscale; ++dx)
                    c.a[std::size_t(y * upscale + dy) * c.w + x * upscale + dx] = v;
        }
    return c;
}

// Composes fill, outline (or glow) and shadow into an RGBA glyph with `pad` pixels around.
Rgba compose(const Coverage& cov, const Style& st, int pad, double scale) {
    Rgba out(cov.w + 2 * pad, cov.h + 2 * pad);
    if (cov.w == 0 || cov.h == 0) return out;
    // Takes coordinates of the padded output image and returns coverage from 0 to 1. Zero outside
    // the glyph lets the ring search below run past its edges.
    auto cover = [&](int x, int y) -> double {
        x -= pad;
        y -= pad;
        if (x < 0 || y < 0 || x >= cov.w || y >= cov.h) return 0;
        return cov.a[std::size_t(y) * cov.w + x] / 255.0;
    };
    const double r = st.outlineR * scale;
    const int ri = int(std::ceil(r));
    const int sh = int(std::lround(st.shadow * scale));
    // The ring is the glyph grown by the outline radius: each pixel takes the strongest weighted
    // coverage within reach. It includes the glyph's own area, so the soft edges of the fill blend
    // into the outline colour instead of the background.
    std::vector<double> ring(std::size_t(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            double m = 0;
            for (int dy = -ri; dy <= ri; ++dy)
                for (int dx = -ri; dx <= ri; ++dx) {
                    const double d = std::hypot(dx, dy);
                    if (d > r + 0.5) continue;
                    double v = cover(x + dx, y + dy);
                    // The glow fades linearly from 0.9 at the glyph: with r = 4, coverage two
                    // pixels away counts (1 - 2 / 4.5) * 0.9 = 0.5.
                    if (st.glow)
                        v *= std::max(0.0, 1.0 - d / (r + 0.5)) * 0.9;
                    else if (!st.mono && d > r - 0.5)
                        v *= (r + 0.5 - d);
                    m = std::max(m, v);
                }
            ring[std::size_t(y) * out.width + x] = m;
        }
    const Color fill = hex(st.fill), line = hex(st.outline);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Painter's order: shadow, outline, fill (straight-alpha "over").
            double a = 0, cr = 0, cg = 0, cb = 0;
            // `sa` is the new layer's opacity; the alpha in `c` is not used. Dividing by the
            // combined alpha keeps the colours unpremultiplied: a half-covered outline over a 0.45
            // shadow gives 0.5 + 0.45 * 0.5 = 0.725.
            auto over = [&](double sa, const Color& c) {
                const double na = sa + a * (1 - sa);
                if (na <= 0) return;
                cr = (c.r * sa + cr * a * (1 - sa)) / na;
                cg = (c.g * sa + cg * a * (1 - sa)) / na;
                cb = (c.b * sa + cb * a * (1 - sa)) / na;
                a = na;
            };
            // The shadow is the ring shifted right and down, so it falls from the outlined shape,
            // not the bare fill. Only the low side needs a bounds check, because a positive shift
            // cannot pass the far edges.
            if (sh > 0) {
                const int sx = x - sh, sy = y - sh;
                if (sx >= 0 && sy >= 0)
                    over(ring[std::size_t(sy) * out.width + sx] * st.shadowAlpha,
                         Color{0, 0, 0, 1});
            }
            over(ring[std::size_t(y) * out.width + x], line);
            over(cover(x, y), fill);
            // Sixteen levels per channel: invisible on glyph edges, and the pages compress
            // to well under half.
            auto q = [](double v) { return std::uint8_t(std::lround(v * 15) * 17); };
            std::uint8_t* p = out.at(x, y);
            p[3] = q(a);
            // Alpha under 1/30 rounds to level zero; such pixels keep the colour the image was
            // created with.
            if (p[3] == 0) continue;
            p[0] = q(cr);
            p[1] = q(cg);
            p[2] = q(cb);
        }
    return out;
}

// Smallest power of two that holds `v`, but at least 64: 65 gives 128.
int nextPow2(int v) {
    int p = 64;
    while (p < v) p *= 2;
    return p;
}

// Drops double quotes, since the name is written between quotes in the .fnt info line.
std::string escapeFace(const std::string& s) {
    std::string o;
    for (char c : s)
        if (c != '"') o += c;
    return o;
}

void writeOne(Output& out, Theme theme, bool menu, int scale) {
    FT_Face face = openFace(theme);
    if (!face) {
        out.fail();
        return;
    }
    const Style st = styleFor(theme, menu);
    // Only the pixel font is enlarged after rasterising: twice for the menu, times the scale, so
    // up to 4. The smooth fonts are rasterised directly at their final size.
    const int upscale = st.mono ? (menu ? 2 : 1) * scale : 1;
    const int px =
        st.mono ? pixelSize(theme, menu) * scale / upscale : pixelSize(theme, menu) * scale;
    // Room for the outline, the shadow beyond it, and one empty pixel. Cartoon's menu font at HD
    // gets 6 + 6 + 1 = 13.
    const int pad = int(std::ceil(st.outlineR * scale)) + int(std::lround(st.shadow * scale)) + 1;

    std::vector<unsigned> cps = requiredCodepoints();
    // Optional characters are taken only where the face has them, so they never show up as the
    // missing-glyph shape.
    for (unsigned cp : optionalCodepoints())
        if (FT_Get_Char_Index(face, cp)) cps.push_back(cp);
    std::sort(cps.begin(), cps.end());

    // The face is shared between calls and may still hold the size of the previous variant, and
    // the metrics below depend on it.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    const int ascender = int(std::lround(face->size->metrics.ascender / 64.0)) * upscale;
    const int descender = int(std::lround(face->size->metrics.descender / 64.0)) * upscale;
    const int extra = int(std::ceil(st.outlineR * scale));

    std::vector<Glyph> glyphs;
    for (unsigned cp : cps) {
        Coverage cov = renderCoverage(face, cp, px, st.mono, upscale);
        Glyph g;
        g.cp = cp;
        // The outline widens each visible glyph, so the advance grows by its radius and neighbours
        // do not crowd. The xoffset below puts half of that on the left, rounded down.
        g.xadvance = cov.advance + (cp == ' ' ? 0 : extra);
        if (cov.w > 0 && cov.h > 0) {
            g.image = compose(cov, st, pad, scale);
            g.xoffset = cov.left - pad + extra / 2;
            // Distance from the top of the line to the top of the padded image. A glyph reaching
            // the ascender in Cartoon's SD game font gets 2 - 5 = -3: the padding rises above the
            // line, the ink starts 2 pixels below its top.
            g.yoffset = ascender - cov.top - pad + extra;
        }
        glyphs.push_back(std::move(g));
    }
    // Shelf packing, tallest first, into the narrowest power-of-two square-ish page.
    std::vector<Glyph*> order;
    // Packing sorts pointers, so `glyphs` keeps code point order for the .fnt. `glyphs` must not
    // grow from here on, or the pointers would dangle.
    for (auto& g : glyphs) order.push_back(&g);
    // The stable sort keeps equal heights in code point order, so the layout does not vary between
    // runs.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        return a->image.height > b->image.height;
    });
    long area = 0;
    for (auto* g : order) area += long(g->image.width + 2) * (g->image.height + 2);
    // The first guess comes from the total glyph area with a tenth added for waste: 40000 pixels
    // give 220, so a 256-wide page.
    int pageW = nextPow2(int(std::sqrt(double(area)) * 1.1));
    int pageH = 0;
    // Lays out every glyph in rows with one-pixel gaps. If the page comes out taller than wide,
    // the width doubles and packing starts again from the first glyph, overwriting the earlier
    // positions.
    for (;;) {
        int x = 1, y = 1, shelf = 0;
        for (auto* g : order) {
            if (g->image.width == 0) {
                g->x = g->y = 0;
                continue;
            }
            if (x + g->image.width + 1 > pageW) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            g->x = x;
            g->y = y;
            x += g->image.width + 1;
            shelf = std::max(shelf, g->image.height);
        }
        // Adds a one-pixel bottom margin and rounds up to a multiple of 4: y = 1 with a shelf of
        // 20 gives 24.
        pageH = (y + shelf + 1 + 3) / 4 * 4;
        if (pageH <= pageW) break;
        pageW *= 2;
    }
    Rgba page(pageW, pageH);
    for (auto* g : order)
        if (g->image.width) blit(page, g->image, g->x, g->y);

    const std::string base = std::string(themeName(theme)) + (menu ? "MenuFont" : "GameFont");
    const std::string dir = scale == 2 ? "Graphics/HD/" : "Graphics/SD/";
    out.png(dir + base + ".png", page);

    std::ostringstream f;
    f << "info face=\"" << escapeFace(faceFor(theme).family) << "\" size=" << px * upscale
      << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=" << (st.mono ? 0 : 1)
      << " aa=1 padding=0,0,0,0 spacing=1,1 outline=" << extra << "\n";
    // FreeType's descender is normally negative, so subtracting it adds the depth below the
    // baseline. Both the line height and the base include the outline, matching the yoffset above.
    f << "common lineHeight=" << (ascender - descender + 2 * extra)
      << " base=" << (ascender + extra) << " scaleW=" << pageW << " scaleH=" << pageH
      << " pages=1 packed=0\n";
    // The page is named without a directory, so the .png and .fnt have to stay side by side.
    f << "page id=0 file=\"" << base << ".png\"\n";
    f << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        f << "char id=" << g.cp << " x=" << g.x << " y=" << g.y << " width=" << g.image.width
          << " height=" << g.image.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
          << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    // Kerning pairs among the ASCII letters and digits, where the face has a kern table.
    std::vector<std::string> kerns;
    // Lines are collected first because their count has to precede them in the file. The range 33
    // to 126 is all of printable ASCII except the space; pairs that round to zero are left out.
    if (FT_HAS_KERNING(face)) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        for (unsigned a = 33; a < 127; ++a)
            for (unsigned b = 33; b < 127; ++b) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b),
                                   FT_KERNING_DEFAULT, &k))
                    continue;
                const int amount = int(std::lround(k.x / 64.0)) * upscale;
                if (amount != 0)
                    kerns.push_back("kerning first=" + std::to_string(a) + " second=" +
                                    std::to_string(b) + " amount=" + std::to_string(amount));
            }
    }
    f << "kernings count=" << kerns.size() << "\n";
    for (const auto& k : kerns) f << k << "\n";
    out.text(dir + base + ".fnt", f.str());
}

}  // namespace

// Rows are picked by the numeric value of the theme, so their order must match the Theme enum.
const FaceSpec& faceFor(Theme theme) {
    static const FaceSpec specs[] = {
        {"/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf", "Leckerli One",
         "fonts-leckerli-one", "/usr/share/doc/fonts-leckerli-one/copyright"},
        {"/usr/share/fonts/opentype/jura/Jura-Bold.otf", "Jura Bold", "fonts-jura",
         "/usr/share/doc/fonts-jura/copyright"},
        {"/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf", "Klee One SemiBold", "fonts-klee",
         "/usr/share/doc/fonts-klee/copyright"},
        {"/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf", "DotGothic16",
         "fonts-dotgothic16", "/usr/share/doc/fonts-dotgothic16/copyright"},
    };
    return specs[int(theme)];
}

// Returns a face owned by the cache, which callers must not free. A failed open is cached as null
// too, so the message appears once per theme while each writeOne call still reports failure.
FT_Face openFace(Theme theme) {
    static std::map<int, FT_Face> faces;
    auto it = faces.find(int(theme));
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    const FaceSpec& spec = faceFor(theme);
    if (FT_New_Face(library(), spec.file, 0, &face)) {
        std::fprintf(stderr, "assetgen: cannot open font %s (Debian package %s)\n", spec.file,
                     spec.debPackage);
        face = nullptr;
    }
    faces[int(theme)] = face;
    return face;
}

// Printable ASCII and Latin-1 without the no-break space at 0xA0: 95 + 94 = 189 code points,
// rendered whether or not the face has them.
std::vector<unsigned> requiredCodepoints() {
    std::vector<unsigned> v;
    for (unsigned c = 0x20; c < 0x7F; ++c) v.push_back(c);
    for (unsigned c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD) v.push_back(c);  // the soft hyphen has no glyph to show
    return v;
}

std::vector<unsigned> optionalCodepoints() {
    std::vector<unsigned> v;
    // Beyond Latin-1: the letters of French, Czech, Slovak, Slovenian and Finnish names
    // that Latin-1 lacks, then typographic punctuation.
    for (unsigned c : {0x152u, 0x153u, 0x160u, 0x161u, 0x178u, 0x17Du, 0x17Eu, 0x10Cu, 0x10Du,
                       0x11Au, 0x11Bu, 0x158u, 0x159u, 0x141u, 0x142u})
        v.push_back(c);
    for (unsigned c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
        v.push_back(c);
    return v;
}

void writeFonts(Output& out, Theme theme) {
    for (int scale : {1, 2})
        for (bool menu : {false, true}) writeOne(out, theme, menu, scale);
    const FaceSpec& spec = faceFor(theme);
    std::ifstream lic(spec.licenseFile, std::ios::binary);
    std::ostringstream ss;
    ss << lic.rdbuf();
    // A missing or empty licence file marks the run as failed, though the theme's fonts have been
    // written by then.
    if (!lic || ss.str().empty()) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", spec.licenseFile);
        out.fail();
        return;
    }
    std::string name = spec.family;
    // Spaces become hyphens in the file name, as in Klee-One-SemiBold.txt.
    std::replace(name.begin(), name.end(), ' ', '-');
    out.text("Graphics/FontLicenses/" + name + ".txt",
             std::string("Font: ") + spec.family + " (Debian package " + spec.debPackage +
                 "), used for the " + themeName(theme) + " theme's bitmap fonts.\n\n" + ss.str());
}

}  // namespace assetgen
