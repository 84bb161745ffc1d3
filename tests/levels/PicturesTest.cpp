// The pack pictures: each strip's large part shows the columns the ball meets first, so a
// level the ball enters from the right shows its right end there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ImageCodec.h"
#include "levelgen/LevelBuilder.h"
#include "support/Program.h"

namespace {

namespace fs = std::filesystem;
using namespace levels;

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rv-pictures-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The picture of one map, its large part `head` columns at full scale.
    eng::Image picture(const LevelGrid& g, int head) {
        const fs::path map = dir_ / ("m" + std::to_string(++count_) + ".tmx");
        const fs::path png = dir_ / ("m" + std::to_string(count_) + ".png");
        std::ofstream(map, std::ios::binary)
            << tmxText(g, (fs::path(ROLLVEX_ASSETS) / "Tiled" / "Cartoon.tsx").string());
        support::ProgramLaunch launch;
        launch.args = {png.string(),   "--head", std::to_string(head),
                       "--head-scale", "1",      map.string()};
        EXPECT_EQ(support::runProgram(LEVELPICTURES_PROGRAM, launch), 0);
        std::ifstream in(png, std::ios::binary);
        return eng::decodePng(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>()));
    }
    fs::path dir_;
    int count_ = 0;
};

// True when the pixel shows something other than the pale sky behind the tiles.
bool drawn(const eng::Image& img, int x, int y) {
    const std::size_t p = static_cast<std::size_t>((y * img.width + x) * 4);
    return !(img.rgba[p] == 215 && img.rgba[p + 1] == 215 && img.rgba[p + 2] == 235);
}

TEST_F(Pictures, TheLargePartShowsWhereTheBallEnters) {
    // Ground along the bottom row; a crate near the right end only.
    LevelGrid g(50, 10);
    for (int c = 0; c < g.width; ++c) g.at(c, 9) = 91;
    g.at(1, 8) = gid::kBall;
    g.at(47, 8) = 18;
    // The crate's cell when the large part shows columns 40 to 49: below the sheet's top
    // line (3 pixels), row 8, column 7 of the ten.
    const int x = 7 * 32 + 16, y = 3 + 8 * 32 + 16;
    const eng::Image rightwards = picture(g, 10);
    ASSERT_FALSE(rightwards.empty());
    EXPECT_FALSE(drawn(rightwards, x, y)) << "columns 0 to 9 hold no crate";
    g.startDirection = 1;
    const eng::Image leftwards = picture(g, 10);
    ASSERT_FALSE(leftwards.empty());
    EXPECT_TRUE(drawn(leftwards, x, y)) << "the ball enters at the right end, by the crate";
    EXPECT_TRUE(drawn(leftwards, x, 3 + 9 * 32 + 16)) << "the ground under it";
}

}  // namespace
