// The scene as a whole: level start, its furniture, input, dialogs, crash and retry,
// leaving, snapshots, and a whole level played through the director.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "GameTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "game/BallSprite.h"
#include "host/HostEvents.h"

namespace gtest_game {
namespace {

// Rows below startRow are solid floor and the rest is air, so the default 10 rows with startRow 7
// give floor in rows 8 and 9 and a ball standing on row 8. The start cell sits in column 3, which
// leaves width at least 4 and startRow below height as preconditions.
LevelText flat(int width, int height = 10, int startRow = 7) {
    LevelText l;
    for (int r = 0; r < height; ++r) l.rows.push_back(std::string(width, r > startRow ? '#' : '.'));
    l.rows[static_cast<std::size_t>(startRow)][3] = 'B';
    return l;
}

using Call = host::RecordingHost::Call;

// Adds two helpers to the game fixture: counting what the scene asked of the recording host, and
// answering the dialog it opened.
class Scene : public GameTest {
  protected:
    // Counts by exact method name over everything recorded since the last clearCalls, adding each
    // comparison's result as 0 or 1.
    int calls(const std::string& method) const {
        int n = 0;
        for (const Call& c : host_.calls()) n += c.method == method;
        return n;
    }
    // The answer is followed by a drain of the main-thread queue, so a test can check the effect
    // of a dialog button on the very next line without a tick in between.
    void answer(std::int32_t code) {
        host_.answerAlert(code);
        host::drainMainThread();
    }
};

// Two coordinate systems meet here. The ball's play position counts down from the map's top, so
// row 7 gives 7 * 32 + 16 = 240. Its sprite counts up from the window's bottom: the map is 320
// tall, 320 - 240 = 80, and the map's own height of 64 makes 144.
TEST_F(Scene, LevelStartPlacesBallAndMap) {
    // Start in row 7 of 10: the map stands at th * (5 - 10 + 7).
    load(flat(40));
    EXPECT_EQ(play().state, GameScene::kGetReady);
    EXPECT_EQ(play().direction, 0);
    EXPECT_EQ(scene()->getMap()->getPosition(), eng::Vec2(0.f, 64.f));
    EXPECT_EQ(play().ballPosition, eng::Vec2(-16.f, 240.f));
    ASSERT_EQ(scene()->getBallSprites().size(), 2u);
    EXPECT_EQ(scene()->getBallSprites()[0]->getPosition(), eng::Vec2(-16.f, 144.f));
    EXPECT_TRUE(scene()->getBallSprites()[0]->rolls);
    EXPECT_TRUE(scene()->getBallSprites()[0]->flipsWithGravity);
    EXPECT_FALSE(scene()->getBallSprites()[1]->rolls);
    // The start cell is emptied once the ball has been placed, so no start tile stays behind in
    // the map.
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({3, 7}), 0u);
}

// Entering from the right lines the map's right edge up with the window's: 40 cells are 1280 wide,
// so the map stands at 568 - 1280 = -712. With 12 rows and start row 4 the map is at -96, and the
// sprite again ends at 384 - 144 - 96 = 144, the same height on screen as in the left-hand start.
TEST_F(Scene, LevelStartFromTheRightPlacesBallAndMap) {
    setWindowWidth(568.f);
    LevelText l = flat(40, 12, 4);
    l.startDirection = 1;
    load(l);
    EXPECT_EQ(play().direction, 1);
    EXPECT_EQ(scene()->getMap()->getPosition(), eng::Vec2(568.f - 1280.f, 32.f * (5 - 12 + 4)));
    EXPECT_EQ(play().ballPosition, eng::Vec2(1280.f + 16.f, 4 * 32.f + 16.f));
    EXPECT_EQ(scene()->getBallSprites()[0]->getPosition(), eng::Vec2(568.f + 16.f, 144.f));
}

// A direction the game does not have reads as the default: the ball enters from the left
// and a turn-left sign turns it (read as a number, "2" ran left past every sign).
TEST_F(Scene, StartDirectionOtherThanZeroOrOnePlaysAsZero) {
    LevelText l = flat(40);
    l.rows[7][12] = '<';
    l.startDirectionText = "2";
    load(l);
    EXPECT_EQ(play().direction, 0);
    EXPECT_EQ(play().ballPosition, eng::Vec2(-16.f, 240.f));
    EXPECT_EQ(scene()->getMap()->getPosition(), eng::Vec2(0.f, 64.f));
    startPlay();
    // At the default speed the ball covers 240 / 60 = 4 units a tick, so 200 ticks reach well
    // beyond the sign, whose centre is at x = 400. The limit keeps a missed sign from hanging the
    // test.
    for (int i = 0; i < 200 && count(PlayEvent::Kind::Turn) == 0; ++i) tick();
    // This has to stop the test on failure, because front() on an empty list in the next line
    // would be undefined.
    ASSERT_EQ(count(PlayEvent::Kind::Turn), 1);
    EXPECT_EQ(eventsOf(PlayEvent::Kind::Turn).front().column, 12);
    EXPECT_EQ(play().direction, 1);
}

// The level file of each pack, from the pack table; a pack number the game does not have
// plays the first pack, and Marathon has one pack whatever the number.
struct FileCase {
    // The game type and pack number put into GameState, and the level file name they must lead to.
    GameType type;
    int pack;
    const char* file;
};
// GoogleTest finds this overload by argument type and uses it to print the parameter in place of a
// dump of its bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.file;
}
class LevelFile : public Scene, public ::testing::WithParamInterface<FileCase> {};

