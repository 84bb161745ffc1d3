// Parallax rows: their first layout, and scrolling in both directions by small, tile-sized
// and very large steps. A row must always cover the screen with tiles 128 points apart
// whose slices run 0, 1, 2, 3, 0, ... so the picture continues without a jump.

#include <cmath>
#include <vector>

#include "BackdropTestSupport.h"

namespace bgtest {
namespace {

// Scrolls parallax rows through UpdateBackground and compares tile states taken before and after.
// tiles() copies a row's tiles from left to right, phase() reduces the row to where its picture
// starts within one 512-point repeat, and expectSeamless() checks spacing, slice order and
// coverage. Small steps are followed tile by tile. A large step may replace the whole row, so
// there the phase is compared, which does not depend on which tiles exist; it has to move by the
// row's speed times the step.
struct TileState {
    float x;
    int slice;
};

// Values are copied because a step can take items out of the row and the batch, so pointers kept
// from before it might no longer be valid.
std::vector<TileState> tiles(const ParallaxRow& row) {
    std::vector<TileState> out;
    for (const ParallaxItem* item : row.getItems())
        out.push_back({item->getPositionX(), item->getSliceIndex()});
    return out;
}

// Where the frame's picture starts, modulo one repeat (512 points): the same for every
// tile of a row and moved by exactly the distance scrolled.
double phase(const ParallaxRow& row) {
    const ParallaxItem* first = row.getItems().front();
    // A first tile at x = -28 with slice 3 gives -28 - 384 = -412; fmod keeps the sign, so 512 is
    // added and the phase is 100. The slice 0 tile next to it stands at 100 as well.
    double p = std::fmod(first->getPositionX() - 128.0 * first->getSliceIndex(), 512.0);
    return p < 0 ? p + 512 : p;
}

double wrapDistance(double a, double b) {
    // Positions are compared on a circle of 512 points, so 511.9 and 0.1 are 0.2 apart, not 511.8.
    // The fmod lets b lie many repeats away.
    double d = std::fmod(std::abs(a - b), 512.0);
    return std::min(d, 512.0 - d);
}

void expectSeamless(const ParallaxRow& row, float screenWidth, const char* when) {
    const auto t = tiles(row);
    ASSERT_FALSE(t.empty()) << when;
    for (std::size_t i = 1; i < t.size(); ++i) {
        EXPECT_NEAR(t[i].x - t[i - 1].x, 128.f, 0.01f) << when << ", tile " << i;
        EXPECT_EQ(t[i].slice, (t[i - 1].slice + 1) % 4) << when << ", tile " << i;
    }
    EXPECT_LE(t.front().x, 0.01f) << when << ": a gap at the left edge";
    EXPECT_GE(t.back().x + 128.f, screenWidth - 0.01f) << when << ": a gap at the right edge";
    // The upper bound catches tiles that should have been dropped: at most 3 + 3 = 6 are allowed
    // on 480 points and 4 + 3 = 7 on 568.
    EXPECT_LE(t.size(), static_cast<std::size_t>(screenWidth / 128.f) + 3) << when;
}

class ParallaxTest : public BackdropTest {};

TEST_F(ParallaxTest, ARowStartsWithTilesPerRowPlusOneTilesOfSuccessiveSlices) {
    struct Case {
        float width;
        std::size_t tiles;
    };
    // The width in tiles is rounded up and one is added: 568 / 128 = 4.4 gives 5 per row and 6
    // tiles, whose slices run 0, 1, 2, 3, 0, 1.
    for (Case c : {Case{480.f, 5}, Case{568.f, 6}}) {
        setScreen(c.width, 1.f);
        BackgroundNode* bg = prepared(Cartoon, 1);
        EXPECT_EQ(bg->getTilesPerRow(), static_cast<int>(c.tiles) - 1);
        ASSERT_EQ(bg->getRows().size(), 3u) << c.width;
        const float ys[3] = {135.f, 118.f, 46.f};
        const float speeds[3] = {0.6f, 0.8f, 1.0f};
        const int zs[3] = {2, 4, 6};
        for (std::size_t r = 0; r < 3; ++r) {
            const ParallaxRow& row = *bg->getRows()[r];
            EXPECT_FLOAT_EQ(row.getSpeed(), speeds[r]);
            ASSERT_EQ(row.getItems().size(), c.tiles) << c.width;
            for (std::size_t i = 0; i < c.tiles; ++i) {
                const ParallaxItem* item = row.getItems()[i];
                EXPECT_EQ(item->getSliceIndex(), static_cast<int>(i % 4));
                EXPECT_FLOAT_EQ(item->getPositionX(), 128.f * static_cast<float>(i));
                EXPECT_FLOAT_EQ(item->getPositionY(), ys[r]);
                // The left anchor makes getPositionX() the tile's left edge, on which sums like x
                // + 128 in these tests rely.
                EXPECT_EQ(item->getAnchorPoint(), eng::Vec2(0.f, 0.5f));
                EXPECT_EQ(item->getLocalZOrder(), zs[r]);
                EXPECT_EQ(item->getParent(), bg->getBatch());
                // Each slice is a quarter of the frame, side by side from its left edge.
                const eng::Rect& f = row.getFrame()->getRect();
                EXPECT_FLOAT_EQ(item->getTextureRect().origin.x,
                                f.origin.x + 128.f * static_cast<float>(i % 4));
                EXPECT_FLOAT_EQ(item->getTextureRect().size.width, 128.f);
                EXPECT_FLOAT_EQ(item->getTextureRect().size.height, f.size.height);
            }
        }
    }
}

TEST_F(ParallaxTest, FirstRightStepAddsSliceThreeOnTheLeftAndDropsWhatPassedTheRightEdge) {
    BackgroundNode* bg = prepared(Cartoon, 1);
    bg->UpdateBackground(10.f);
    for (const auto& row : bg->getRows()) {
        const float step = row->getSpeed() * 10.f;
        const auto t = tiles(*row);
        // In the nearest row the tiles at 0 to 512 move to 10 to 522; the one at 522 is past 480
        // and goes, and one at 10 - 128 = -118 arrives, so the count is still 5.
        ASSERT_EQ(t.size(), 5u);  // the tile at 512 + step left; one came in on the left
        EXPECT_EQ(t.front().slice, 3);
        EXPECT_NEAR(t.front().x, step - 128.f, 1e-4);
        for (const TileState& s : t) EXPECT_LE(s.x, 480.f);
        expectSeamless(*row, 480.f, "after the first step");
    }
    // From then on one tile is added each time the leftmost one passes x = 0, its slice
    // preceding the former leftmost one.
    const ParallaxRow& near = *bg->getRows()[2];
    // The front tile starts at -118 and passes 0 on the 119th of these steps, so 400 steps add
    // three tiles, on the 119th, 247th and 375th.
    for (int i = 0; i < 400; ++i) {
        const auto before = tiles(near);
        bg->UpdateBackground(1.f);
        const auto after = tiles(near);
        if (before.front().x + 1.f > 0.f) {
            // Adding 3 modulo 4 goes one slice back without turning negative: 0 becomes 3.
            EXPECT_EQ(after.front().slice, (before.front().slice + 3) % 4) << "step " << i;
            EXPECT_NEAR(after.front().x, before.front().x + 1.f - 128.f, 1e-3);
        } else {
            EXPECT_EQ(after.front().slice, before.front().slice) << "step " << i;
        }
        expectSeamless(near, 480.f, "scrolling right");
    }
}

TEST_F(ParallaxTest, ScrollingLeftDropsTilesPastTheLeftEdgeAndAppendsTheFollowingSlice) {
    setScreen(568.f, 1.f);
    BackgroundNode* bg = prepared(Cartoon, 1);
    const ParallaxRow& near = *bg->getRows()[2];
    int appended = 0;
    for (int i = 0; i < 700; ++i) {
        const auto before = tiles(near);
        bg->UpdateBackground(-1.5f);
        const auto after = tiles(near);
        for (const TileState& s : after) EXPECT_GE(s.x + 128.f, 0.f) << "step " << i;
        if (before.back().x + 128.f - 1.5f < 568.f) {
            ++appended;
            EXPECT_EQ(after.back().slice, (before.back().slice + 1) % 4) << "step " << i;
            EXPECT_NEAR(after.back().x, before.back().x + 128.f - 1.5f, 1e-3);
        }
        expectSeamless(near, 568.f, "scrolling left");
    }
    // The six tiles end at 768 and travel 700 * 1.5 = 1050 points, to -282. Keeping the right edge
    // at 568 or beyond takes 850 / 128 = 6.6, hence 7 new tiles.
    EXPECT_GE(appended, 7);
}

TEST_F(ParallaxTest, ARetroRowOfScaleTwoWrapsLikeAScaleOneRow) {
    BackgroundNode* bg = prepared(Retro, 2);
    ASSERT_EQ(bg->getRows().size(), 2u);
    for (const auto& row : bg->getRows()) {
        EXPECT_FLOAT_EQ(row->getScale(), 2.f);
        for (const ParallaxItem* item : row->getItems()) {
            // The slice is 64 points wide in the texture and doubled by the scale, so on screen
            // the tiles are 128 points apart as in the other rows.
            EXPECT_FLOAT_EQ(item->getTextureRect().size.width, 64.f);
            EXPECT_FLOAT_EQ(item->getScale(), 2.f);
        }
    }
    for (float dx : {3.f, -7.f, 50.f, -130.f, 900.f}) {
        const std::vector<double> before = {phase(*bg->getRows()[0]), phase(*bg->getRows()[1])};
        bg->UpdateBackground(dx);
        for (std::size_t r = 0; r < 2; ++r) {
            const ParallaxRow& row = *bg->getRows()[r];
            expectSeamless(row, 480.f, "Retro row");
            EXPECT_NEAR(wrapDistance(phase(row), before[r] + row.getSpeed() * dx), 0, 0.01);
        }
    }
}

// A step longer than a tile, or one that carries every tile off the screen, must not leave
// a gap or an off-screen tile behind, and the picture must continue where it would be.
TEST_F(ParallaxTest, AnyStepLeavesTheRowCoveredAndThePictureInPhase) {
    const float steps[] = {127.f,  128.f,  129.f,  300.f,   512.f,    5000.f,    -127.f, -128.f,
                           -129.f, -300.f, -512.f, -5000.f, 100000.f, -100000.f, 3.5f,   -640.f};
    for (float width : {480.f, 568.f}) {
        setScreen(width, 1.f);
        BackgroundNode* bg = prepared(Cartoon, 2);
        // The backdrop is not rebuilt between steps, so each one starts from the tiles the last
        // one left. The steps lie just below, at and above one tile, and reach up to many repeats
        // of the picture.
        for (float dx : steps) {
            std::vector<double> before;
            for (const auto& row : bg->getRows()) before.push_back(phase(*row));
            bg->UpdateBackground(dx);
            for (std::size_t r = 0; r < bg->getRows().size(); ++r) {
                const ParallaxRow& row = *bg->getRows()[r];
                expectSeamless(row, width, "after a large step");
                for (const ParallaxItem* item : row.getItems()) {
                    if (dx > 0) {
                        EXPECT_LE(item->getPositionX(), width) << "stale tile, dx " << dx;
                    }
                    if (dx < 0) {
                        EXPECT_GE(item->getPositionX() + 128.f, 0.f) << "stale tile, dx " << dx;
                    }
                    EXPECT_EQ(item->getParent(), bg->getBatch());
                }
                // The tolerance is wider than for the Retro rows because a float near 100000 can
                // only change in steps of 1/128 point.
                EXPECT_NEAR(wrapDistance(phase(row), before[r] + row.getSpeed() * dx), 0, 0.05)
                    << "dx " << dx;
            }
            // Tiles that left the row left the batch too.
            std::size_t rowTiles = 0;
            for (const auto& row : bg->getRows()) rowTiles += row->getItems().size();
            std::size_t batchTiles = 0;
            for (eng::Node* n : bg->getBatch()->getChildren())
                if (dynamic_cast<ParallaxItem*>(n)) ++batchTiles;
            // A tile dropped from its row but left in the batch would still be drawn. The cast
            // keeps sprites that are not tiles out of the count.
            EXPECT_EQ(batchTiles, rowTiles);
        }
    }
}

TEST_F(ParallaxTest, AZeroOrNonFiniteStepChangesNothing) {
    BackgroundNode* bg = prepared(Cartoon, 1);
    // A first step of 37 points moves the rows off their initial layout, so a step that rebuilt
    // them would show up as a change.
    bg->UpdateBackground(37.f);
    std::vector<std::vector<TileState>> before;
    for (const auto& row : bg->getRows()) before.push_back(tiles(*row));
    const std::size_t children = bg->getBatch()->getChildrenCount();
    for (float dx : {0.f, -0.f, std::nanf(""), INFINITY, -INFINITY}) {
        bg->UpdateBackground(dx);
        for (std::size_t r = 0; r < before.size(); ++r) {
            const auto now = tiles(*bg->getRows()[r]);
            ASSERT_EQ(now.size(), before[r].size());
            for (std::size_t i = 0; i < now.size(); ++i) {
                // The comparison is exact on purpose; it would also fail if a NaN had got into a
                // position, as NaN equals nothing.
                EXPECT_EQ(now[i].x, before[r][i].x);
                EXPECT_EQ(now[i].slice, before[r][i].slice);
            }
        }
        EXPECT_EQ(bg->getBatch()->getChildrenCount(), children);
    }
}

// Doodle builds no parallax rows, so a scroll has nothing to move and must neither add sprites to
// the batch nor take them away.
TEST_F(ParallaxTest, AWorldWithoutRowsIgnoresScrolling) {
    BackgroundNode* bg = prepared(Doodle, 1);
    EXPECT_TRUE(bg->getRows().empty());
    const std::size_t children = bg->getBatch()->getChildrenCount();
    bg->UpdateBackground(250.f);
    EXPECT_EQ(bg->getBatch()->getChildrenCount(), children);
}

}  // namespace
}  // namespace bgtest
