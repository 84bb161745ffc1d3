// A game as a player has it, through the director alone: level 10 of Novice played to its
// end, what that leaves in the record and with the game service, the next level, then the
// back key, the pause menu answered by script, and the way out to the menu.

#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "host/GameServiceIds.h"
#include "host/HostEvents.h"

namespace gtest_game {
namespace {

using Call = host::RecordingHost::Call;

// 30 columns with three yellow stars on the ball's row.
LevelText shortLevel() {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(30, r > 7 ? '#' : '.'));
    l.rows[7][1] = 'B';
    l.rows[7][8] = '*';
    l.rows[7][14] = '*';
    l.rows[7][20] = '*';
    return l;
}

class Flow : public GameTest {};

TEST_F(Flow, ALevelPlayedToItsEndThenLeftThroughThePauseMenu) {
    int menus = 0;
    GameScene::setMenuSceneMaker([&menus] {
        ++menus;
        return eng::Scene::create();
    });
    GameState& gs = GameState::getInstance();
    gs.gameType = GameType::Levels;
    gs.levelPack = 1;
    gs.currentLevel = 10;
    gs.highestLevel = 10;
    gs.tokenCount = 1;
    eng::UserDefault::getInstance().setFloatForKey("ProgressiveLevel9Score", 500.f);
    eng::UserDefault::getInstance().setIntegerForKey("ProgressiveLevel9Stars", 4);
    writeLevel(shortLevel(), "Level10.tmx");
    writeLevel(shortLevel(), "Level11.tmx");

    eng::Director* director = eng::Director::getInstance();
    director->runWithScene(GameScene::createScene());
    tick();
    auto* game = dynamic_cast<GameScene*>(director->getRunningScene()->getChildren().front());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getLevelLabel()->getString(), "Level 10");
    EXPECT_EQ(game->getScoreLabel()->getString(), "Score 500");

    tick(31);
    tap();
    bool earnedShown = false;
    float score = 0.f;
    for (int i = 0; i < 600 && game->getPlayState().state != GameScene::kGetReady; ++i) {
        if (game->getPlayState().state == GameScene::kPlaying) score = gs.levelScore;
        tick();
        earnedShown = earnedShown || game->getEarnedLabel()->isVisible();
    }
    ASSERT_EQ(game->getPlayState().state, GameScene::kGetReady) << "level 11 is getting ready";
    EXPECT_TRUE(earnedShown);

    // The level's result, stored under its keys and saved with the record.
    eng::UserDefault& store = eng::UserDefault::getInstance();
    const float stored = store.getFloatForKey("ProgressiveLevel10Score");
    EXPECT_GT(stored, 0.f);
    EXPECT_NEAR(stored, score, 2.f);
    EXPECT_EQ(store.getIntegerForKey("ProgressiveLevel10Stars"), 3);
    EXPECT_EQ(store.getIntegerForKey("CurrentLevel"), 11);
    EXPECT_EQ(store.getIntegerForKey("HighestLevel"), 11);
    EXPECT_EQ(store.getIntegerForKey("TokenCount"), 2);
    // The next level starts from there.
    EXPECT_EQ(game->getLevelLabel()->getString(), "Level 11");
    EXPECT_EQ(game->getTokenLabel()->getString(), " 2");
    EXPECT_EQ(game->getStarLabel()->getString(), " 7");
    EXPECT_EQ(game->getScoreLabel()->getString(),
              "Score " + std::to_string(std::llround(500.0 + stored)));

    // What the game service was sent: the token's achievement, the pack's total.
    std::vector<Call> service;
    for (const Call& c : host_.calls())
        if (c.method == "ReportAchievement" || c.method == "ReportScore") service.push_back(c);
    EXPECT_EQ(service, (std::vector<Call>{
                           {"ReportAchievement", {std::string(host::achievementId(15)), "100"}},
                           {"ReportScore",
                            {std::to_string(std::llround(500.0 + stored)),
                             std::string(host::leaderboardId(5))}}}));

    // Back key, then the script: "Exit Game", "No", "Exit Game", "Yes".
    tick(31);
    host_.scriptAlertAnswers(
        {host::kAlertNegative, host::kAlertNegative, host::kAlertNegative, host::kAlertPositive});
    director->handleKeyReleased(eng::kKeyBack);
    EXPECT_TRUE(director->isPaused());
    tick(6);
    std::vector<std::string> titles;
    for (const Call& c : host_.calls())
        if (c.method == "show") titles.push_back(c.args.at(0));
    EXPECT_EQ(titles, (std::vector<std::string>{"Paused!", "Exit Game Confirmation!", "Paused!",
                                                "Exit Game Confirmation!"}));
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(game->isLeaving());
    tick(70);
    EXPECT_EQ(menus, 1);
    // Leaving keeps the progress as it was saved.
    EXPECT_EQ(gs.currentLevel, 11);
    EXPECT_EQ(gs.tokenCount, 2);
}

}  // namespace
}  // namespace gtest_game