// No level is loaded: the name is worked out from GameState alone. The five level counters get
// five different values, so the number in the resulting name also shows which counter was read, as
// with 4 in "Level2-4.tmx" for the second pack's currentLevel2.
TEST_P(LevelFile, ComesFromThePackTable) {
    const FileCase& c = GetParam();
    GameState& gs = GameState::getInstance();
    gs.gameType = c.type;
    gs.levelPack = c.pack;
    gs.currentLevel = 3;
    gs.currentLevel2 = 4;
    gs.currentMarathonLevel = 2;
    gs.currentOriginalsLevel = 5;
    gs.currentOriginalsLevel2 = 6;
    EXPECT_EQ(GameScene::levelFileName(), c.file);
}

// Levels pack 3 and Originals pack 0 are the numbers outside the table, one above and one below,
// and both must give the first pack's file and counter.
INSTANTIATE_TEST_SUITE_P(
    Packs, LevelFile,
    ::testing::Values(FileCase{GameType::Levels, 1, "Level3.tmx"},
                      FileCase{GameType::Levels, 2, "Level2-4.tmx"},
                      FileCase{GameType::Levels, 3, "Level3.tmx"},
                      FileCase{GameType::Marathon, 1, "MarathonLevel2.tmx"},
                      FileCase{GameType::Marathon, 2, "MarathonLevel2.tmx"},
                      FileCase{GameType::Originals, 1, "OriginalsLevel5.tmx"},
                      FileCase{GameType::Originals, 2, "OriginalsLevel2-6.tmx"},
                      FileCase{GameType::Originals, 0, "OriginalsLevel5.tmx"}));

// Covers what level start does to tile sprites without touching their cells: one tile is hidden,
// and two float in opposite directions because one of them is flipped vertically.
TEST_F(Scene, HiddenAndFloatingTilesAtLevelStart) {
    LevelText l = flat(40);
    // These characters extend the usual legend for this level. The flip is a flag bit joined to
    // the tile number, as map files store it.
    l.extra = {{'h', 53}, {'f', 58}, {'F', 73u | QTMXLayer::kFlippedVertically}};
    l.rows[5][8] = 'h';
    l.rows[5][10] = 'f';
    l.rows[5][12] = 'F';
    load(l);
    QTMXLayer* layer = scene()->getLevelLayer();
    EXPECT_FALSE(layer->GetTileSpriteAt({8, 5})->isVisible());
    // Cell (10, 5) has its centre at (336, 10 * 32 - 176); a float starts a quarter cell down.
    EXPECT_EQ(layer->GetTileSpriteAt({10, 5})->getPosition(), eng::Vec2(336.f, 144.f - 8.f));
    // The flipped tile starts a quarter cell above its centre where the unflipped one starts
    // below, so the two bob as mirror images and meet at the centre after half a bob.
    EXPECT_EQ(layer->GetTileSpriteAt({12, 5})->getPosition(), eng::Vec2(400.f, 144.f + 8.f));
    EXPECT_EQ(layer->GetTileSpriteAt({10, 5})->getNumberOfRunningActions(), 1);
    tick(30);  // half a bob: up by a quarter cell
    EXPECT_NEAR(layer->GetTileSpriteAt({10, 5})->getPositionY(), 144.f, 0.01f);
    EXPECT_NEAR(layer->GetTileSpriteAt({12, 5})->getPositionY(), 144.f, 0.01f);
}

// A theme, a backdrop variant, the tile number written in the level file and the number the cell
// must hold once the level has started.
struct ArtCase {
    const char* theme;
    int variant;
    std::uint32_t gid, shown;
};
void PrintTo(const ArtCase& c, std::ostream* os) {
    *os << c.theme << " variant " << c.variant << " gid " << c.gid;
}
class SecondBackdropArt : public Scene, public ::testing::WithParamInterface<ArtCase> {};

// The variant cannot be chosen through load, so it is written into a snapshot and restored. Tiles
// are exchanged during level start, which is why the level must be started again before the cell
// is read; the false argument leaves the restored variant in place.
TEST_P(SecondBackdropArt, InDoodleAndRetro) {
    const ArtCase& c = GetParam();
    GameState::getInstance().themeName = c.theme;
    LevelText l = flat(40);
    l.extra = {{'x', c.gid}};
    l.rows[4][10] = 'x';
    load(l);
    GameScene::Snapshot s = scene()->captureSnapshot();
    s.play.backgroundVariant = c.variant;
    scene()->restoreSnapshot(s);
    scene()->PrepareAndStartLevel(false);
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({10, 4}), c.shown);
}

