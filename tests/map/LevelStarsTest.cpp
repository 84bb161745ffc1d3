// A level's stars counted from its file alone: what the level-selection screen shows a
// record against. They must agree with the cells the game's own map reader sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "map/LevelStars.h"
#include "map/QTMXLayer.h"

namespace {

class LevelStars : public mtest::MapTest {};

TEST_F(LevelStars, YellowCountsOneBlueFiveInTheLevelLayerOnly) {
    constexpr std::uint32_t flipped = QTMXLayer::kFlippedVertically;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> gids;
        int total;
    };
    const Case cases[] = {
        {"none", {1, 91, 91, 0}, 0},
        {"yellow and blue", {2, 2, 3, 91}, 7},
        {"drawn upside down still count", {2 | flipped, 3 | flipped, 0, 0}, 6},
        {"collected stars and other tiles do not", {60, 75, 4, 21}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            dir_.write("level.tmx", mtest::simpleMap(2, 2, "sheet.png", c.gids));
        EXPECT_EQ(levelStarTotal(path), c.total);
    }
    // A layer of another name holds no stars of the level; a missing or broken file none.
    std::string other = mtest::simpleMap(2, 2, "sheet.png", {2, 3, 3, 3});
    other.replace(other.find("name=\"Level\""), 12, "name=\"Deco\"");
    EXPECT_EQ(levelStarTotal(dir_.write("deco.tmx", other)), 0);
    EXPECT_EQ(levelStarTotal(dir_.file("missing.tmx")), 0);
    EXPECT_EQ(levelStarTotal(dir_.write("broken.tmx", "<map><layer name=\"Level\"")), 0);
}

}  // namespace
