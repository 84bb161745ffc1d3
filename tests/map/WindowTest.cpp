// The window step: which cells have their sprites attached as the map moves under the
// 480- and 568-wide windows, and what happens to sprites that leave the window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/ActionInterval.h"
#include "engine/Scene.h"

namespace {

using Window = QTMXLayer::Window;

class LayerWindow : public mtest::MapTest {
  protected:
    // A map of w x 12 cells of 32 x 32; `filled` says which cells hold a tile.
    QTMXLayer* makeLevel(int w, const std::function<bool(int, int)>& filled) {
        dir_.writeSheet("sheet.png", 64, 32);
        std::vector<std::uint32_t> gids;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < w; ++c) gids.push_back(filled(c, r) ? 1 + (c + r) % 2 : 0);
        map_ = load(dir_.write("level.tmx", mtest::simpleMap(w, 12, "sheet.png", gids)));
        return map_->getLayer("Level");
    }
    static void setWindowWidth(float w) {
        eng::Director::getInstance()->setDesignResolutionSize(w, 320.f);
    }
    // Attached sprites are exactly those of the non-empty cells inside the window.
    static void expectAttachedMatchesWindow(const QTMXLayer& layer) {
        const Window& w = layer.getWindow();
        std::size_t expected = 0;
        for (int r = std::max(0, w.firstRow); r < w.endRow; ++r)
            for (int c = std::max(0, w.firstColumn); c < w.endColumn; ++c)
                if (layer.GetTileSpriteAt(eng::Vec2(float(c), float(r))) != nullptr) ++expected;
        ASSERT_EQ(layer.getChildrenCount(), expected);
        for (const eng::Node* child : layer.getChildren()) {
            const int index = child->getLocalZOrder();
            const int c = index % layer.getWidth(), r = index / layer.getWidth();
            ASSERT_EQ(layer.GetTileSpriteAt(eng::Vec2(float(c), float(r))), child);
            ASSERT_TRUE(c >= w.firstColumn && c < w.endColumn && r >= w.firstRow && r < w.endRow)
                << "cell " << c << "," << r << " attached outside the window";
        }
    }

    QTMXMap* map_ = nullptr;
};

