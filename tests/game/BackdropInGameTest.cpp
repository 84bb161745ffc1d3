// The game scene stands on the theme's backdrop: built with the scene at the bottom of its
// tree, prepared in the theme's world and the variant the scene drew, kept through a crash
// and scrolled with the camera while the ball runs.

#include "GameTestSupport.h"
#include "background/BackgroundNode.h"
#include "progress/GameState.h"

namespace gtest_game {
namespace {

LevelText runway(int width) {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(width, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    return l;
}

class BackdropInGame : public GameTest {};

struct ThemeWorld {
    const char* theme;
    int world;
};
void PrintTo(const ThemeWorld& t, std::ostream* os) {
    *os << t.theme;
}
class BackdropOfTheme : public BackdropInGame, public ::testing::WithParamInterface<ThemeWorld> {};

TEST_P(BackdropOfTheme, TheSceneStandsOnItInTheVariantItDrew) {
    const ThemeWorld& t = GetParam();
    GameState::getInstance().themeName = t.theme;
    load(runway(60));
    auto* bg = dynamic_cast<BackgroundNode*>(scene()->getBackground());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getParent(), scene());
    EXPECT_EQ(bg->getLocalZOrder(), 0);
    EXPECT_EQ(bg->getCurrentWorld(), t.world);
    EXPECT_EQ(bg->GetBackgroundNo(), play().backgroundVariant);
    EXPECT_GT(bg->getBatch()->getChildrenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Themes, BackdropOfTheme,
                         ::testing::Values(ThemeWorld{"Cartoon", Cartoon},
                                           ThemeWorld{"Futuristic", Futuristic},
                                           ThemeWorld{"Doodle", Doodle},
                                           ThemeWorld{"Retro", Retro}));

TEST_F(BackdropInGame, TheRowsScrollLeftAsTheCameraFollowsTheBallToTheRight) {
    GameState::getInstance().themeName = "Cartoon";
    load(runway(200));
    auto* bg = dynamic_cast<BackgroundNode*>(scene()->getBackground());
    ASSERT_NE(bg, nullptr);
    ASSERT_FALSE(bg->getRows().empty());
    startPlay();
    const ParallaxRow& near = *bg->getRows().back();
    const float before = near.getItems().front()->getPositionX();
    const float mapBefore = scene()->getMap()->getPositionX();
    eng::Director::getInstance()->tick(240);
    const float moved = scene()->getMap()->getPositionX() - mapBefore;
    ASSERT_LT(moved, 0.f) << "the camera did not follow the ball";
    // The picture moved left too, and the rows still cover the screen.
    const float after = near.getItems().front()->getPositionX();
    EXPECT_NE(after, before);
    EXPECT_LE(near.getItems().front()->getPositionX(), 0.f);
    EXPECT_GE(near.getItems().back()->getPositionX() + 128.f, 480.f);
}

}  // namespace
}  // namespace gtest_game
