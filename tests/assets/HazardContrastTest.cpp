// Hazards read at speed: every obstacle and hazard of a theme, laid over the backdrop rows
// the track runs past (as the game draws that backdrop) and over the ground, stands out by
// at least 3 : 1 in luminance contrast, in both backdrop variants and at both resolutions.
//
// What is measured: the silhouette of a hazard (its alpha, which is also its collision
// shape) is read where its edge meets what lies around it. Four rings inside the edge, each
// a point wide, are compared with the two points just outside it as the picture shows them
// without the hazard; the best of them counts, because a dark edge reads on a light sky and
// the bright rim just inside it on a dark one. That is done all round the outline, and again
// piece by piece: the tile and a margin round it are cut into squares of four points, every
// point of the rings belongs to the square of the stretch of edge nearest to it, and every
// square whose stretch has the finish's full depth behind it (four rings; tips and needles
// have no room for a rim and are left to the whole outline) must reach the target on its
// own. So a stretch of edge that melts into a hatch line, a grid line or a lit window is
// found even where the rest of the outline stands out. Every hazard is placed on a grid of
// cells across the band and over the ground, and the weakest placement must still reach the
// target.
//
// With ROLLVEX_HAZARD_SHEET=<file.png> set, the HD strips are also written to that file as a
// contact sheet for designers (`cmake --build <dir> --target hazard-contrast-sheet` writes
// docs/HazardContrast.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

const std::string kAssets = ROLLVEX_ASSETS;
constexpr double kTarget = 3.0;
constexpr double kLocalTarget = 3.0;
constexpr int kCell = 32;  // points
// The rows behind the track, in points from the top of the 320-point-high view: the ball runs
// along the middle of the screen, from two cells below the top to two cells above the bottom.
constexpr int kBandTop = 64, kBandBottom = 256;
constexpr int kRing = 2;          // points around the silhouette
constexpr double kInnerRing = 1;  // points, each of the rings inside it
constexpr int kInnerRings = 4;
// The pieces of the edge measured on their own.
constexpr int kPiece = 4;  // points

struct Case {
    const char* theme;
    int variant;
    int scale;  // 1: SD, 2: HD
};

std::string caseName(const Case& c) {
    return std::string(c.theme) + ":" + std::to_string(c.variant) + (c.scale == 2 ? " HD" : " SD");
}

// The gids that show a hazard in the theme and variant: obstacles 4-14 (and the Futuristic
// animation frames of them), fire, electric orbs and spiked wheels 21-50, which Doodle and
// Retro draw again for their second backdrop at 121-150.
std::vector<int> hazardGids(const std::string& theme, int variant) {
    std::vector<int> gids;
    for (int g = 4; g <= 14; ++g) gids.push_back(g);
    if (theme == "Futuristic")
        for (int g = 127; g <= 148; ++g) gids.push_back(g);
    const bool alt = variant == 2 && (theme == "Doodle" || theme == "Retro");
    for (int g = 21; g <= 50; ++g) gids.push_back(alt ? g + 100 : g);
    return gids;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<double> r, g, b, a;  // 0..1, straight alpha
    void resize(int nw, int nh) {
        w = nw, h = nh;
        for (auto* c : {&r, &g, &b, &a}) c->assign(std::size_t(w) * h, 0.0);
    }
    std::size_t at(int x, int y) const { return std::size_t(y) * w + x; }
};

Picture fromImage(const eng::Image& img) {
    Picture p;
    p.resize(img.width, img.height);
    for (std::size_t i = 0; i < p.r.size(); ++i) {
        p.r[i] = img.rgba[i * 4] / 255.0;
        p.g[i] = img.rgba[i * 4 + 1] / 255.0;
        p.b[i] = img.rgba[i * 4 + 2] / 255.0;
        p.a[i] = img.rgba[i * 4 + 3] / 255.0;
    }
    return p;
}

eng::Image toImage(const Picture& p) {
    eng::Image img;
    img.width = p.w;
    img.height = p.h;
    img.rgba.resize(p.r.size() * 4);
    auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (std::size_t i = 0; i < p.r.size(); ++i) {
        img.rgba[i * 4] = byte(p.r[i]);
        img.rgba[i * 4 + 1] = byte(p.g[i]);
        img.rgba[i * 4 + 2] = byte(p.b[i]);
        img.rgba[i * 4 + 3] = 255;
    }
    return img;
}

Picture loadPicture(const std::string& path) {
    return fromImage(eng::decodePng(eng::FileUtils::getInstance().getDataFromFile(path)));
}