// The exchange depends on theme, variant and tile together: 89 becomes 156 in Retro but stays 89
// in Doodle, and 61 becomes 181 in Doodle with variant 2 but stays 61 with variant 1 or in
// Futuristic.
INSTANTIATE_TEST_SUITE_P(
    Themes, SecondBackdropArt,
    ::testing::Values(ArtCase{"Retro", 2, 89, 156}, ArtCase{"Doodle", 2, 89, 89},
                      ArtCase{"Doodle", 2, 61, 181}, ArtCase{"Retro", 2, 78, 198},
                      ArtCase{"Doodle", 1, 61, 61}, ArtCase{"Retro", 2, 21, 121},
                      ArtCase{"Doodle", 2, 19, 152}, ArtCase{"Futuristic", 2, 61, 61}));

// The exchanged art changes the number in the cell, and the rules read that same cell, so they
// must know the second number of a sign as well as the first.
TEST_F(Scene, SignsOfTheSecondBackdropStillTurnTheBall) {
    GameState::getInstance().themeName = "Doodle";
    LevelText l = flat(40);
    l.rows[7][12] = '<';
    load(l);
    GameScene::Snapshot s = scene()->captureSnapshot();
    s.play.backgroundVariant = 2;
    scene()->restoreSnapshot(s);
    scene()->PrepareAndStartLevel(false);
    // Checks the premise first: if the sign still had its original number 61, a turn would prove
    // nothing about the second backdrop.
    ASSERT_EQ(scene()->getLevelLayer()->GetTileAt({12, 7}), 181u);
    startPlay();
    // 150 ticks at 4 units each are 600 units, enough to carry the ball from x = -16 past the
    // sign's centre at 400.
    tick(150);
    ASSERT_GE(count(PlayEvent::Kind::Turn), 1);
    EXPECT_EQ(eventsOf(PlayEvent::Kind::Turn).front().column, 12);
}

// The start cells lie in rows 3 and 7. Row 7 is met last, so it decides both the ball's height, 7
// * 32 + 16 = 240, and the map's, 32 * (5 - 10 + 7) = 64. Both cells must still be cleared, and
// the ball's sprites must not be made twice.
TEST_F(Scene, SeveralStartCellsMakeOneBallAtTheLast) {
    LevelText l = flat(40);
    l.rows[3][5] = 'B';
    load(l);
    EXPECT_EQ(scene()->getBallSprites().size(), 2u);
    EXPECT_EQ(scene()->getBallNode()->getChildrenCount(), 4u);  // dust, flame, two balls
    EXPECT_EQ(play().ballPosition.y, 240.f);
    EXPECT_EQ(scene()->getMap()->getPositionY(), 64.f);
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({5, 3}), 0u);
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({3, 7}), 0u);
}

// A ball number without pictures falls back to ball 1 for display, while the stored setting keeps
// its value of 42 and is not overwritten by the fallback.
TEST_F(Scene, BallWithoutFramesPlaysBallOne) {
    GameState::getInstance().ballNo = 42;
    load(flat(40));
    eng::SpriteFrame* one =
        eng::SpriteFrameCache::getInstance().getSpriteFrameByName("Ball_1_Back.png");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(scene()->getBallSprites().size(), 2u);
    EXPECT_TRUE(scene()->getBallSprites()[0]->isFrameDisplayed(one));
    EXPECT_EQ(GameState::getInstance().ballNo, 42);
}

class SpeedSetting : public Scene, public ::testing::WithParamInterface<float> {};

// The range is inclusive at both ends: 208 and 272 are played as they are, while 207 and 273
// become 240. The setting itself is left unchanged, so the correction applies to the scene and not
// to the player's stored choice.
TEST_P(SpeedSetting, OutsideItsRangePlaysAtTheDefault) {
    const float setting = GetParam();
    GameState::getInstance().gameDifficulty = setting;
    load(flat(40));
    const bool ok = setting >= 208.f && setting <= 272.f;
    EXPECT_EQ(scene()->getBaseSpeed(), ok ? setting : 240.f);
    EXPECT_EQ(GameState::getInstance().gameDifficulty, setting);
}

INSTANTIATE_TEST_SUITE_P(Settings, SpeedSetting,
                         ::testing::Values(100.f, 207.f, 208.f, 272.f, 273.f, 1000.f));

class Furniture : public Scene,
                  public ::testing::WithParamInterface<std::tuple<const char*, float>> {};

