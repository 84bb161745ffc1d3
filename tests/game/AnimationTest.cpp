// The animated tiles: frames by the level's clock, in every theme, and the window they are
// animated in.

#include <iterator>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "map/QTileSprite.h"

namespace gtest_game {
namespace {

class Animation : public GameTest {
  protected:
    // A level whose row 2 holds the gids, from column 1 on, in a theme.
    void loadRow(const std::string& theme, const std::vector<std::uint32_t>& gids, int width = 20) {
        GameState::getInstance().themeName = theme;
        LevelText l;
        for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(width, r > 7 ? '#' : '.'));
        l.rows[7][0] = 'B';
        char name = 'a';
        for (std::size_t i = 0; i < gids.size(); ++i, ++name) {
            l.extra[name] = gids[i];
            l.rows[2][i + 1] = name;
        }
        load(l);
        // The second backdrop of "Doodle" and "Retro" may have swapped in its own art:
        // the cells hold exactly the gids asked for.
        for (std::size_t i = 0; i < gids.size(); ++i)
            scene()->getLevelLayer()->SetTileAt(eng::Vec2(static_cast<float>(i + 1), 2.f), gids[i]);
    }
    // Animates the whole level (or the given columns) at clock t.
    void animateAt(float t, int firstColumn = 0, int lastColumn = -1) {
        GameScene::Snapshot s = scene()->captureSnapshot();
        s.play.clock = t;
        scene()->restoreSnapshot(s);
        QTMXLayer* layer = scene()->getLevelLayer();
        scene()->UpdateBlockAnimations(firstColumn,
                                       lastColumn < 0 ? layer->getWidth() - 1 : lastColumn, 0,
                                       layer->getHeight() - 1);
    }
    std::uint32_t gidAt(int column, int row = 2) const {
        return scene()->getLevelLayer()->GetTileAt(
            eng::Vec2(static_cast<float>(column), static_cast<float>(row)));
    }
    float rotationAt(int column, int row = 2) const {
        QTileSprite* s = scene()->getLevelLayer()->GetTileSpriteAt(
            eng::Vec2(static_cast<float>(column), static_cast<float>(row)));
        return s == nullptr ? -1.f : s->getRotation();
    }
};

struct FrameCase {
    const char* theme;
    std::uint32_t gid;
    float t;
    std::uint32_t shows;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.theme << " gid " << c.gid << " at " << c.t;
}
class Frames : public Animation, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frames, ByThemeAndClock) {
    const FrameCase& c = GetParam();
    loadRow(c.theme, {c.gid});
    animateAt(c.t);
    EXPECT_EQ(gidAt(1), c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, Frames,
    ::testing::Values(
        // Long-jump blocks: 15, 16, 17, 17, 16, 15 at 0.1 s each.
        FrameCase{"Cartoon", 15, 0.05f, 15}, FrameCase{"Cartoon", 15, 0.35f, 17},
        FrameCase{"Cartoon", 17, 0.45f, 16}, FrameCase{"Cartoon", 16, 0.55f, 15},
        // Hazards: ten frames within their group of ten.
        FrameCase{"Cartoon", 31, 1.27f, 33}, FrameCase{"Cartoon", 21, 0.95f, 30},
        FrameCase{"Retro", 45, 1.27f, 43}, FrameCase{"Doodle", 131, 1.27f, 133},
        FrameCase{"Retro", 150, 0.05f, 141},
        FrameCase{"Cartoon", 131, 1.27f, 131},  // the second backdrop's hazards only in two themes
        // "Futuristic" stars: 2, 121, 122, 123 (and 3, 124, 125, 126).
        FrameCase{"Futuristic", 2, 0.15f, 121}, FrameCase{"Futuristic", 2, 0.35f, 123},
        FrameCase{"Futuristic", 123, 0.45f, 2}, FrameCase{"Futuristic", 3, 0.35f, 126},
        FrameCase{"Futuristic", 124, 0.05f, 3}, FrameCase{"Cartoon", 2, 0.15f, 2},
        // "Futuristic" speed signs, 0.4 s an image.
        FrameCase{"Futuristic", 65, 0.05f, 151}, FrameCase{"Futuristic", 65, 0.45f, 153},
        FrameCase{"Futuristic", 152, 0.85f, 66}, FrameCase{"Futuristic", 167, 0.85f, 81},
        FrameCase{"Futuristic", 81, 0.05f, 167}, FrameCase{"Futuristic", 154, 0.05f, 152},
        FrameCase{"Futuristic", 65, 0.85f, 65}, FrameCase{"Futuristic", 68, 0.45f, 158},
        FrameCase{"Futuristic", 157, 0.85f, 67}, FrameCase{"Futuristic", 172, 0.85f, 82},
        FrameCase{"Futuristic", 69, 0.05f, 159}, FrameCase{"Futuristic", 159, 0.45f, 69},
        FrameCase{"Futuristic", 85, 0.05f, 175}, FrameCase{"Futuristic", 87, 0.05f, 177},
        FrameCase{"Futuristic", 162, 0.45f, 72}, FrameCase{"Cartoon", 65, 0.05f, 65}));

TEST_F(Animation, StarsTurnOnceASecond) {
    loadRow("Cartoon", {2, 3, 60});
    animateAt(0.35f);
    EXPECT_FLOAT_EQ(rotationAt(1), 126.f);
    EXPECT_FLOAT_EQ(rotationAt(2), 126.f);
    EXPECT_FLOAT_EQ(rotationAt(3), 0.f) << "a collected star does not turn";
}

// Each obstacle frame steps on only in its own tenth of a second, so as the rule stands a
// frame shows for 0.2 s and the three take 0.6 s.
TEST_F(Animation, FuturisticObstaclesTakeThreeFramesInTurn) {
    loadRow("Futuristic", {4, 14});
    const std::vector<std::pair<float, std::uint32_t>> steps = {
        {0.05f, 4},   {0.15f, 4}, {0.25f, 127}, {0.35f, 127}, {0.45f, 138},
        {0.55f, 138}, {0.65f, 4}, {0.75f, 4},   {0.85f, 127}};
    for (const auto& [t, shows] : steps) {
        SCOPED_TRACE(t);
        animateAt(t);
        EXPECT_EQ(gidAt(1), shows);
        EXPECT_EQ(gidAt(2), shows + 10);
    }
}

TEST_F(Animation, OnlyTheWindowIsAnimatedAndLateCellsAgree) {
    // A star and a hazard near the start and again far along the level.
    loadRow("Cartoon", {2, 31}, 40);
    QTMXLayer* layer = scene()->getLevelLayer();
    layer->SetTileAt(eng::Vec2(30.f, 2.f), 2);
    layer->SetTileAt(eng::Vec2(31.f, 2.f), 31);

    animateAt(0.35f, 0, 16);
    EXPECT_FLOAT_EQ(rotationAt(1), 126.f);
    EXPECT_EQ(gidAt(2), 34u);
    EXPECT_FLOAT_EQ(rotationAt(30), 0.f);
    EXPECT_EQ(gidAt(31), 31u) << "outside the window";

    // Later the window has moved on: the cells coming in show what every other cell of
    // their kind shows now, and those left behind keep their frame.
    animateAt(1.27f, 15, 31);
    EXPECT_NEAR(rotationAt(30), 1.27f * 360.f, 0.01f);
    EXPECT_EQ(gidAt(31), 33u);
    EXPECT_FLOAT_EQ(rotationAt(1), 126.f);
    EXPECT_EQ(gidAt(2), 34u);
}

// The step keeps track of which cells can animate: a tile put into the layer after a step
// (here by hand, in play by the rules or a restored snapshot) animates from the next one,
// and one taken out stops.
TEST_F(Animation, CellsWrittenBetweenStepsAreAnimatedAsTheyNowAre) {
    loadRow("Cartoon", {15, 31});
    animateAt(0.05f);
    QTMXLayer* layer = scene()->getLevelLayer();
    layer->SetTileAt(eng::Vec2(4.f, 2.f), 15);
    layer->SetTileAt(eng::Vec2(2.f, 2.f), 0);
    animateAt(0.35f);
    EXPECT_EQ(gidAt(1), 17u);
    EXPECT_EQ(gidAt(4), 17u) << "a block put in after the first step";
    EXPECT_EQ(gidAt(2), 0u) << "a hazard taken out";
}

// Under a sprite budget a cell past it keeps its gid (the rules still see it) but shows
// nothing; a sprite freed goes to the first such cell the step writes, column by column
// from the left and down each column, so which tiles a crowded level shows stays as it was.
TEST_F(Animation, UnderASpriteBudgetFreedSpritesGoColumnByColumnAndAnimate) {
    loadRow("Futuristic", {});
    QTMXLayer* layer = scene()->getLevelLayer();
    const int width = layer->getWidth(), height = layer->getHeight();
    // Three plain blocks in row 0 take the whole budget of three, filled row by row. Below
    // them animated tiles without sprites: in row 2 a long-jump block (column 2) and a
    // hazard (4), in row 1 further right a star (6) and a hazard (7).
    struct Cell {
        int column, row;
    };
    const Cell blocks[] = {{1, 0}, {2, 0}, {3, 0}};
    const Cell cells[] = {{2, 2}, {4, 2}, {6, 1}, {7, 1}};
    const std::uint32_t tiles[] = {15, 21, 2, 21};
    std::vector<std::uint32_t> gids;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            gids.push_back(layer->GetTileAt(column, row));
    const auto at = [&](const Cell& c) -> std::uint32_t& {
        return gids[static_cast<std::size_t>(c.row * width + c.column)];
    };
    for (const Cell& b : blocks) at(b) = 18;
    for (std::size_t i = 0; i < std::size(cells); ++i) at(cells[i]) = tiles[i];
    layer->setSpriteBudget(std::size(blocks));
    layer->prepareWithData(support::levelData(gids), layer->getLayerName(), width, height,
                           layer->getMap());
    layer->update(0.f);  // the window: the whole level is in view
    ASSERT_TRUE(layer->wasSpriteBudgetReached());

    // The tile a player sees in a cell: its gid when its sprite is in view drawing that
    // tile, otherwise 0.
    const auto seen = [&](const Cell& c) -> std::uint32_t {
        const QTileSprite* s = layer->GetTileSpriteAt(c.column, c.row);
        const std::uint32_t g = layer->GetTileAt(c.column, c.row);
        const bool shows = s != nullptr && s->getParent() == layer && s->isVisible() &&
                           s->getTextureRect() == layer->GetRectForTileNo(g);
        return shows ? g : 0u;
    };
    struct Step {
        float t;
        int freed;  // blocks emptied just before the step, from the left
        std::uint32_t gids[4];
        std::uint32_t seen[4];
    };
    const Step steps[] = {
        {0.35f, 0, {17, 24, 123, 24}, {0, 0, 0, 0}},
        // Two sprites free: the two cells of the columns further left take them, though
        // the other two lie in the row above.
        {0.45f, 2, {16, 25, 2, 25}, {16, 25, 0, 0}},
        {0.55f, 0, {15, 26, 121, 26}, {15, 26, 0, 0}},
        // One more: the star's column comes before the hazard's beside it.
        {0.65f, 1, {15, 27, 122, 27}, {15, 27, 122, 0}},
        {0.75f, 0, {16, 28, 123, 28}, {16, 28, 123, 0}},
    };
    std::size_t emptied = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.t);
        for (int i = 0; i < step.freed; ++i, ++emptied)
            layer->SetTileAt(eng::Vec2(static_cast<float>(blocks[emptied].column),
                                       static_cast<float>(blocks[emptied].row)),
                             0);
        animateAt(step.t);
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            SCOPED_TRACE(::testing::Message() << cells[i].column << "," << cells[i].row);
            EXPECT_EQ(gidAt(cells[i].column, cells[i].row), step.gids[i]);
            EXPECT_EQ(seen(cells[i]), step.seen[i]);
        }
        EXPECT_LE(layer->getSpriteCount(), std::size(blocks));
    }
    EXPECT_FLOAT_EQ(rotationAt(6, 1), 270.f) << "the star turns with its sprite";
}

TEST_F(Animation, TheStepAnimatesWhileGettingReadyAndNotWhenIdle) {
    loadRow("Cartoon", {15});
    ASSERT_EQ(play().state, GameScene::kGetReady);
    tick(21);  // 0.35 s
    EXPECT_NEAR(play().clock, 0.35f, 0.02f);
    EXPECT_EQ(gidAt(1), 17u);
    GameScene::Snapshot s = scene()->captureSnapshot();
    s.play.state = GameScene::kIdle;
    scene()->restoreSnapshot(s);
    tick(12);
    EXPECT_EQ(gidAt(1), 17u);
}

}  // namespace
}  // namespace gtest_game