// Draws `src`'s rectangle (sx, sy, w, h) over `dst` at (dx, dy), alpha over.
void blit(Picture& dst, const Picture& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = dx + x, ty = dy + y;
            if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
            const std::size_t s = src.at(sx + x, sy + y), d = dst.at(tx, ty);
            const double a = src.a[s];
            dst.r[d] += (src.r[s] - dst.r[d]) * a;
            dst.g[d] += (src.g[s] - dst.g[d]) * a;
            dst.b[d] += (src.b[s] - dst.b[d]) * a;
            dst.a[d] = 1;
        }
}

// sRGB to linear light, from a table: the test takes millions of them.
double linear(double c) {
    static const std::vector<double> table = [] {
        std::vector<double> t(4096);
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double v = double(i) / double(t.size() - 1);
            t[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[std::size_t(std::lround(std::clamp(c, 0.0, 1.0) * 4095))];
}

double luminance(const Picture& p, std::size_t i) {
    return 0.2126 * linear(p.r[i]) + 0.7152 * linear(p.g[i]) + 0.0722 * linear(p.b[i]);
}

double contrast(double l1, double l2) {
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// A hazard tile cut out of its sheet with its rings: offsets from the tile's top-left pixel
// of the two rings inside the silhouette and of the ring around it.
struct Hazard {
    struct Point {
        int x, y;   // from the tile's top-left pixel
        int piece;  // the square of the edge it belongs to
    };
    int gid = 0;
    Picture tile;
    std::vector<Point> inner[kInnerRings], outer;
    int pieces = 0;
};

Hazard cutHazard(const Picture& sheet, int gid, int scale) {
    Hazard h;
    h.gid = gid;
    const int n = kCell * scale, ring = kRing * scale;
    const int sx = (gid - 1) % 16 * n, sy = (gid - 1) / 16 * n;
    h.tile.resize(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::size_t s = sheet.at(sx + x, sy + y), d = h.tile.at(x, y);
            h.tile.r[d] = sheet.r[s], h.tile.g[d] = sheet.g[s], h.tile.b[d] = sheet.b[s];
            h.tile.a[d] = sheet.a[s];
        }
    // Chessboard distances to the other side of the edge, over the tile and a margin of one
    // ring around it (the margin is outside).
    const int m = ring, w = n + 2 * m;
    const int piece = kPiece * scale, across = (w + piece - 1) / piece;
    h.pieces = across * across;
    auto pieceOf = [&](int x, int y) { return y / piece * across + x / piece; };
    // Every point also keeps the piece of the edge it is nearest to, so that the rings of a
    // stretch of edge are read with the pixels behind that stretch.
    std::vector<int> inside(std::size_t(w) * w, 0), dist(std::size_t(w) * w, -1),
        nearest(std::size_t(w) * w, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            inside[std::size_t(y + m) * w + x + m] = h.tile.a[h.tile.at(x, y)] >= 0.5;
    std::deque<std::pair<int, int>> queue;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    const std::size_t i = std::size_t(y) * w + x;
                    const bool other = nx < 0 || ny < 0 || nx >= w || ny >= w
                                           ? inside[i] != 0
                                           : inside[std::size_t(ny) * w + nx] != inside[i];
                    if (!other || dist[i] >= 0) continue;
                    dist[i] = 1;
                    nearest[i] = pieceOf(x, y);
                    queue.emplace_back(x, y);
                }
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const std::size_t i = std::size_t(y) * w + x;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= w) continue;
                const std::size_t j = std::size_t(ny) * w + nx;
                if (dist[j] < 0 && inside[j] == inside[i]) {
                    dist[j] = dist[i] + 1;
                    nearest[j] = nearest[i];
                    queue.emplace_back(nx, ny);
                }
            }
    }
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const int d = dist[i];
            if (d < 1) continue;
            const Hazard::Point p{x - m, y - m, nearest[i]};
            if (!inside[i]) {
                if (d <= ring) h.outer.push_back(p);
                continue;
            }
            const int k = int(std::ceil(d / (kInnerRing * scale))) - 1;
            if (k < kInnerRings) h.inner[k].push_back(p);
        }
    return h;
}

// The contrast of the hazard drawn at (x, y) over `ground` (what the picture showed there
// before), read two ways: `whole`, the best of its inner rings against the ring around it,
// each averaged all round the outline; and `local`, the same in every piece of the edge with
// the finish's full depth behind it (tips and narrow points, where no rim fits, are left to
// `whole`), the weakest piece counting.
struct Reading {
    double whole = 1e9, local = 1e9;
};

