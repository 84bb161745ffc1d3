// The game-type and settings screens: where their buttons go, what each choice does to
// the progress record, and that every setting is on disk when its tap returns.

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"

namespace menu_test {
namespace {

using eng::Vec2;

// Drives the game-type and settings screens by touch and checks button geometry, the progress
// record, recorded sounds and the settings file. Tests usually set the state first, since a screen
// is built from it, then call toScreen, which starts a fresh scene and opens the screen from the
// main menu. Buttons are found by the label they show, so a toggle's pointer is fetched before a
// tap changes that label. The progress record outlives a new scene, so table rows within one test
// inherit it unless they reset it.
class ScreensTest : public MenuTest {
  protected:
    // Each call restarts the director through toMainMenu, so scene and button pointers from an
    // earlier call must not be used afterwards. The run is 1.25 s, or 75 ticks, and callers look
    // for the new screen's buttons as soon as it ends.
    MenuScene* toScreen(const char* mainMenuButton) {
        MenuScene* m = toMainMenu();
        EXPECT_TRUE(tap(mainMenuButton));
        run(0.65f + 0.6f);
        return m;
    }
    // The label text shown by a toggle (its shown choice's label).
    static std::string shownText(eng::MenuItemToggle* t) {
        // The casts are unchecked: this relies on each choice being a sprite item whose normal
        // image has the label as its first child.
        auto* item = static_cast<eng::MenuItemSprite*>(t->getSelectedItem());
        return static_cast<eng::Label*>(item->getNormalImage()->getChildren().front())->getString();
    }
    // Measures the item inside the menu, not the menu node itself. The button must exist, so
    // callers assert that first.
    eng::Size sizeOf(const char* label) const {
        eng::Node* item = button(label)->getChildren().front();
        return item->getContentSize();
    }
};

// Right-hand columns, bottom-up, each button 10 units further past the edge; Back 2 past.
TEST_F(ScreensTest, BothScreensStackTheirButtonsOnTheRightOnBothWidths) {
    struct Screen {
        const char* opener;
        std::vector<const char*> bottomUp;
        float firstLift;  // the bottom button's centre is h/2 above this
    };
    const Screen screens[] = {{"Play", {"Originals", "Marathon", "Levels", "Back"}, 30},
                              {"Settings", {"Normal", "Sound On", "Music On", "Back"}, 20}};
    for (float W : {480.f, 568.f}) {
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::to_string(W) + " " + s.opener);
            // Has to come before toScreen: the restart resets the director and then applies the
            // width remembered here.
            setWidth(W);
            toScreen(s.opener);
            float y = s.firstLift;
            const float past[] = {10, 20, 30, 2};
            for (std::size_t i = 0; i < s.bottomUp.size(); ++i) {
                SCOPED_TRACE(s.bottomUp[i]);
                ASSERT_NE(button(s.bottomUp[i]), nullptr);
                const eng::Size sz = sizeOf(s.bottomUp[i]);
                // y climbs to this button's centre, and the 30 added at the end of the loop is the
                // gap to the next one's lower edge. On Settings with 176 x 44 buttons at width
                // 480, the first centre is (480 + 10 - 88, 20 + 22) = (402, 42) and the second is
                // (412, 42 + 30 + 22) = (412, 94).
                y += sz.height / 2;
                const Vec2 at = button(s.bottomUp[i])->getPosition();
                EXPECT_NEAR(at.x, W + past[i] - sz.width / 2, 1e-3);
                EXPECT_NEAR(at.y, y, 1e-3);
                y += 30;
            }
        }
    }
}

TEST_F(ScreensTest, DoodleDrawsTheLongGameTypeLabelsLarger) {
    for (const char* theme : {"Cartoon", "Doodle"}) {
        SCOPED_TRACE(theme);
        state().themeName = theme;
        toScreen("Play");
        // Compared as std::string because == on two char pointers would compare addresses, not
        // text.
        const float expected = std::string(theme) == "Doodle" ? 0.5f : 0.45f;
        for (const char* label : {"Originals", "Marathon"}) {
            auto* item = static_cast<eng::MenuItemSprite*>(button(label)->getChildren().front());
            EXPECT_EQ(item->getNormalImage()->getChildren().front()->getScale(), expected);
        }
        // Levels is the control: its label keeps scale 0.5 under both themes.
        auto* levels = static_cast<eng::MenuItemSprite*>(button("Levels")->getChildren().front());
        EXPECT_EQ(levels->getNormalImage()->getChildren().front()->getScale(), 0.5f);
    }
}

