// A whole visit, as a player makes it, on the headless director with the recording host:
// a level chosen in each game type's second pack, free stars from a rewarded video, a theme
// bought with them and the menu rebuilt in it (a screenshot of each main menu), a ball
// bought and selected, tokens bought, and a level started; then everything in the settings
// file. The screenshots are left in $ROLLVEX_WALK_SHOTS when that names a folder.

#include <cstdlib>
#include <set>

#include "StoreTestSupport.h"
#include "engine/ImageCodec.h"
#include "engine/Renderer.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "game/GameScene.h"
#include "support/SoftwareTarget.h"

namespace store_test {
namespace {

class StoreWalk : public StoreTest {
  protected:
    // The running scene drawn at twice the design size by SDL's software renderer.
    eng::Image screenshot(const std::string& name) {
        support::SoftwareTarget target(960, 640);
        EXPECT_NE(target.renderer, nullptr);
        if (!target.renderer) return {};
        eng::SdlRenderBackend backend(target.renderer);
        eng::Renderer commands;
        eng::Director::getInstance()->drawScene(commands);
        backend.render(commands, {eng::Rect(0, 0, 960, 640), 2.f});
        eng::Image shot = backend.readPixels();
        if (const char* folder = std::getenv("ROLLVEX_WALK_SHOTS")) {
            const std::vector<std::uint8_t> png = eng::encodePng(shot);
            std::ofstream(menu_test::fs::path(folder) / (name + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()),
                       static_cast<std::streamsize>(png.size()));
        }
        return shot;
    }
    // Taps a labelled button and waits for the next screen.
    void go(const char* label, float wait = 2.f) {
        ASSERT_TRUE(tap(label)) << label;
        run(wait);
    }
    void tapLevelArrow(bool next) {
        eng::Menu* arrow = next ? levels().getNextMenu() : levels().getPreviousMenu();
        ASSERT_TRUE(arrow && arrow->isVisible());
        touch(arrow->getPosition());
    }
};

std::size_t changedPixels(const eng::Image& a, const eng::Image& b) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
            a.rgba[i + 2] != b.rgba[i + 2])
            ++changed;
    return changed;
}

TEST_F(StoreWalk, BuyAThemeWithEarnedStarsThenPickAndStartLevels) {
    // A player who has finished both first packs and begun the second ones.
    state().highestLevel = 66;
    state().highestLevel2 = 6;
    state().highestOriginalsLevel = 61;
    state().highestOriginalsLevel2 = 4;
    state().highestMarathonLevel = 3;
    state().currentLevel2 = 6;
    state().currentOriginalsLevel2 = 4;
    state().SaveSettings();
    host_.setRewardedVideoAvailable(true);
    host_.scriptRewards({350});

    toMainMenu();
    const eng::Image cartoon = screenshot("1-cartoon-main-menu");

    // Levels: "Wise", level 6 down to 4; back out to the game type.
    go("Play");
    go("Levels");
    go("Wise");
    EXPECT_EQ(levels().getLevelLabel()->getString(), "06");
    tapLevelArrow(false);
    tapLevelArrow(false);
    EXPECT_EQ(levels().getLevelLabel()->getString(), "04");
    go("Back");
    EXPECT_TRUE(showing("Wise"));
    go("Back");
    // Originals: "Evolution", level 2.
    go("Originals");
    go("Evolution");
    EXPECT_EQ(levels().getLevelLabel()->getString(), "04");
    tapLevelArrow(false);
    tapLevelArrow(false);
    tapLevelArrow(false);
    tapLevelArrow(true);
    EXPECT_EQ(levels().getLevelLabel()->getString(), "02");
    go("Back");  // to the game type
    go("Back");  // to the main menu
    EXPECT_EQ(state().currentLevel2, 4);
    EXPECT_EQ(state().currentOriginalsLevel2, 2);

    // Free stars: the video pays 350.
    go("Store");
    screenshot("2-cartoon-store");
    ASSERT_TRUE(tap("Free"));
    answer(host::kAlertPositive);  // "Watch Video Ad"
    host::drainMainThread();
    EXPECT_EQ(lastDialogMessage(), "Congratulations, you have earned 350 stars!");
    answer(host::kAlertPositive);  // "Ok"
    EXPECT_EQ(available(), 350);

    // The Futuristic theme, bought and selected; Back rebuilds the menu in it.
    go("Themes");
    tapNext();
    ASSERT_EQ(store().getFirstText()->getString(), "Futuristic theme");
    run(0.3f);
    screenshot("2-cartoon-store-theme");
    tapSelectBuy();
    answer(host::kAlertPositive);
    ASSERT_EQ(selectBuy(), "Select");
    tapSelectBuy();
    MenuScene* cartoonMenu = menu();
    go("Back", 1.2f);
    ASSERT_NE(menu(), cartoonMenu);
    EXPECT_EQ(menu()->getLabelInset(), 16.f);
    run(0.5f);
    touch(eng::Vec2(240, 160));
    run(1.f + 0.6f + 1.05f);
    ASSERT_TRUE(showing("Store"));
    const eng::Image futuristic = screenshot("3-futuristic-main-menu");
    EXPECT_GT(changedPixels(cartoon, futuristic), futuristic.rgba.size() / 4 / 10)
        << "the menu looks the same in the new theme";

    // A ball bought and selected, then a pack of tokens.
    go("Store");
    go("Balls");
    tapNext();
    ASSERT_EQ(store().getFirstText()->getString(), "Football");
    tapSelectBuy();
    answer(host::kAlertPositive);
    tapSelectBuy();
    EXPECT_EQ(state().ballNo, 2);
    go("Back");
    go("Tokens");
    tapSelectBuy();
    answer(host::kAlertPositive);
    EXPECT_EQ(state().tokenCount, 2);
    run(0.3f);  // the picture fades in again
    screenshot("4-futuristic-store-tokens");
    go("Back");
    go("Back");

    // Marathon, level 2, started.
    go("Play");
    go("Marathon");
    EXPECT_EQ(levels().getLevelLabel()->getString(), "01");
    tapLevelArrow(true);
    screenshot("5-futuristic-level-selection");
    MenuScene* last = menu();
    ASSERT_TRUE(tap("Start"));
    EXPECT_TRUE(last->isLeaving());
    run(1.2f);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_GT(running->getChildrenCount(), 0u);
    EXPECT_NE(dynamic_cast<GameScene*>(running->getChildren().front()), nullptr);
    EXPECT_EQ(state().gameType, GameType::Marathon);
    EXPECT_EQ(state().currentMarathonLevel, 2);

    // On disk: the theme, its flag, the ball, the tokens, the ledger and the levels chosen
    // before the last purchase saved them.
    EXPECT_EQ(saved("CurrentThemeIndex"), "1");
    EXPECT_EQ(saved("ThemeFuturisticPurchased"), "true");
    EXPECT_EQ(saved("Ball2Purchased"), "true");
    EXPECT_EQ(saved("BallNo"), "2");
    EXPECT_EQ(saved("TokenCount"), "2");
    EXPECT_EQ(saved("PurchasedStars"), "350");
    EXPECT_EQ(saved("SpentStars"), "330");  // 250 + 40 + 40
    EXPECT_EQ(saved("CurrentLevel2"), "4");
    EXPECT_EQ(saved("CurrentOriginalsLevel2"), "2");
}

}  // namespace
}  // namespace store_test