Reading contrastAt(const Hazard& h, const Picture& ground, int x, int y, int scale) {
    auto groundAt = [&](int px, int py) {
        return ground.at(std::clamp(x + px, 0, ground.w - 1), std::clamp(y + py, 0, ground.h - 1));
    };
    // What lies around the hazard is what the picture shows there without it: a hazard's own
    // glow or outline outside its silhouette does not count against it.
    const std::size_t pieces = std::size_t(h.pieces);
    std::vector<double> around(pieces + 1, 0.0);  // the last: all round
    std::vector<int> aroundCount(pieces + 1, 0);
    for (const auto& p : h.outer) {
        const double l = luminance(ground, groundAt(p.x, p.y));
        around[std::size_t(p.piece)] += l, around[pieces] += l;
        ++aroundCount[std::size_t(p.piece)], ++aroundCount[pieces];
    }
    std::vector<double> sum((pieces + 1) * kInnerRings, 0.0);
    std::vector<int> count((pieces + 1) * kInnerRings, 0);
    for (std::size_t k = 0; k < kInnerRings; ++k)
        for (const auto& p : h.inner[k]) {
            const std::size_t g = groundAt(p.x, p.y), t = h.tile.at(p.x, p.y);
            const double a = h.tile.a[t];
            auto over = [a](double fg, double bg) { return bg + (fg - bg) * a; };
            const double l = 0.2126 * linear(over(h.tile.r[t], ground.r[g])) +
                             0.7152 * linear(over(h.tile.g[t], ground.g[g])) +
                             0.0722 * linear(over(h.tile.b[t], ground.b[g]));
            for (std::size_t b : {std::size_t(p.piece), pieces}) {
                sum[b * kInnerRings + k] += l;
                ++count[b * kInnerRings + k];
            }
        }
    // The best ring of a piece (or of the whole outline); a ring counts where it runs for two
    // points, and the piece where two points of its outer ring do.
    const int ringEnough = 2 * scale * scale, aroundEnough = 4 * scale * scale;
    auto best = [&](std::size_t b) {
        double c = 0;
        const double behind = around[b] / std::max(1, aroundCount[b]);
        for (std::size_t k = 0; k < kInnerRings; ++k) {
            const std::size_t i = b * kInnerRings + k;
            if (count[i] > 0 && (b == pieces || count[i] >= ringEnough))
                c = std::max(c, contrast(sum[i] / count[i], behind));
        }
        return c;
    };
    Reading r;
    r.whole = best(pieces);
    for (std::size_t b = 0; b < pieces; ++b) {
        bool deep = aroundCount[b] >= aroundEnough;
        for (std::size_t k = 0; k < kInnerRings; ++k)
            deep = deep && count[b * kInnerRings + k] >= ringEnough;
        if (deep) r.local = std::min(r.local, best(b));
    }
    return r;
}

// The ground as a level shows it: a row of surface tiles over rows of inner ground.
Picture groundStrip(const Picture& sheet, int scale, int width) {
    Picture g;
    const int n = kCell * scale;
    g.resize(width, 3 * n);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < width; x += n) {
            const int gid = row == 0 ? 91 : 92;
            blit(g, sheet, (gid - 1) % 16 * n, (gid - 1) / 16 * n, std::min(n, width - x), n, x,
                 row * n);
        }
    return g;
}

struct Weakest {
    double value = 1e9;
    int gid = 0, x = 0, y = 0;
    void take(double c, int g, int px, int py) {
        if (c < value) value = c, gid = g, x = px, y = py;
    }
    std::string describe(int scale) const {
        std::ostringstream s;
        s << value << " : 1 (gid " << gid << " at " << x / scale << ", " << y / scale << " points)";
        return s.str();
    }
};

class HazardContrast : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sheet_ = new std::vector<Picture>(); }
    static void TearDownTestSuite() {
        if (const char* out = std::getenv("ROLLVEX_HAZARD_SHEET");
            out && *out && !sheet_->empty()) {
            int w = 0, h = 0;
            for (const Picture& p : *sheet_) w = std::max(w, p.w), h += p.h;
            Picture all;
            all.resize(w, h);
            int y = 0;
            for (const Picture& p : *sheet_) {
                blit(all, p, 0, 0, p.w, p.h, 0, y);
                y += p.h;
            }
            support::writeFile(out, eng::encodePng(toImage(all)));
        }
        delete sheet_;
        sheet_ = nullptr;
    }
    static std::vector<Picture>* sheet_;
};
std::vector<Picture>* HazardContrast::sheet_ = nullptr;

