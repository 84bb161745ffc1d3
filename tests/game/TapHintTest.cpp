// The first minute's hint: when it shows and goes, what it says on which device, and where
// it sits (inside the window, clear of the HUD's score, level, counters and pause icon).

#include <string>
#include <tuple>

#include "GameTestSupport.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "game/TapHint.h"

namespace gtest_game {
namespace {

// Flat ground to run on for a while.
LevelText track() {
    LevelText l;
    for (int r = 0; r < 10; ++r) l.rows.push_back(std::string(80, r > 7 ? '#' : '.'));
    l.rows[7][3] = 'B';
    return l;
}

class Hint : public GameTest {
  protected:
    TapHint* hint() { return scene()->getTapHint(); }
    // Holds a finger down until the ball jumps, a second at most.
    void jump() {
        press();
        for (int i = 0; i < 60 && !sawJump(); ++i) tick();
        release();
    }
    bool sawJump() const {
        for (const PlayEvent& e : events_)
            if (e.kind == PlayEvent::Kind::Jump) return true;
        return false;
    }
};

struct ShowCase {
    const char* what;
    int level;
    bool shownWhilePlaying;
};
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.what;
}
class HintShows : public Hint, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(HintShows, AtGetReadyAndOnAPacksFirstLevelUntilTheFirstJump) {
    const ShowCase& c = GetParam();
    GameState::getInstance().currentLevel = c.level;
    GameState::getInstance().highestLevel = c.level;
    load(track());
    tick(2);
    EXPECT_TRUE(hint()->isShown()) << "at Get Ready";
    startPlay();
    EXPECT_EQ(hint()->isShown(), c.shownWhilePlaying);
    jump();
    ASSERT_TRUE(sawJump());
    EXPECT_FALSE(hint()->isShown());
}

INSTANTIATE_TEST_SUITE_P(Levels, HintShows,
                         ::testing::Values(ShowCase{"level 1: until the first jump", 1, true},
                                           ShowCase{"level 2: until play starts", 2, false}));

TEST_F(Hint, SaysHowToJumpOnThisDevice) {
    EXPECT_EQ(TapHint::textFor(false, false), "Tap to jump");
    EXPECT_EQ(TapHint::textFor(true, false), "Tap, click or press Space to jump");
    EXPECT_EQ(TapHint::textFor(true, true), "Press A to jump");
    load(track());
    tick(2);
    // The test host is no desktop.
    EXPECT_EQ(hint()->getLabel()->getString(), "Tap to jump");
    eng::Director::getInstance()->setLastInputFromPad(true);
    tick();
    EXPECT_EQ(hint()->getLabel()->getString(), "Press A to jump");
    eng::Director::getInstance()->setLastInputFromPad(false);
    tick();
    EXPECT_EQ(hint()->getLabel()->getString(), "Tap to jump");
}

// In both layouts and every theme's font the line stays in the window, right of the pause
// icon and above the track's top row the ball could reach on a first level (the HUD band).
class HintPlace : public Hint,
                  public ::testing::WithParamInterface<std::tuple<float, const char*>> {};

TEST_P(HintPlace, InTheHudBandClearOfTheOtherHudItems) {
    const auto [width, theme] = GetParam();
    setWindowWidth(width);
    GameState::getInstance().themeName = theme;
    eng::Director::getInstance()->setLastInputFromPad(false);
    load(track());
    tick(2);
    eng::Label* label = hint()->getLabel();
    const eng::Size size = label->getContentSize();
    const eng::Vec2 a = label->convertToWorldSpace(eng::Vec2::ZERO);
    const eng::Vec2 b = label->convertToWorldSpace(eng::Vec2(size.width, size.height));
    EXPECT_GT(size.width, 0.f) << "the theme's font is read";
    EXPECT_GE(a.x, 0.f);
    EXPECT_LE(b.x, width);
    EXPECT_LE(b.y, 320.f);
    const eng::Sprite* pause = scene()->getPauseIcon();
    EXPECT_GT(a.x, pause->getPositionX() + pause->getContentSize().width / 2);
    EXPECT_GT(a.y, 320.f - 32.f) << "inside the top row of cells";
}

INSTANTIATE_TEST_SUITE_P(ThemesAndWindows, HintPlace,
                         ::testing::Combine(::testing::Values(480.f, 568.f),
                                            ::testing::Values("Cartoon", "Futuristic", "Doodle",
                                                              "Retro")));

}  // namespace
}  // namespace gtest_game