// Runs for the 8 combinations of four themes and two window widths. Positions are compared
// exactly, so the expected values repeat the layout's arithmetic with float operands.
TEST_P(Furniture, AndHudInEveryThemeAndWindow) {
    const auto [theme, width] = GetParam();
    setWindowWidth(width);
    GameState::getInstance().themeName = theme;
    load(flat(40));
    GameScene* s = scene();
    EXPECT_EQ(s->getScoreLabel()->getString(), "Score 0");
    EXPECT_EQ(s->getLevelLabel()->getString(), "Level 1");
    EXPECT_EQ(s->getTokenLabel()->getString(), " 1");
    EXPECT_EQ(s->getStarLabel()->getString(), " 0");
    EXPECT_EQ(s->getEarnedLabel()->getString(), "Earned!");
    EXPECT_EQ(s->getScoreLabel()->getBMFontFilePath().find(std::string(theme) + "GameFont.fnt") !=
                  std::string::npos,
              true);
    // For the 480 layout this is 142.5, which is why other tests tap at x = 142 to hit the pause
    // icon.
    EXPECT_EQ(s->getPauseIcon()->getPositionX(), width * 4.75f / 16.f);
    const float starH = s->getStarIcon()->getContentSize().height;
    EXPECT_EQ(s->getScoreLabel()->getPosition(), eng::Vec2(5.f, 320.f - starH * 0.5f));
    EXPECT_EQ(s->getTokenIcon()->getPositionX(), s->getStarIcon()->getPositionX() + 75.f);
    // The touch area is 60 wide, centred on the icon, and covers the top 30 units of the 320-high
    // screen. It is measured upwards from the bottom, while the tests' tap at y = 10 counts down
    // from the top and so lands at 310, inside it.
    EXPECT_EQ(s->getPauseArea(),
              eng::Rect(s->getPauseIcon()->getPositionX() - 30.f, 290.f, 60.f, 30.f));
    EXPECT_GT(s->getScoreLabel()->getGlyphCount(), 0u);
    EXPECT_FALSE(s->getCollisionMask().getText().empty());
    EXPECT_TRUE(s->getReadyLogo()->isVisible());
    EXPECT_TRUE(s->getForeground()->isVisible());
    EXPECT_FALSE(s->getCompletedLogo()->isVisible());
    EXPECT_EQ(audio_->getBackgroundMusicFile(), std::string(theme) + ".mp3");
    EXPECT_EQ(audio_->getEffectsVolume(), 0.75f);
    // Score, level, star and token counters along the top left, the pause icon
    // at the top edge.
    startPlay();
    EXPECT_FALSE(s->getReadyLogo()->isVisible());
    EXPECT_FALSE(s->getFadeLayer()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndWindows, Furniture,
                         ::testing::Combine(::testing::Values("Cartoon", "Futuristic", "Doodle",
                                                              "Retro"),
                                            ::testing::Values(480.f, 568.f)));

// The jump at the end shows that play went on as usual, so the silence comes from the setting and
// not from a level where nothing happened. The effects volume also stays at 1, where a start with
// sound sets 0.75.
TEST_F(Scene, SoundOffPreloadsAndPlaysNothing) {
    GameState::getInstance().playSound = false;
    load(flat(40));
    startPlay();
    tap();
    tick(60);
    EXPECT_EQ(audio_->count(eng::RecordingAudioEngine::Op::PreloadEffect), 0u);
    EXPECT_TRUE(audio_->effectsPlayed().empty());
    EXPECT_EQ(audio_->getEffectsVolume(), 1.f);
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
}

TEST_F(Scene, BuiltWithVideoCountdownAndNoDialog) {
    load(flat(40));
    EXPECT_EQ(play().videoCountdown, 150.f);
    EXPECT_EQ(play().dialogKind, GameScene::kNoDialog);
    EXPECT_EQ(calls("ShowVideo"), 0);
    EXPECT_EQ(host_.calls().back(), (Call{"SetBannerVisible", {"true"}}));
    // Once the countdown has run out, the next level start asks for one video.
    GameScene::Snapshot s = scene()->captureSnapshot();
    // Just below zero counts as run out. Restoring a snapshot avoids ticking through the whole
    // countdown.
    s.play.videoCountdown = -0.1f;
    scene()->restoreSnapshot(s);
    scene()->PrepareAndStartLevel(false);
    EXPECT_EQ(calls("ShowVideo"), 1);
    // After a video the countdown restarts from 180, a longer wait than the 150 a newly built
    // scene begins with.
    EXPECT_EQ(play().videoCountdown, 180.f);
}

// Walks through the phases in order, get-ready, waiting, playing and paused, and checks in each
// what a tap does. The order matters, since each part starts from the phase the previous one left.
TEST_F(Scene, TapsInThePauseAreaAndDuringGetReady) {
    load(flat(40));
    // During the get-ready state a tap does nothing, in the pause area or not.
    tap(142.f, 10.f);
    tap();
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    // Waiting is reached by time alone: the two taps before must neither shorten get-ready nor be
    // remembered as the first tap.
    tick(31);
    ASSERT_EQ(play().state, GameScene::kWaiting);
    // A second tap while "Ready" fades out changes nothing.
    press();
    release();
    press();
    release();
    EXPECT_EQ(count(PlayEvent::Kind::FirstTap), 1);
    // The first tap starts the fade of "Ready", and play begins when that fade is over, which 16
    // ticks are enough for.
    tick(16);
    ASSERT_EQ(play().state, GameScene::kPlaying);
    EXPECT_EQ(host_.calls().back(), (Call{"SetBannerVisible", {"false"}}));
    // The pause icon pauses the engine and opens the pause menu.
    press(142.f, 10.f);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    ASSERT_EQ(host_.openAlerts(), 1u);
    EXPECT_EQ(
        host_.calls().back(),
        (Call{"show",
              {"Paused!", "Attempt 1 \u00b7 Best 0 %", "Exit Game", "Resume Game", "Use Token"}}));
    EXPECT_EQ(play().dialogKind, GameScene::kPauseDialog);
    release(142.f, 10.f);
    // The back key while paused does nothing more.
    eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
    // Still one dialog in total: the back key must not stack a second pause menu on the open one.
    EXPECT_EQ(calls("show"), 1);
    const float x = play().ballPosition.x;
    // Ticks still arrive while the engine is paused, so an unchanged position shows that the pause
    // holds the rules back.
    tick(30);
    EXPECT_EQ(play().ballPosition.x, x);
    answer(host::kAlertPositive);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    tick();
    EXPECT_GT(play().ballPosition.x, x);
}

// The press that starts the level must not also count as a jump, even though the finger is still
// down when play begins. A jump needs a new press made while playing, which the second half
// confirms.
TEST_F(Scene, TheStartingTapDoesNotJumpEvenWhenHeld) {
    load(flat(60));
    tick(31);
    ASSERT_EQ(play().state, GameScene::kWaiting);
    press();
    tick(60);
    EXPECT_EQ(play().state, GameScene::kPlaying);
    EXPECT_EQ(count(PlayEvent::Kind::FirstTap), 1);
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 0);
    EXPECT_EQ(play().airState, GameScene::kRolling);
    release();
    press();
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
}
// The rules look at taps once a tick, so a press and release between two ticks has to be
// remembered until the next one. The test also fixes the limits of that memory: it is used once,
// it does not survive until a landing, and a cancelled touch erases it.
TEST_F(Scene, ATapShorterThanATickStillJumpsOnce) {
    load(flat(60));
    startPlay();
    // Down and up between two ticks: the next tick jumps.
    press();
    release();
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    EXPECT_EQ(play().airState, GameScene::kJumping);
    // A quick tap in the air is not kept for the landing.
    tick(5);
    press();
    release();
    for (int i = 0; i < 60 && count(PlayEvent::Kind::Land) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Land), 1);
    // The extra ticks after the landing give a wrongly kept tap time to show up as a second jump.
    tick(10);
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    // A touch the system cancels is no tap.
    press();
    eng::Director::getInstance()->handleTouches(eng::TouchPhase::Cancelled, {{1, {400, 250}}});
    tick();
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}
// The scene's pictures follow the rules' camera: the map node stands where the rules put it
// and the balls at the ball's position on it.
TEST_F(Scene, TheMapAndTheBallsFollowTheRulesCamera) {
    load(flat(40));
    startPlay();
    place(500.f, 240.f);
    tick();
    // One tick moves the ball from 500 to 504, and the camera keeps it 128 units from the left
    // edge while it travels right, so the map stands at 128 - 504 = -376.
    EXPECT_EQ(scene()->getMap()->getPositionX(), 128.f - 504.f);
    EXPECT_EQ(scene()->getMap()->getPosition(), play().mapPosition);
    // The sprite is set to whole units although the ball's position is a float, so the expected
    // value is rounded too.
    EXPECT_EQ(scene()->getBallSprites().front()->getPositionX(),
              std::round(play().ballPosition.x + play().mapPosition.x));
    EXPECT_EQ(scene()->getBallSprites().front()->getPositionY(), 144.f);
}