TEST_F(HazardContrast, EveryHazardStandsOutFromTheBandBehindTheTrackAndFromTheGround) {
    const Case cases[] = {
        {"Cartoon", 1, 2}, {"Cartoon", 2, 2}, {"Futuristic", 1, 2}, {"Futuristic", 2, 2},
        {"Doodle", 1, 2},  {"Doodle", 2, 2},  {"Retro", 1, 2},      {"Retro", 2, 2},
        {"Cartoon", 1, 1}, {"Cartoon", 2, 1}, {"Futuristic", 1, 1}, {"Futuristic", 2, 1},
        {"Doodle", 1, 1},  {"Doodle", 2, 1},  {"Retro", 1, 1},      {"Retro", 2, 1}};
    support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c));
        const int s = c.scale, n = kCell * s;
        // The backdrop alone, as the game shows it behind a level ten seconds in.
        const std::string shot =
            dir.file(std::string(c.theme) + std::to_string(c.variant) + std::to_string(s) + ".png");
        support::ProgramLaunch launch;
        launch.args = {"--backdrop",
                       std::string(c.theme) + ":" + std::to_string(c.variant),
                       "--headless",
                       "--frames",
                       "600",
                       "--seed",
                       "1",
                       "--window",
                       std::to_string(568 * s + 2) + "x" + std::to_string(320 * s),
                       "--assets",
                       kAssets,
                       "--screenshot",
                       shot};
        launch.dropEnv = support::kProgramEnvironment;
        launch.stdoutFile = "/dev/null";
        ASSERT_EQ(support::runProgram(ROLLVEX3_PROGRAM, launch), 0);
        // A frame exactly 16:9 or taller gets the 480-point layout; two pixels more give the
        // 568-point one with a pixel of bar on each side, which is cut off.
        const Picture frame = loadPicture(shot);
        ASSERT_EQ(frame.w, 568 * s + 2);
        Picture backdrop;
        backdrop.resize(568 * s, frame.h);
        blit(backdrop, frame, 1, 0, backdrop.w, frame.h, 0, 0);
        const Picture sheet = loadPicture(kAssets + (s == 2 ? "/Graphics/HD/" : "/Graphics/SD/") +
                                          c.theme + "SpriteSheet.png");
        ASSERT_GT(sheet.h, 0);
        const Picture ground = groundStrip(sheet, s, backdrop.w);

        std::vector<Hazard> hazards;
        for (int gid : hazardGids(c.theme, c.variant)) hazards.push_back(cutHazard(sheet, gid, s));

        // Every hazard on every other cell of the band and of the ground's top two rows.
        Weakest band, soil, bandLocal, soilLocal;
        for (const Hazard& h : hazards) {
            for (int y = kBandTop * s; y + n <= kBandBottom * s; y += n)
                for (int x = n / 2; x + n <= backdrop.w; x += 2 * n) {
                    const Reading r = contrastAt(h, backdrop, x, y, s);
                    band.take(r.whole, h.gid, x, y);
                    bandLocal.take(r.local, h.gid, x, y);
                }
            for (int y = 0; y < 2 * n; y += n)
                for (int x = n / 2; x + n <= ground.w; x += 2 * n) {
                    const Reading r = contrastAt(h, ground, x, y, s);
                    soil.take(r.whole, h.gid, x, y);
                    soilLocal.take(r.local, h.gid, x, y);
                }
        }
        EXPECT_GE(band.value, kTarget) << "over the backdrop: " << band.describe(s);
        EXPECT_GE(soil.value, kTarget) << "over the ground: " << soil.describe(s);
        EXPECT_GE(bandLocal.value, kLocalTarget)
            << "a piece of edge over the backdrop: " << bandLocal.describe(s);
        EXPECT_GE(soilLocal.value, kLocalTarget)
            << "a piece of edge over the ground: " << soilLocal.describe(s);

        if (s == 2) {
            // The contact sheet: the band with the hazards laid over it in rows, the ground
            // with them standing on it and buried in it.
            const int rows = (kBandBottom - kBandTop) / kCell;
            Picture strip;
            strip.resize(backdrop.w, (rows + 3) * n + n / 4);
            blit(strip, backdrop, 0, kBandTop * s, backdrop.w, rows * n, 0, 0);
            blit(strip, ground, 0, 0, ground.w, ground.h, 0, rows * n);
            const int perRow = (backdrop.w - n / 2) / n;
            for (std::size_t i = 0; i < hazards.size(); ++i) {
                const int col = int(i) % perRow, row = int(i) / perRow;
                blit(strip, hazards[i].tile, 0, 0, n, n, n / 2 + col * n, n / 2 + row * n);
                if (row < 2)
                    blit(strip, hazards[i].tile, 0, 0, n, n, n / 2 + col * n, rows * n + row * n);
            }
            sheet_->push_back(std::move(strip));
        }
    }
}

}  // namespace