TEST_F(LayerWindow, BoundsFollowTheMapOnBothWindowWidths) {
    QTMXLayer* level = makeLevel(40, [](int, int) { return true; });
    struct Case {
        float windowWidth, x, y;
        Window expected;
    } cases[] = {
        {480, -320, 0, {9, 1, 26, 12}},
        {568, -320, 0, {9, 1, 29, 12}},  // one more column on the wide window
        {480, 0, 0, {0, 1, 16, 12}},
        {568, 0, 0, {0, 1, 19, 12}},
        {480, -335.5f, -64, {9, 0, 26, 11}},
        {480, 96, 96, {0, 4, 13, 12}},
        {480, -800, 0, {24, 1, 40, 12}},  // scrolled to the far end
        {568, -712, 0, {21, 1, 40, 12}},
        {480, -5000, 0, {155, 1, 40, 12}},  // past the end: nothing in view
        {480, 0, 5000, {0, 157, 16, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.windowWidth << " wide, map at " << c.x << "," << c.y);
        setWindowWidth(c.windowWidth);
        map_->setPosition(c.x, c.y);
        level->update(0.f);
        EXPECT_EQ(level->getWindow(), c.expected);
        expectAttachedMatchesWindow(*level);
    }
}

TEST_F(LayerWindow, UnchangedWindowLeavesAttachmentsAlone) {
    QTMXLayer* level = makeLevel(40, [](int, int) { return true; });
    map_->setPosition(-320, 0);
    level->update(0.f);
    QTileSprite* taken = level->GetTileSpriteAt({12, 5});
    level->removeChild(taken, false);  // gameplay's own business, say
    const std::size_t attached = level->getChildrenCount();

    for (float x : {-321.f, -330.f, -351.9f}) {
        map_->setPositionX(x);
        level->update(0.f);
        EXPECT_EQ(level->getWindow(), (Window{9, 1, 26, 12}));
        EXPECT_EQ(taken->getParent(), nullptr);
        EXPECT_EQ(level->getChildrenCount(), attached);
    }
    map_->setPositionX(-352.f);  // one cell further: the window moves and is made whole
    level->update(0.f);
    EXPECT_EQ(taken->getParent(), level);
    expectAttachedMatchesWindow(*level);
}

// The bound on attached sprites is the window's, not the level's: scrolled end to end and
// back, with the map bobbing up and down and one jump, the attached set is always exactly
// the non-empty cells of the window.
TEST_F(LayerWindow, ScrollingEndToEndKeepsJustTheWindowAttached) {
    std::uint32_t seed = 12345;
    std::vector<bool> fill;
    for (int i = 0; i < 200 * 12; ++i) {
        seed = seed * 1664525u + 1013904223u;
        fill.push_back((seed >> 16) % 100 < 60);
    }
    QTMXLayer* level = makeLevel(200, [&](int c, int r) { return fill[c + r * 200]; });
    for (const float ww : {480.f, 568.f}) {
        SCOPED_TRACE(::testing::Message() << ww << " wide");
        setWindowWidth(ww);
        const float end = ww - 200 * 32;
        std::size_t most = 0;
        int step = 0;
        const auto visit = [&](float x) {
            map_->setPosition(x, std::round(40.f * std::sin(0.05f * float(++step))));
            level->update(0.f);
            expectAttachedMatchesWindow(*level);
            most = std::max(most, level->getChildrenCount());
        };
        for (float x = 0; x >= end; x -= 5.f) visit(x);
        for (float x = end; x <= 0; x += 7.f) visit(x);
        visit(end / 2);
        // 17 columns of 12 rows on the narrow window, 20 on the wide one.
        EXPECT_LE(most, (ww == 568.f ? 20u : 17u) * 12u);
        EXPECT_GT(most, 0u);
    }
}

TEST_F(LayerWindow, SpritesOffScreenKeepTheirAnimationsRunning) {
    QTMXLayer* level = makeLevel(40, [](int, int) { return true; });
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    scene->addChild(map_);
    director->tick(1);  // the layer's own per-frame step attaches the window
    QTileSprite* sprite = level->GetTileSpriteAt({0, 5});
    ASSERT_EQ(sprite->getParent(), level);
    sprite->runAction(eng::RotateBy::create(10.f, 360.f));
    director->tick(6);
    const float onScreen = sprite->getRotation();
    EXPECT_GT(onScreen, 0.f);

    map_->setPositionX(-5 * 32);
    director->tick(1);
    ASSERT_EQ(sprite->getParent(), nullptr);
    const float left = sprite->getRotation();
    director->tick(30);
    EXPECT_NEAR(sprite->getRotation() - left, 30 * 36.f / 60.f, 0.01f);

    map_->setPositionX(0);
    director->tick(1);
    EXPECT_EQ(sprite->getParent(), level);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
}

TEST_F(LayerWindow, SpritesOffScreenStopAnimatingWhenTheirCellOrLayerGoes) {
    QTMXLayer* level = makeLevel(40, [](int, int) { return true; });
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    scene->addChild(map_);
    director->tick(1);
    // Two tiles bobbing forever, as floating tiles do, then scrolled out of the window.
    eng::RefPtr<QTileSprite> emptied(level->GetTileSpriteAt({0, 5}));
    eng::RefPtr<QTileSprite> kept(level->GetTileSpriteAt({1, 5}));
    for (QTileSprite* s : {emptied.get(), kept.get()})
        s->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 90.f)));
    map_->setPositionX(-10 * 32);
    director->tick(1);
    ASSERT_EQ(emptied->getParent(), nullptr);
    ASSERT_EQ(kept->getParent(), nullptr);

    level->SetTileAt({0, 5}, 0);
    EXPECT_EQ(emptied->getNumberOfRunningActions(), 0) << "an emptied cell's sprite runs on";
    scene->removeChild(map_);  // the level is over: the map and its layer go
    dropMaps();
    director->tick(1);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0) << "a dropped layer's sprite runs on";
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "something besides this test keeps it";
}

}  // namespace
