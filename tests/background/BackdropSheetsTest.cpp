// The shipped backdrop sheets: every frame the worlds ask for is there in SD and HD with
// the same size in points, parallax frames are four tiles wide and wrap without a seam.

#include <cmath>
#include <string>
#include <vector>

#include "BackdropTestSupport.h"
#include "engine/ImageCodec.h"

namespace bgtest {
namespace {

// Checks the shipped sprite sheets against a table of the frame names the worlds need. The table
// from sheets() drives two of the tests: one loads each sheet on an SD and then an HD screen and
// compares frame sizes, the other reads band pixels out of the texture to compare columns. The
// third test builds a real backdrop and measures its disc instead. Calling setScreen() empties the
// caches and picks the graphics folder, so it has to come before a sheet is loaded, and frame
// pointers are fetched again after it.
std::vector<std::string> numbered(const std::string& prefix, int from, int to,
                                  const std::string& suffix = ".png") {
    std::vector<std::string> out;
    for (int k = from; k <= to; ++k) out.push_back(prefix + std::to_string(k) + suffix);
    return out;
}

// The names in bands are not repeated in frames, so a test that wants the whole sheet has to join
// the two lists.
struct SheetCase {
    const char* sheet;
    std::vector<std::string> frames;
    // Parallax frames and the scale their rows draw them at.
    std::vector<std::pair<std::string, float>> bands;
};

// Both ends of a numbered() range are included, so numbered("Cloud", 4, 6) adds Cloud4.png,
// Cloud5.png and Cloud6.png. An empty band list makes the seam test skip the sheet.
std::vector<SheetCase> sheets() {
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    return {
        {"CartoonBackground",
         join({{"SkyDay.png", "SkyNight.png", "FallingStar.png"},
               numbered("PlaneSmoke", 1, 3),
               numbered("Balloon", 1, 6)}),
         {{"Cloud1.png", 1.f},
          {"Cloud2.png", 1.f},
          {"Cloud3.png", 1.f},
          {"Mountain1.png", 1.f},
          {"Mountain2.png", 1.f},
          {"Mountain3.png", 1.f}}},
        {"FuturisticBackground",
         join({{"Square.png"}, numbered("Beam", 1, 7), numbered("Background2-", 1, 4)}),
         {}},
        {"DoodleBackground_1",
         join({{"Sky1.png", "Sun.png", "Foreground1.png", "PaperTexture.png"},
               numbered("Cloud", 1, 3)}),
         {}},
        {"DoodleBackground_2",
         join({{"Background2.png", "Sun.png", "Wheel.png", "Foreground2.png", "PaperTexture.png"},
               numbered("Cloud", 4, 6),
               numbered("Cabin", 1, 2),
               numbered("Car", 1, 3)}),
         {}},
        {"RetroBackground",
         join({{"Background1.png", "Background2.png"},
               numbered("Satellite", 1, 4),
               numbered("Ufo", 1, 2),
               numbered("Rocket", 1, 12),
               numbered("Antenna", 1, 10),
               numbered("Car", 1, 24)}),
         {{"Foreground1.png", 2.f}, {"Foreground2.png", 2.f}}},
    };
}

class BackdropSheetsTest : public BackdropTest {};

TEST_F(BackdropSheetsTest, HoldEveryFrameTheWorldsUseAtTheSameSizeInSdAndHd) {
    for (const SheetCase& c : sheets()) {
        std::vector<eng::Size> sizes[2];
        for (int hd = 0; hd < 2; ++hd) {
            // Names such as Sun.png occur in more than one sheet. Because setScreen() empties the
            // frame cache, a lookup below cannot be met by a frame left over from the sheet
            // before.
            setScreen(480.f, hd ? 2.f : 1.f);
            eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
            cache.addSpriteFramesWithFile(std::string(c.sheet) + ".plist");
            ASSERT_TRUE(cache.isSpriteFramesWithFileLoaded(std::string(c.sheet) + ".plist"))
                << c.sheet;
            std::vector<std::string> all = c.frames;
            for (const auto& band : c.bands) all.push_back(band.first);
            for (const std::string& name : all) {
                eng::SpriteFrame* f = cache.getSpriteFrameByName(name);
                ASSERT_NE(f, nullptr) << c.sheet << " lacks " << name;
                EXPECT_FALSE(f->isRotated());
                EXPECT_GT(f->getRect().size.width, 0.f);
                sizes[hd].push_back(f->getOriginalSize());
            }
            for (const auto& band : c.bands) {
                eng::SpriteFrame* f = cache.getSpriteFrameByName(band.first);
                // Four tiles of 128 points must be covered after scaling: 512 points for a band
                // drawn at scale 1, 256 for a Retro band drawn at scale 2.
                EXPECT_FLOAT_EQ(f->getRect().size.width, 4 * 128.f / band.second)
                    << c.sheet << " " << band.first;
            }
        }
        EXPECT_EQ(sizes[0], sizes[1]) << c.sheet;
    }
}

// The disc is round and its backdrop starts unzoomed (scale 2, container 1): only a disc
// whose round picture reaches the window's corners shows no black corners at a level start.
TEST_F(BackdropSheetsTest, TheSpinningDiscReachesTheCornersBeforeTheZoom) {
    for (float width : {480.f, 568.f})
        for (float scale : {1.f, 2.f}) {
            setScreen(width, scale);
            BackgroundNode* bg = prepared(Futuristic, 2);
            ASSERT_EQ(bg->getBatch()->getChildrenCount(), 1u);
            const eng::Node* disc = bg->getBatch()->getChildren()[0];
            // One point is taken off the radius before scaling. Half the diagonal is about 288.4
            // points at 480 wide and just under 326 at 568, so at scale 2 a disc frame 328 points
            // wide is enough: (164 - 1) * 2 = 326.
            const float radius = (disc->getContentSize().width / 2 - 1) * disc->getScale();
            EXPECT_GE(radius, std::hypot(width / 2, 160.f)) << width << " at " << scale;
        }
}

// The last column of a band continues into its first: the difference across the seam is
// no larger than between neighbouring columns inside the picture.
TEST_F(BackdropSheetsTest, ParallaxBandsWrapWithoutASeam) {
    for (const SheetCase& c : sheets())
        for (const auto& band : c.bands)
            for (int hd = 0; hd < 2; ++hd) {
                setScreen(480.f, hd ? 2.f : 1.f);
                eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
                cache.addSpriteFramesWithFile(std::string(c.sheet) + ".plist");
                eng::SpriteFrame* f = cache.getSpriteFrameByName(band.first);
                ASSERT_NE(f, nullptr);
                const eng::Image& img = f->getTexture()->getImage();
                const float s = f->getTexture()->getContentScale();
                // Rects are in points while the image is indexed in pixels, hence the factor s: at
                // content scale 2 a 512-point band spans 1024 columns. Rounding keeps a product
                // just under a whole number from losing a pixel.
                const int x0 = static_cast<int>(std::lround(f->getRect().origin.x * s));
                const int y0 = static_cast<int>(std::lround(f->getRect().origin.y * s));
                const int w = static_cast<int>(std::lround(f->getRect().size.width * s));
                const int h = static_cast<int>(std::lround(f->getRect().size.height * s));
                // Gives the mean absolute difference per channel between columns a and b, both
                // counted from the frame's left edge, over the frame's full height.
                auto columnDiff = [&](int a, int b) {
                    double sum = 0;
                    for (int y = y0; y < y0 + h; ++y)
                        for (int k = 0; k < 4; ++k)
                            sum += std::abs(
                                int(img.rgba[(std::size_t(y) * img.width + x0 + a) * 4 + k]) -
                                int(img.rgba[(std::size_t(y) * img.width + x0 + b) * 4 + k]));
                    return sum / (h * 4);
                };
                double inner = 0;
                for (int x = 0; x + 1 < w; ++x) inner = std::max(inner, columnDiff(x, x + 1));
                EXPECT_LE(columnDiff(w - 1, 0), inner + 0.5)
                    << c.sheet << " " << band.first << (hd ? " HD" : " SD");
                // And the band is not empty.
                double alpha = 0;
                // A blank band would pass the seam check with differences of 0. The sum covers the
                // leftmost column only.
                for (int y = y0; y < y0 + h; ++y)
                    alpha += img.rgba[(std::size_t(y) * img.width + x0) * 4 + 3];
                EXPECT_GT(alpha, 0) << band.first;
            }
}

}  // namespace
}  // namespace bgtest