// The rules' cues reach the picture, the sound and the record: a star moves up and fades,
// counts in the label and in GameState and sounds; an Originals speed-up shows the dust and
// the flame at once, a speed-down fades the flame out and runs the dust's closing frames, and
// the dust sprite shows exactly while the rules say it does; a gravity switch flips the back
// ball only.
TEST_F(Scene, TheRulesCuesReachThePictureTheSoundAndTheRecord) {
    GameState::getInstance().gameType = GameType::Originals;
    LevelText l = flat(60);
    l.rows[7][6] = '*';
    l.rows[7][12] = '+';
    l.rows[7][30] = '-';
    l.rows[7][45] = 'g';
    load(l);
    startPlay();
    for (int i = 0; i < 200 && count(PlayEvent::Kind::YellowStar) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::YellowStar), 1);
    EXPECT_EQ(GameState::getInstance().levelStarCount, 1);
    EXPECT_EQ(scene()->getStarLabel()->getString(), " 1");
    // The star's sprite must outlive its collection, since it is still needed for the move and
    // fade that run as one action.
    const QTileSprite* star = scene()->getLevelLayer()->GetTileSpriteAt({6, 7});
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getNumberOfRunningActions(), 1);
    // The list is kept in a local so that begin and end belong to the same container. Counting
    // matches by file name tells a sound played twice from one played once.
    const auto played = [this](const std::string& file) {
        const auto all = audio_->effectsPlayed();
        return std::count(all.begin(), all.end(), file);
    };
    EXPECT_EQ(played("YellowStarCollect.wav"), 1);

    for (int i = 0; i < 200 && count(PlayEvent::Kind::SpeedTarget) == 0; ++i) tick();
    ASSERT_EQ(play().targetSpeedFactor, 2.f);
    EXPECT_TRUE(scene()->getDustSprite()->isVisible());
    EXPECT_TRUE(scene()->getFlameSprite()->isVisible());
    // The count is 1 after the speed-up, so this waits for the second target, the one set by the
    // speed-down sign.
    for (int i = 0; i < 300 && count(PlayEvent::Kind::SpeedTarget) == 1; ++i) tick();
    ASSERT_EQ(play().targetSpeedFactor, 1.f);
    // A value of zero or more means that the closing frames are running.
    EXPECT_GE(play().dustClosing, 0.0);
    // 40 ticks reach beyond the end of the closing frames, so the sprite is compared with the
    // rules both while the dust shows and after it has gone. The index in the message tells the
    // tick where they parted.
    for (int i = 0; i < 40; ++i) {
        tick();
        ASSERT_EQ(scene()->getDustSprite()->isVisible(), play().dustVisible) << i;
    }
    EXPECT_FALSE(scene()->getFlameSprite()->isVisible());

    for (int i = 0; i < 300 && count(PlayEvent::Kind::Gravity) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Gravity), 1);
    // The back ball carries the shape that turns over with gravity, and the front one must keep
    // its orientation.
    EXPECT_TRUE(scene()->getBallSprites()[0]->isFlippedY());
    EXPECT_FALSE(scene()->getBallSprites()[1]->isFlippedY());
}