// A type whose pack has not been passed beyond level 1 starts the game at once.
TEST_F(ScreensTest, AGameTypeChoiceStartsTheGameOrLeadsToItsScreen) {
    struct Case {
        const char* button;
        // A pointer to member lets each row name the progress field that decides its outcome.
        int GameState::*highest;
        int highestValue;
        GameType type;
        int code;           // 0: the game starts
        const char* shows;  // a label of the screen the code builds
    };
    const Case cases[] = {
        {"Levels", &GameState::highestLevel, 1, GameType::Levels, 0, nullptr},
        {"Levels", &GameState::highestLevel, 2, GameType::Levels, MenuCodes::kToLevelPacks,
         "Novice"},
        {"Marathon", &GameState::highestMarathonLevel, 1, GameType::Marathon, 0, nullptr},
        {"Marathon", &GameState::highestMarathonLevel, 2, GameType::Marathon,
         MenuCodes::kToLevelSelection, "Start"},
        {"Originals", &GameState::highestOriginalsLevel, 0, GameType::Originals, 0, nullptr},
        {"Originals", &GameState::highestOriginalsLevel, 5, GameType::Originals,
         MenuCodes::kToOriginalsPacks, "Beginning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.highestValue));
        // Clears the progress left by the previous row, so only this row's field is raised.
        GameStateTesting::reset();
        state().*c.highest = c.highestValue;
        // Starts from a pack other than 1, so the check below proves that the tap itself put it
        // back to 1.
        state().levelPack = 2;
        MenuScene* m = toScreen("Play");
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(state().gameType, c.type);
        EXPECT_EQ(state().levelPack, 1);
        EXPECT_EQ(m->isLeaving(), c.code == 0);
        // Starting the game sets no new code, so the one that opened this screen is still there.
        EXPECT_EQ(m->getPendingTransition(), c.code == 0 ? MenuCodes::kToGameType : c.code);
        if (c.code == 0) {
            EXPECT_EQ(m->getCurtain()->getNumberOfRunningActions(), 1);
        } else {
            run(0.45f + 0.05f);
            // The pack screens, or the level selection.
            EXPECT_TRUE(showing(c.shows));
        }
    }
}

TEST_F(ScreensTest, TheDifficultyShownAtEntryFollowsTheStoredSpeed) {
    struct Case {
        float stored;
        const char* shown;
        const char* next;
        const char* savedNext;
    };
    // 250 matches none of the three speeds and is shown as Hard, so its next tap wraps round to
    // Easy and stores 208.
    for (Case c : {Case{208, "Easy", "Normal", "240"}, Case{240, "Normal", "Hard", "272"},
                   Case{272, "Hard", "Easy", "208"}, Case{250, "Hard", "Easy", "208"}}) {
        SCOPED_TRACE(c.stored);
        state().gameDifficulty = c.stored;
        toScreen("Settings");
        // Taken before the tap, as looking it up by the old label would fail once the choice has
        // moved on.
        eng::MenuItemToggle* t = toggle(c.shown);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(tap(c.shown));
        EXPECT_EQ(shownText(t), c.next);
        EXPECT_EQ(saved("GameDifficulty"), c.savedNext);
    }
}

TEST_F(ScreensTest, ThreeDifficultyTapsFromNormalStoreEachSpeedAtOnce) {
    toScreen("Settings");
    eng::MenuItemToggle* t = toggle("Normal");
    ASSERT_NE(t, nullptr);
    for (const char* expected : {"272", "208", "240"}) {
        SCOPED_TRACE(expected);
        const std::size_t before = clicks();
        // The button is looked up afresh by its current label each round. No tick runs between the
        // touch and the checks, so the save must happen within the tap itself.
        touch(button(shownText(t))->getPosition());
        EXPECT_EQ(saved("GameDifficulty"), expected);
        EXPECT_EQ(eng::UserDefault::getInstance().hasUnsavedChanges(), false);
        EXPECT_EQ(clicks(), before + 1);
    }
}

TEST_F(ScreensTest, SoundAndMusicSwitchAndAreSavedAtOnce) {
    toScreen("Settings");
    using Op = eng::RecordingAudioEngine::Op;
    struct Step {
        const char* tapLabel;
        const char* key;
        const char* savedValue;
        bool click;  // decided by the sound setting before the tap
    };
    // The rows build on each other in one scene. Sound is back on after the second row, which is
    // why both music taps click.
    for (Step s : {Step{"Sound On", "PlaySound", "false", true},
                   Step{"Sound Off", "PlaySound", "true", false},
                   Step{"Music On", "PlayMusic", "false", true},
                   Step{"Music Off", "PlayMusic", "true", true}}) {
        SCOPED_TRACE(s.tapLabel);
        const std::size_t clicksBefore = clicks();
        const std::size_t stopsBefore = audio_->count(Op::StopMusic);
        const std::size_t playsBefore = audio_->count(Op::PlayMusic);
        ASSERT_TRUE(tap(s.tapLabel));
        EXPECT_EQ(saved(s.key), s.savedValue);
        EXPECT_EQ(clicks(), clicksBefore + (s.click ? 1 : 0));
        if (std::string(s.key) == "PlayMusic") {
            const bool on = std::string(s.savedValue) == "true";
            EXPECT_EQ(eng::Audio::get().isBackgroundMusicPlaying(), on);
            // Switching off adds one stop and no play; switching on adds one play and no further
            // stop.
            EXPECT_EQ(audio_->count(Op::StopMusic), stopsBefore + (on ? 0 : 1));
            EXPECT_EQ(audio_->count(Op::PlayMusic), playsBefore + (on ? 1 : 0));
            if (on) {
                // The music start is the last recorded call, so the click of the same tap came
                // before it.
                EXPECT_EQ(audio_->calls().back().file, "Menu.mp3");
                EXPECT_TRUE(audio_->calls().back().loop);
            }
        }
    }
}

// With Back pending, the sound and music taps are refused and their pictures put back; a
// difficulty tap is still applied and saved.
TEST_F(ScreensTest, DuringAPendingChangeOnlyTheDifficultyTapCounts) {
    MenuScene* m = toScreen("Settings");
    ASSERT_TRUE(tap("Back"));
    ASSERT_EQ(m->getPendingTransition(), MenuCodes::kSettingsToMain);
    // Counted after the Back tap, so that tap's own click is left out.
    const std::size_t clicksBefore = clicks();
    for (const char* label : {"Sound On", "Music On"}) {
        SCOPED_TRACE(label);
        eng::MenuItemToggle* t = toggle(label);
        ASSERT_NE(t, nullptr);
        touch(button(label)->getPosition());
        // The same label after the touch means the toggle ended on the choice it had before.
        EXPECT_EQ(shownText(t), label);
    }
    EXPECT_TRUE(state().playSound);
    EXPECT_TRUE(state().playMusic);
    EXPECT_EQ(clicks(), clicksBefore);
    EXPECT_EQ(saved("PlaySound"), "");  // nothing was written
    eng::MenuItemToggle* d = toggle("Normal");
    touch(button("Normal")->getPosition());
    EXPECT_EQ(shownText(d), "Hard");
    EXPECT_EQ(saved("GameDifficulty"), "272");
    EXPECT_EQ(clicks(), clicksBefore + 1);
    // The change begun by Back still completes, despite the difficulty tap made while it was
    // pending.
    run(0.7f);
    EXPECT_TRUE(showing("Play"));
}

TEST_F(ScreensTest, OnceTheCurtainFallsEveryToggleTapIsRefusedAndPutBack) {
    MenuScene* m = toScreen("Settings");
    // Called directly because it makes the scene leave while the settings toggles are still there
    // to be touched.
    m->LevelsStartTapped(nullptr);
    ASSERT_TRUE(m->isLeaving());
    for (const char* label : {"Normal", "Sound On", "Music On"}) {
        SCOPED_TRACE(label);
        eng::MenuItemToggle* t = toggle(label);
        ASSERT_NE(t, nullptr);
        touch(button(label)->getPosition());
        EXPECT_EQ(shownText(t), label);
    }
    EXPECT_EQ(state().gameDifficulty, 240.f);
    // An empty string means the key is absent from the file, so the refused tap stored nothing.
    EXPECT_EQ(saved("GameDifficulty"), "");
}

TEST_F(ScreensTest, EntryShowsTheSwitchesAsStored) {
    state().playSound = false;
    state().playMusic = false;
    toScreen("Settings");
    EXPECT_TRUE(showing("Sound Off"));
    EXPECT_TRUE(showing("Music Off"));
    EXPECT_FALSE(eng::Audio::get().isBackgroundMusicPlaying());
    // The taps on the way here were silent too, because sound was turned off before the scene was
    // built.
    EXPECT_EQ(clicks(), 0u);
}

}  // namespace
}  // namespace menu_test