// Leaving the map at its far end completes the level through the scene's phases, and the
// ball stops: the rules run only while playing.
TEST_F(Scene, AtTheFarEndTheLevelCompletesAndTheBallStops) {
    LevelText l = flat(20);
    l.startDirection = 1;
    load(l);
    startPlay();
    for (int i = 0; i < 600 && count(PlayEvent::Kind::Completed) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Completed), 1);
    EXPECT_EQ(play().state, GameScene::kCompleted);
    const float stopped = play().ballPosition.x;
    tick(10);
    EXPECT_EQ(play().ballPosition.x, stopped);
    EXPECT_EQ(count(PlayEvent::Kind::Crash), 0);
}

// Both ways of losing the finger must clear the held flag at once, before another tick runs, since
// a held finger makes the ball jump again on landing.
TEST_F(Scene, HeldTapIsLetGoByACancelledTouchAndByThePauseMenu) {
    load(flat(60));
    startPlay();
    press();
    tick();
    ASSERT_TRUE(play().tapHeld);
    eng::Director::getInstance()->handleTouches(eng::TouchPhase::Cancelled, {{1, {400, 250}}});
    EXPECT_FALSE(play().tapHeld);

    press();
    tick();
    ASSERT_TRUE(play().tapHeld);
    eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
    EXPECT_FALSE(play().tapHeld);
    answer(host::kAlertPositive);
    // The finger that was down before the dialog does not keep the ball jumping.
    tick(120);
    // The one jump is from the first press. The second press came a tick later, with the ball in
    // the air, so a flag left standing would show as another jump within the 120 ticks.
    EXPECT_EQ(count(PlayEvent::Kind::Jump), 1);
}

TEST_F(Scene, LeavingThroughThePauseMenuIgnoresFurtherInput) {
    int menus = 0;
    // The maker counts how often a menu scene is asked for and returns an empty scene, so leaving
    // can be followed to its end without building the real menu.
    GameScene::setMenuSceneMaker([&menus] {
        ++menus;
        return eng::Scene::create();
    });
    load(flat(40));
    startPlay();
    eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
    // The same button code means different things in the two dialogs: negative is "Exit Game" in
    // the pause menu but "No" in the confirmation, so leaving takes negative and then positive.
    answer(host::kAlertNegative);  // "Exit Game"
    EXPECT_EQ(host_.calls().back().args[0], "Exit Game Confirmation!");
    answer(host::kAlertNegative);  // "No": back to the pause menu
    EXPECT_EQ(host_.calls().back().args[0], "Paused!");
    answer(host::kAlertNegative);
    answer(host::kAlertPositive);  // "Yes"
    EXPECT_EQ(play().state, GameScene::kIdle);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    EXPECT_TRUE(scene()->isLeaving());
    // Nothing the player does now opens a dialog or starts anything.
    const std::size_t shown = static_cast<std::size_t>(calls("show"));
    eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
    tap();
    tap(142.f, 10.f);
    EXPECT_EQ(static_cast<std::size_t>(calls("show")), shown);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    // 70 ticks cover the departure, after which the menu has been built once. The two ticks that
    // follow make sure a finished departure does not ask for it again.
    tick(70);
    EXPECT_EQ(menus, 1);
    tick(2);
    EXPECT_EQ(menus, 1);
    // The departed scene no longer listens for dialog answers and hid the banner.
    EXPECT_EQ(eng::EventDispatcher::getInstance().customListenerCount(host::kAlertViewNotification),
              0u);
    EXPECT_EQ(host_.calls().back(), (Call{"SetBannerVisible", {"false"}}));
}

// The level is given as a plain function, to which a lambda without captures converts, so it is
// built when its test runs and not while the parameters are being registered.
struct UnusableCase {
    const char* what;
    LevelText (*level)();
};
void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.what;
}
class UnusableLevel : public Scene, public ::testing::WithParamInterface<UnusableCase> {};

// The scene is put together by hand because it starts leaving during its own start and does not
// reach get-ready. The file is named Level4.tmx to match currentLevel, and progress stands at 4 so
// that a reset to 1 or a step to 5 would be noticed.
TEST_P(UnusableLevel, GoesBackToTheMenuWithProgressUntouched) {
    const UnusableCase& c = GetParam();
    int menus = 0;
    GameScene::setMenuSceneMaker([&menus] {
        ++menus;
        return eng::Scene::create();
    });
    GameState& gs = GameState::getInstance();
    gs.currentLevel = 4;
    gs.highestLevel = 4;
    writeLevel(c.level(), "Level4.tmx");
    // An unusable level does not make create return null: the layer is still built and then leaves
    // by way of the menu.
    GameScene* layer = GameScene::create();
    ASSERT_NE(layer, nullptr);
    // This reference keeps the layer alive after the director has replaced its scene with the
    // menu.
    layer_ = eng::RefPtr<GameScene>(layer);
    eng::Scene* s = eng::Scene::create();
    s->addChild(layer);
    eng::Director::getInstance()->runWithScene(s);
    // Leaving is already decided once the scene runs, before the first tick, so the player gets no
    // chance to start play.
    EXPECT_TRUE(layer->isLeaving());
    tick(70);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(gs.currentLevel, 4);
    EXPECT_EQ(gs.highestLevel, 4);
    EXPECT_FALSE(fs::exists(dir_ / "save" / "settings.txt"));
}

// Each fault changes one thing in an otherwise playable level: the start cell becomes air, the
// layer gets another name, or the tile size becomes zero.
INSTANTIATE_TEST_SUITE_P(Faults, UnusableLevel,
                         ::testing::Values(UnusableCase{"no ball",
                                                        [] {
                                                            LevelText l = flat(40);
                                                            l.rows[7][3] = '.';
                                                            return l;
                                                        }},
                                           UnusableCase{"no layer",
                                                        [] {
                                                            LevelText l = flat(40);
                                                            l.layerName = "Ground";
                                                            return l;
                                                        }},
                                           UnusableCase{"zero tiles", [] {
                                                            LevelText l = flat(40);
                                                            l.tileSize = 0;
                                                            return l;
                                                        }}));

// The star in column 8 is collected before the hazard in column 14 ends the attempt, so the retry
// has something to undo: the star's cell and the count go back, while the backdrop variant stays.
TEST_F(Scene, CrashRetriesTheLevelKeepingTheBackdrop) {
    LevelText l = flat(40);
    l.rows[7][8] = '*';
    l.rows[7][14] = '^';
    load(l);
    const int variant = play().backgroundVariant;
    startPlay();
    for (int i = 0; i < 300 && count(PlayEvent::Kind::Crash) == 0; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::Crash), 1);
    EXPECT_EQ(play().state, GameScene::kCrashed);
    EXPECT_EQ(GameState::getInstance().levelStarCount, 1);
    EXPECT_FALSE(scene()->getDustSprite()->isVisible());
    // Clearing the record makes sure that the banner call found below was made after the crash and
    // is not left over from level start.
    host_.clearCalls();
    tick(30);  // the ball grows and fades
    EXPECT_EQ(scene()->getBallSprites()[0]->getScale(), 2.f);
    EXPECT_EQ(host_.calls().back(), (Call{"SetBannerVisible", {"true"}}));
    tick(31);  // the screen goes black, the level starts again
    EXPECT_EQ(play().state, GameScene::kGetReady);
    EXPECT_EQ(play().backgroundVariant, variant);
    EXPECT_EQ(GameState::getInstance().levelStarCount, 0);
    // The collected star is back as tile 2, so the retry works with a restored map and not with
    // what the crashed attempt left.
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({8, 7}), 2u);
    EXPECT_EQ(scene()->getBallSprites()[0]->getScale(), 1.f);
    EXPECT_EQ(scene()->getStarLabel()->getString(), " 0");
}

// Starting again in mid-animation must replace the running action, not add another: two at once
// would both be setting the sprite's frame.
TEST_F(Scene, DustRestartedWhileRunningAnimatesFromAFreshCopy) {
    load(flat(40));
    startPlay();
    scene()->StartDustAnimation();
    tick(2);
    scene()->StartDustAnimation();
    EXPECT_EQ(scene()->getDustSprite()->getNumberOfRunningActions(), 1);
    tick(40);
    // Past the three start frames it loops over 4 to 6.
    bool looping = false;
    // Which of the three frames shows after 40 ticks depends on timing, so the test accepts
    // whichever it is. A start frame left showing would match none of them.
    for (int n = 4; n <= 6; ++n)
        looping = looping || scene()->getDustSprite()->isFrameDisplayed(
                                 eng::SpriteFrameCache::getInstance().getSpriteFrameByName(
                                     "Dust" + std::to_string(n) + ".png"));
    EXPECT_TRUE(looping);
}

// Ball position, jump and air state of every tick, folded into one number.
std::uint64_t hashTrajectory(std::uint64_t h, const GameScene::PlayState& p) {
    // The order and number of these values are part of the result, so a change here also changes
    // the hash expected by the whole-level test.
    const float values[] = {p.ballPosition.x,
                            p.ballPosition.y,
                            p.jumpHeight,
                            p.jumpAngle,
                            p.speedFactor,
                            static_cast<float>(p.airState),
                            static_cast<float>(p.direction),
                            static_cast<float>(p.gravity)};
    for (float v : values) {
        // The bits are copied instead of the value being converted, so a difference in a float's
        // last bit already changes the hash.
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Mixes the bytes in one at a time, xor first and then multiply, as FNV-1a does, so their
        // order counts. Shifting takes the lowest byte first whatever the machine's byte order.
        for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    return h;
}

// In the order the ball meets them, row 7 has a block in column 13, a speed-up in 22, a hazard in
// 35 and a speed-down in 46, with the long-jump tile set into the floor at column 25. The tick
// numbers and the hash in the whole-level test depend on this layout, so moving a cell means
// working them out again.
LevelText wholeLevel() {
    LevelText l;
    l.rows = {
        "............................................................",
        "............................................................",
        "............................................................",
        "..................*.........................................",
        "...........................o.....................*..........",
        "............................................................",
        "......*.*................................*...*..............",
        "..B..........=....*...+............^..........-.............",
        "#########################J##################################",
        "############################################################",
    };
    return l;
}

TEST_F(Scene, WholeLevelPlayedThroughTheDirector) {
    load(wholeLevel());
    startPlay();
    std::uint64_t h = 1469598103934665603ull;
    // Over the block; then a finger held through the long jump jumps on landing, over the
    // hazard.
    const std::pair<int, int> holds[] = {{85, 86}, {215, 250}};
    // A crash ends the loop as completion does, so the phase has to be checked afterwards; 2000 is
    // the limit for a ball that reaches neither.
    for (int t = 0; t < 2000 && play().state == GameScene::kPlaying; ++t) {
        for (auto [from, to] : holds) {
            if (t == from) press();
            if (t == to) release();
        }
        tick();
        h = hashTrajectory(h, play());
    }
    // Checked before the hash, so that a run that went wrong is reported as a crash and not as an
    // unexplained number.
    ASSERT_EQ(count(PlayEvent::Kind::Crash), 0);
    ASSERT_EQ(play().state, GameScene::kCompleted);
    EXPECT_EQ(count(PlayEvent::Kind::LongJump), 1);
    EXPECT_EQ(count(PlayEvent::Kind::SpeedTarget), 2);
    EXPECT_GE(count(PlayEvent::Kind::YellowStar), 1);
    // The number covers the ball's movement in all ticks of the run, so a change in the rules'
    // arithmetic shows here even when the level is still completed with the same events.
    EXPECT_EQ(h, 16252361461003530080ull) << "trajectory hash";
}

// Plays the same input twice from one saved moment. At 20 ticks the ball has not yet reached the
// star in column 6, so the restore has to bring back both the cell and the star count that the
// first run may have changed.
TEST_F(Scene, SnapshotsBranchARun) {
    load(wholeLevel());
    startPlay();
    tick(20);
    const GameScene::Snapshot before = scene()->captureSnapshot();
    const auto run = [&] {
        std::vector<std::pair<eng::Vec2, float>> path;
        press();
        for (int i = 0; i < 140; ++i) {
            // The press comes before the first tick and the release before the third, so the
            // finger is down for two ticks in both runs.
            if (i == 2) release();
            tick();
            path.emplace_back(play().ballPosition, play().jumpHeight);
        }
        return path;
    };
    const auto first = run();
    const std::uint32_t starCell = scene()->getLevelLayer()->GetTileAt({6, 6});
    const int stars = GameState::getInstance().levelStarCount;
    scene()->restoreSnapshot(before);
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({6, 6}), 2u);
    EXPECT_EQ(GameState::getInstance().levelStarCount, 0);
    const auto second = run();
    // Positions are compared without a tolerance, because the same state and input must repeat the
    // same float arithmetic.
    EXPECT_EQ(first, second);
    EXPECT_EQ(scene()->getLevelLayer()->GetTileAt({6, 6}), starCell);
    EXPECT_EQ(GameState::getInstance().levelStarCount, stars);
}

// In the Originals a speed-up sign goes two steps once the dust has gone; a speed-down from
// 1.5 ends before the dust's closing frames do, so they alone hide it. A moment saved while
// they run must branch into the same speeds.
TEST_F(Scene, SnapshotsKeepTheDustClosing) {
    GameState::getInstance().gameType = GameType::Originals;
    LevelText l = flat(120);
    for (int c : {8, 40, 72}) l.rows[7][static_cast<std::size_t>(c)] = '+';
    for (int c : {25, 56}) l.rows[7][static_cast<std::size_t>(c)] = '-';
    load(l);
    startPlay();
    for (int i = 0; i < 2000 && count(PlayEvent::Kind::SpeedTarget) < 4; ++i) tick();
    ASSERT_EQ(count(PlayEvent::Kind::SpeedTarget), 4);
    ASSERT_EQ(play().targetSpeedFactor, 1.f);
    // Three ticks in, the closing frames are still running, which is the state the snapshot has to
    // carry.
    tick(3);
    const GameScene::Snapshot closing = scene()->captureSnapshot();
    const auto run = [&] {
        std::vector<float> targets;
        for (int i = 0; i < 400 && play().state == GameScene::kPlaying; ++i) {
            tick();
            targets.push_back(play().targetSpeedFactor);
        }
        return targets;
    };
    const auto first = run();
    // Makes sure the first run got as far as the last sign and took both steps up to 2; two runs
    // that stopped short of it would agree without showing anything about the dust.
    ASSERT_EQ(first.back(), 2.f);
    scene()->restoreSnapshot(closing);
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace gtest_game
