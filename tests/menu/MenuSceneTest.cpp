// The menu scene itself: its start, the intro, the main menu, screen changes, dialogs, the
// back key and the way out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/ImageCodec.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "game/GameScene.h"
#include "host/HostEvents.h"

namespace menu_test {
namespace {

using eng::Vec2;

// What the menu and a level load as they are made must be what their preload lists name:
// a picture left off would be decoded on the main thread again, in the frame the scene
// appears. Every theme; the decoder records what it is asked for.
TEST_F(MenuTest, TheMenuAndALevelLoadOnlyThePicturesTheirPreloadsName) {
    // Notes each path and then really decodes the picture, so the scenes get true sizes. The list
    // is borrowed, which is why the decoder is taken out of the cache before the list goes out of
    // scope.
    struct RecordingDecoder : eng::ImageDecoder {
        std::vector<std::string>* seen;
        explicit RecordingDecoder(std::vector<std::string>* s) : seen(s) {}
        eng::Image decode(const std::vector<std::uint8_t>& bytes,
                          const std::string& path) override {
            seen->push_back(path);
            return eng::decodePng(bytes);
        }
    };
    // The preload lists hold plain names while the decoder is given paths, so the names are
    // resolved the same way before comparing.
    auto fullPaths = [](const std::vector<std::string>& names) {
        std::set<std::string> paths;
        for (const std::string& n : names)
            paths.insert(eng::FileUtils::getInstance().fullPathForFilename(n));
        return paths;
    };
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    for (const char* theme : {"Cartoon", "Futuristic", "Doodle", "Retro"}) {
        state().themeName = theme;
        std::vector<std::string> seen;
        cache.setImageDecoder(std::make_unique<RecordingDecoder>(&seen));
        ASSERT_NE(start(), nullptr) << theme;
        const std::set<std::string> menuWanted = fullPaths(MenuScene::picturesFor(theme));
        // The sets must match in both directions: a picture loaded but not listed fails, and so
        // does one listed but never loaded.
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), menuWanted) << theme;
        for (const std::string& path : menuWanted)
            EXPECT_TRUE(eng::FileUtils::getInstance().isFileExist(path)) << path;

        // A level, from an empty cache: the backdrop variant it draws is either one listed.
        eng::Director::getInstance()->reset();
        // Frames and textures are both dropped, because a picture still cached from the menu would
        // never reach the decoder and could not be checked.
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        cache.removeAllTextures();
        // Cleared only after the menu is gone, so that the list holds nothing but what the level
        // loads.
        seen.clear();
        eng::Scene* game = GameScene::createScene();
        ASSERT_NE(game, nullptr) << theme;
        eng::Director::getInstance()->runWithScene(game);
        const std::set<std::string> gameWanted = fullPaths(GameScene::picturesFor(theme));
        for (const std::string& path : seen)
            EXPECT_EQ(gameWanted.count(path), 1u) << theme << ": " << path;
        // Two backdrop variants are listed and a level draws one, so one listed picture may stay
        // unloaded: of 6 names, 5 loads are enough.
        EXPECT_GE(seen.size(), gameWanted.size() - 1) << theme;
        for (const std::string& path : gameWanted)
            EXPECT_TRUE(eng::FileUtils::getInstance().isFileExist(path)) << path;
        eng::Director::getInstance()->reset();
        cache.setImageDecoder(nullptr);
    }
}

TEST_F(MenuTest, EveryFieldStartsDefinedSoAStrayAnswerDoesNothing) {
    MenuScene* m = start();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getIntroState(), 0);
    EXPECT_EQ(m->getPendingTransition(), 0);
    EXPECT_EQ(m->getPendingAlert(), MenuCodes::kAlertNone);
    // Scene targets start at 0, which is the game, so "none" has to be -1.
    EXPECT_EQ(m->getTargetScene(), -1);
    EXPECT_FALSE(m->isLeaving());
    host_.clearCalls();
    // No dialog has been opened, so each of the three answers must fall through without a host
    // call, an exit or a new scene.
    for (std::int32_t code : {host::kAlertPositive, host::kAlertNeutral, host::kAlertNegative})
        host::deliverAlertAnswer(code);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_FALSE(eng::Director::getInstance()->shouldEnd());
    EXPECT_EQ(menu(), m);
}

TEST_F(MenuTest, TheSceneRemovesOnlyItsOwnListenersAndIgnoresEventsWithoutPayload) {
    eng::EventDispatcher& events = eng::EventDispatcher::getInstance();
    MenuScene* m = start();
    EXPECT_EQ(events.customListenerCount(host::kAlertViewNotification), 1u);
    EXPECT_EQ(events.customListenerCount(host::kRewardNotification), 1u);
    int othersHeard = 0;
    // A second listener for the same event shows that the scene removes its own listener and not
    // every one registered under that name.
    const eng::ListenerId other = events.addCustomEventListener(
        host::kAlertViewNotification, [&](eng::EventCustom*) { ++othersHeard; });
    // What should remain of the scene's own listeners once it is gone. The test's listener is
    // added on top for the alert event.
    const std::size_t alerts = 0, rewards = 0;

    // No payload: nothing happens, nothing breaks.
    m->onKeyReleased(eng::kKeyBack);  // a dialog whose "Yes" would end the program
    events.dispatchCustomEvent(host::kAlertViewNotification, nullptr);
    events.dispatchCustomEvent(host::kRewardNotification, nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->shouldEnd());
    EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Confirmation!"});

    // The scene goes: its two listeners go with it, the other stays.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    ticks(1);
    EXPECT_EQ(events.customListenerCount(host::kAlertViewNotification), alerts + 1);
    EXPECT_EQ(events.customListenerCount(host::kRewardNotification), rewards);
    events.dispatchCustomEvent(host::kAlertViewNotification, nullptr);
    // It heard the dispatch made while the scene lived and the one made after it was gone, which
    // makes 2.
    EXPECT_EQ(othersHeard, 2);
    // The callback refers to a local counter while the dispatcher outlives the test, so it has to
    // be removed before the function returns.
    events.removeEventListener(other);
}

TEST_F(MenuTest, TheIntroLiftsTheCurtainAtFourSecondsAndTheCoverAtNineAndAHalf) {
    MenuScene* m = start();
    struct Step {
        float at;  // seconds since the start
        bool curtain, cover;
        int introState;
    };
    // Times in the table count from the start, so each round runs only the difference: 3.9, 0.2,
    // 5.3 and 0.2 s. Each pair lies 0.1 s before and after a change.
    float now = 0;
    for (Step s : {Step{3.9f, true, true, 0}, Step{4.1f, false, true, 0},
                   Step{9.4f, false, true, 0}, Step{9.6f, false, false, 1}}) {
        SCOPED_TRACE(s.at);
        run(s.at - now);
        now = s.at;
        EXPECT_EQ(m->getCurtain()->isVisible(), s.curtain);
        EXPECT_EQ(m->getIntroCover()->isVisible(), s.cover);
        EXPECT_EQ(m->getIntroState(), s.introState);
    }
    EXPECT_NE(m->getTapLabel(), nullptr);
    // The intro ran to its end without a tap, so no click sound may have been played.
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(MenuTest, ATapDuringTheIntroSkipsItAndASecondTapWhileTheLogosMoveDoesNothing) {
    // At 2 s the intro is still running, with the curtain and the cover up. At 9.8 s it is over
    // and the scene waits for a tap. Both must lead to the same state.
    for (float tapAt : {2.f, 9.8f}) {
        SCOPED_TRACE(tapAt);
        MenuScene* m = start();
        run(tapAt);
        const std::size_t before = clicks();
        touch(Vec2(100, 100));
        EXPECT_EQ(m->getIntroState(), 2);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_EQ(m->getTapLabel(), nullptr);
        // One tick is enough to see the logo layer leave the window's centre, so the move does not
        // wait for the rest of the intro.
        ticks(1);
        EXPECT_NE(m->getLogoLayer()->getPosition(), Vec2(240, 160));  // moving at once
        run(0.1f);
        EXPECT_FALSE(m->getCurtain()->isVisible());
        EXPECT_FALSE(m->getIntroCover()->isVisible());
        // State 2 is already set by the first tap, so a second one must neither click nor start
        // the move again.
        touch(Vec2(300, 200));
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_EQ(m->getIntroState(), 2);
    }
}

TEST_F(MenuTest, TheLogosShrinkTowardsTheUpperLeftByTheWindowWidth) {
    struct Case {
        float width, dx;
    };
    // The shift grows with half the window width, so the logos end at the same distance from the
    // left edge: 240 - 130 and 284 - 174 are both 110.
    for (Case c : {Case{480, -130}, Case{568, -174}}) {
        SCOPED_TRACE(c.width);
        setWidth(c.width);
        MenuScene* m = start();
        touch(Vec2(10, 10));
        run(1.f);
        for (eng::Node* layer : {m->getLogoLayer(), m->getThreeLogoLayer()}) {
            EXPECT_FLOAT_EQ(layer->getPositionX(), c.width / 2 + c.dx);
            EXPECT_FLOAT_EQ(layer->getPositionY(), 160 + 100);
            EXPECT_FLOAT_EQ(layer->getScale(), 0.5f);
        }
    }
}

TEST_F(MenuTest, UnseenNewsComesFirstWithoutTheBannerOtherwiseTheMainMenuWithIt) {
    for (bool news : {true, false}) {
        SCOPED_TRACE(news);
        // Only the two callbacks that decide where the intro leads are filled in. The ones for
        // items and pictures stay empty.
        MenuScene::setNewsSource(
            {[news] { return news; }, [news] { return news ? 3 : 0; }, {}, {}});
        host_.clearCalls();
        start();
        touch(Vec2(10, 10));
        run(1.05f);
        EXPECT_EQ(showing("Play"), !news);
        EXPECT_EQ(showing("Back"), news);
        // The banner counts as on only if it was switched on exactly once, so a repeated call
        // fails the main menu case as well.
        const bool bannerOn =
            !host_.calls().empty() &&
            std::count(host_.calls().begin(), host_.calls().end(),
                       host::RecordingHost::Call{"SetBannerVisible", {"true"}}) == 1;
        EXPECT_EQ(bannerOn, !news);
    }
}

TEST_F(MenuTest, TheMainMenuRefusesTapsForItsFirstSecond) {
    struct Case {
        float after;
        bool accepted;
    };
    // The main menu is already up after the 1 s run below. These times are added to that and lie
    // 0.05 s before and after the end of its refusal period.
    for (Case c : {Case{0.95f, false}, Case{1.05f, true}}) {
        SCOPED_TRACE(c.after);
        MenuScene* m = start();
        touch(Vec2(10, 10));
        run(1.f);
        ASSERT_TRUE(showing("Play"));
        run(c.after);
        const std::size_t before = clicks();
        // A true result of tap() does not mean that the scene accepted it, as the refused case
        // shows. The pending code and the click count tell the two apart.
        ASSERT_TRUE(tap("Settings"));
        EXPECT_EQ(m->getPendingTransition(), c.accepted ? MenuCodes::kToSettings : 0);
        EXPECT_EQ(clicks(), before + (c.accepted ? 1 : 0));
    }
}

// Final centres: a left column 20, 10 and 0 units past the left edge, a right column 0, 10,
// 20 and 30 past the right one, each button stacked on the one below.
TEST_F(MenuTest, MainMenuButtonsEndInTwoStaircasesOnBothWidths) {
    for (float W : {480.f, 568.f}) {
        SCOPED_TRACE(W);
        setWidth(W);
        toMainMenu();
        // The size is that of the item inside the menu node, whereas the position checked below is
        // that of the node itself.
        auto size = [&](const char* label) {
            return button(label)->getChildren().front()->getContentSize();
        };
        auto at = [&](const char* label) { return button(label)->getPosition(); };
        const eng::Size s4 = size("Store"), s3 = size("Play"), s1 = size("Settings");
        // Each centre is the one below plus half a button height and a gap. With Store 60 high and
        // Play 80 high the centres are 50, 110 and 190.
        const float y1 = s4.height / 2 + 20, y2 = y1 + s4.height / 2 + 30,
                    y3 = y2 + s3.height / 2 + 40;
        // The right column uses the Settings size throughout. At a height of 60 its centres are
        // 50, 110, 170 and 230.
        const float y4 = s1.height / 2 + 20, y5 = y4 + s1.height / 2 + 30,
                    y6 = y5 + s1.height / 2 + 30, y7 = y6 + s1.height / 2 + 30;
        struct Expect {
            const char* label;
            Vec2 centre;
        };
        // Half a width puts a button flush with its edge, and the offset then pushes it out. A
        // Store button 200 wide has its centre at 80 and its left edge at -20.
        for (Expect e :
             {Expect{"Store", {s4.width / 2 - 20, y1}}, Expect{"Scores", {s4.width / 2 - 10, y2}},
              Expect{"Play", {s3.width / 2, y3}}, Expect{"Settings", {W - s1.width / 2, y4}},
              Expect{"Credits", {W + 10 - s1.width / 2, y5}},
              Expect{"News", {W + 20 - s1.width / 2, y6}},
              Expect{"Privacy", {W + 30 - s1.width / 2, y7}}}) {
            SCOPED_TRACE(e.label);
            EXPECT_NEAR(at(e.label).x, e.centre.x, 1e-3);
            EXPECT_NEAR(at(e.label).y, e.centre.y, 1e-3);
        }
        // Out again: every button back where it started, 0.55 s after the tap.
        ASSERT_TRUE(tap("Settings"));
        // The slide out is over here, but the next screen comes only at 0.65 s, so the old buttons
        // can still be measured.
        run(0.55f);
        // Store's right edge ends 20 units left of the window, so no part of it is left on screen.
        EXPECT_NEAR(at("Store").x, -20 - s4.width / 2, 1e-3);
        EXPECT_NEAR(at("Play").x, -s3.width / 2, 1e-3);
        EXPECT_NEAR(at("Settings").x, W + s1.width / 2, 1e-3);
        EXPECT_NEAR(at("Privacy").x, W + 30 + s1.width / 2, 1e-3);
    }
}

// "Tap to Start" keeps clear space over the backdrop (Doodle's hill and flowers sit there):
// its theme's plate lies under it, steady while the label blinks, the letters inside the
// plate's solid middle (0.75 of its half-axes), and both go when the menu comes in.
TEST_F(MenuTest, TapToStartBlinksOverAPlateThatCoversItAndGoesWithIt) {
    for (const char* theme : {"Cartoon", "Futuristic", "Doodle", "Retro"})
        for (float width : {480.f, 568.f}) {
            SCOPED_TRACE(std::string(theme) + " " + std::to_string(int(width)));
            state().themeName = theme;
            setWidth(width);
            MenuScene* m = start();
            eng::Label* label = m->getTapLabel();
            eng::Sprite* plate = m->getTapPlate();
            ASSERT_NE(label, nullptr);
            ASSERT_NE(plate, nullptr);
            ASSERT_GT(plate->getContentSize().width, 0);
            EXPECT_EQ(plate->getParent(), label->getParent());
            const auto& siblings = label->getParent()->getChildren();
            // Siblings of equal order are drawn in child order, so the plate has to come before
            // the label to lie under it.
            EXPECT_LT(std::find(siblings.begin(), siblings.end(), plate),
                      std::find(siblings.begin(), siblings.end(), label));
            // The label's letters, in the scene, against the plate's ellipse.
            const eng::Rect ink = label->getInkBounds();
            const float s = label->getScale();
            // The lower left corner of the label in its parent, found by going back half the
            // scaled size from its centre.
            const Vec2 origin = label->getPosition() - Vec2(label->getContentSize().width * s / 2,
                                                            label->getContentSize().height * s / 2);
            const float a = plate->getContentSize().width * plate->getScaleX() / 2;
            const float b = plate->getContentSize().height * plate->getScaleY() / 2;
            // The four corners are the points of the ink box farthest from its centre, so if they
            // lie in the ellipse the whole box does.
            for (float x : {ink.getMinX(), ink.getMaxX()})
                for (float y : {ink.getMinY(), ink.getMaxY()}) {
                    const Vec2 p = origin + Vec2(x * s, y * s) - plate->getPosition();
                    // Dividing by the half-axes turns the ellipse into a circle of radius 1. With
                    // a = 100, b = 40 and a corner at (60, 20) the distance is about 0.78, inside
                    // the limit.
                    EXPECT_LE(std::hypot(p.x / a, p.y / b), 0.9f) << p.x << ", " << p.y;
                }
            // Ten seconds is past the end of the intro, when the scene waits for the tap and the
            // label blinks.
            run(10.f);
            EXPECT_TRUE(plate->isVisible());
            touch(Vec2(100, 100));
            // The getters must give nullptr right after the tap, so that later code cannot reach a
            // removed node through them.
            EXPECT_EQ(m->getTapLabel(), nullptr);
            EXPECT_EQ(m->getTapPlate(), nullptr);
        }
}

TEST_F(MenuTest, LabelsSitByTheThemesInsetAndLift) {
    struct Case {
        const char* theme;
        float lift, inset;
    };
    for (Case c : {Case{"Cartoon", 3, 25}, Case{"Futuristic", -1, 16}, Case{"Doodle", -3, 25},
                   Case{"Retro", 3, 25}}) {
        SCOPED_TRACE(c.theme);
        state().themeName = c.theme;
        MenuScene* m = toMainMenu();
        EXPECT_EQ(m->getLabelLift(), c.lift);
        EXPECT_EQ(m->getLabelInset(), c.inset);
        // Returns the size of the button's picture and the label on it. It relies on the label
        // being the picture's first child and on the button existing.
        auto labelOf = [&](const char* text) {
            eng::Node* picture =
                static_cast<eng::MenuItemSprite*>(button(text)->getChildren().front())
                    ->getNormalImage();
            return std::make_pair(picture->getContentSize(),
                                  static_cast<eng::Label*>(picture->getChildren().front()));
        };
        auto [right, settings] = labelOf("Settings");
        EXPECT_EQ(settings->getAnchorPoint(), Vec2(0, 0.5f));
        // Labels in the right column start at the inset and grow to the right, so their anchor is
        // on the left.
        EXPECT_EQ(settings->getPosition(), Vec2(c.inset, right.height / 2 + c.lift));
        EXPECT_EQ(settings->getScale(), 0.5f);
        auto [left, store] = labelOf("Store");
        EXPECT_EQ(store->getAnchorPoint(), Vec2(1, 0.5f));
        // Labels in the left column end at the inset from the picture's right edge. A picture 200
        // wide with inset 25 puts the label's right end at 175.
        EXPECT_EQ(store->getPosition(), Vec2(left.width - c.inset, left.height / 2 + c.lift));
        auto [big, play] = labelOf("Play");
        // Play's label is drawn at twice the scale of the others, and its lift doubles with it: 3
        // becomes 6 for Cartoon.
        EXPECT_EQ(play->getPosition(), Vec2(big.width - c.inset, big.height / 2 + 2 * c.lift));
        EXPECT_EQ(play->getScale(), 1.f);
        // The menu sheet of every theme has the pictures.
        EXPECT_GT(right.width, 0);
        EXPECT_GT(big.height, right.height);
    }
    // A theme name that is not known must still give usable numbers, here the same lift and inset
    // as Doodle's.
    state().themeName = "Unknown";
    MenuScene* m = start();
    EXPECT_EQ(m->getLabelLift(), -3.f);
    EXPECT_EQ(m->getLabelInset(), 25.f);
}

// What MenuTapped builds for every code; a label of the screen it shows (the credits, 2,
// scroll over the scene, outside the menu layer).
TEST_F(MenuTest, EveryTransitionCodeBuildsItsScreen) {
    struct Case {
        int code;
        const char* shows;  // nullptr: nothing
    };
    using C = MenuCodes;
    const Case cases[] = {{C::kToGameType, "Levels"},
                          {C::kToCredits, nullptr},
                          {C::kToSettings, "Sound On"},
                          {C::kSettingsToMain, "Play"},
                          {C::kToStoreCategories, "Back"},
                          {C::kStoreToMain, "Play"},
                          {C::kToCategory, "Back"},
                          {C::kCategoryToStore, "Back"},
                          {C::kToNews, "Back"},
                          {C::kNewsToMain, "Play"},
                          {C::kGameTypeToMain, "Play"},
                          {C::kToLevelSelection, "Start"},
                          {C::kLevelSelectionToGameType, "Levels"},
                          {C::kToLevelPacks, "Novice"},
                          {C::kToOriginalsPacks, "Beginning"},
                          // Numbers that are no code build nothing.
                          {0, nullptr},
                          {16, nullptr},
                          {-1, nullptr}};
    MenuScene* m = toMainMenu();
    for (Case c : cases) {
        SCOPED_TRACE(c.code);
        // The code is set by hand and the builder called directly, which leaves out the buttons,
        // their delays and the taps that would be refused.
        m->setPendingTransition(c.code);
        m->MenuTapped(m->getMenuLayer());
        if (c.shows) {
            EXPECT_TRUE(showing(c.shows));
        } else {
            // The old screen is taken down even when nothing replaces it, so the menu layer must
            // be empty and not still show the last one.
            EXPECT_EQ(m->getMenuLayer()->getChildrenCount(), 0u);
        }
        // Gives the new screen time to finish coming in before the next code replaces it.
        run(1.2f);
    }
}

// Every screen-changing button: its code, and the next screen comes after its delay.
TEST_F(MenuTest, EachButtonLeadsToItsScreenAfterItsDelay) {
    struct Case {
        std::vector<const char*> path;  // taps that reach the screen, each settled
        const char* button;
        int code;
        float delay;
        const char* next;  // a label of the next screen
    };
    const Case cases[] = {
        {{}, "Play", MenuCodes::kToGameType, 0.65f, "Levels"},
        {{}, "Settings", MenuCodes::kToSettings, 0.65f, "Sound On"},
        {{}, "Store", MenuCodes::kToStoreCategories, 0.65f, "Back"},
        {{}, "News", MenuCodes::kToNews, 0.65f, "Back"},
        {{"News"}, "Back", MenuCodes::kNewsToMain, 0.65f, "Play"},
        {{"Store"}, "Back", MenuCodes::kStoreToMain, 0.65f, "Play"},
        {{"Settings"}, "Back", MenuCodes::kSettingsToMain, 0.65f, "Play"},
        {{"Play"}, "Back", MenuCodes::kGameTypeToMain, 0.55f, "Play"},
        {{"Play"}, "Levels", MenuCodes::kToLevelPacks, 0.45f, "Novice"},
        {{"Play"}, "Marathon", MenuCodes::kToLevelSelection, 0.45f, "Start"},
        {{"Play"}, "Originals", MenuCodes::kToOriginalsPacks, 0.45f, "Beginning"},
        {{"Play", "Levels"}, "Back", MenuCodes::kToGameType, 0.45f, "Levels"},
        {{"Play", "Originals"}, "Back", MenuCodes::kToGameType, 0.45f, "Levels"},
        {{"Play", "Levels", "Novice"}, "Start", 0, 0.f, nullptr},
        {{"Play", "Marathon"}, "Back", MenuCodes::kLevelSelectionToGameType, 0.65f, "Levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.empty() ? "" : c.path.back()) + " > " + c.button);
        // Two items but none unseen: the intro leads to the main menu, and the News button still
        // opens the screen instead of the information box.
        MenuScene::setNewsSource({[] { return false; }, [] { return 2; }, {}, {}});
        // A new player is sent from the game type screen straight into a game. A highest level of
        // 2 makes the packs and level selection screens appear.
        state().highestLevel = state().highestMarathonLevel = state().highestOriginalsLevel = 2;
        MenuScene* m = toMainMenu();
        for (const char* step : c.path) {
            ASSERT_TRUE(tap(step));
            // Longer than the longest delay in the table plus the second in which a fresh main
            // menu refuses taps.
            run(2.f);
        }
        ASSERT_TRUE(tap(c.button));
        if (!c.next) {  // Start: the curtain falls instead
            EXPECT_TRUE(m->isLeaving());
            EXPECT_EQ(m->getTargetScene(), 0);
            continue;
        }
        EXPECT_EQ(m->getPendingTransition(), c.code);
        // Rounded, not cut off: 0.65 times 60 may come out just under 39 in floating point, and
        // plain conversion would then give 38.
        const int due = static_cast<int>(std::lround(c.delay * 60));
        // For 0.65 s this stops at tick 38, where the old screen must still stand. Two more ticks
        // reach 40, and the new one must be there.
        ticks(due - 1);
        EXPECT_TRUE(showing(c.button)) << "built too early";
        ticks(2);
        EXPECT_TRUE(showing(c.next));
        EXPECT_FALSE(m->isLeaving());
    }
}

TEST_F(MenuTest, WhileAChangeIsPendingScreenButtonsAreRefusedSilently) {
    MenuScene* m = toMainMenu();
    ASSERT_TRUE(tap("Settings"));
    const std::size_t before = clicks();
    for (const char* label :
         {"Play", "Store", "Scores", "Credits", "News", "Privacy", "Settings"}) {
        SCOPED_TRACE(label);
        // The old buttons are still on screen, so each is really touched. The pending code must
        // stay that of the first tap, for Settings itself too.
        ASSERT_TRUE(tap(label));
        EXPECT_EQ(m->getPendingTransition(), MenuCodes::kToSettings);
        EXPECT_EQ(clicks(), before);
    }
    EXPECT_TRUE(dialogTitles().empty());
    // The back key is no screen button: it still asks.
    m->onKeyReleased(eng::kKeyBack);
    EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Confirmation!"});
}

TEST_F(MenuTest, TheBackKeyOnEveryScreenAsksAndOnlyYesEndsTheProgram) {
    struct Case {
        const char* where;
        std::vector<const char*> path;
        float wait;  // after the start (intro) or after the main menu
        bool intro;
    };
    const Case cases[] = {
        {"intro", {}, 1.f, true},
        {"tap to start", {}, 9.8f, true},
        {"main menu", {}, 0.f, false},
        {"pending change", {"Play"}, 0.f, false},
        {"game type", {"Play"}, 2.f, false},
        {"settings", {"Settings"}, 2.f, false},
        {"store", {"Store"}, 2.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MenuScene* m = c.intro ? start() : toMainMenu();
        for (const char* step : c.path) ASSERT_TRUE(tap(step));
        run(c.wait);
        host_.clearCalls();
        // Kept to show that answering No leaves the intro or menu where it was.
        const int state = m->getIntroState();
        eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
        // Exactly one call since the record was cleared, so the key opens one dialog and does
        // nothing else at the host.
        ASSERT_EQ(host_.calls().size(), 1u);
        EXPECT_EQ(
            host_.calls().back(),
            (host::RecordingHost::Call{
                "show",
                {"Confirmation!", "Do you really want to quit Rollvex 3?", "No", "Yes", ""}}));
        EXPECT_EQ(m->getPendingAlert(), MenuCodes::kAlertQuit);
        answer(host::kAlertNegative);
        EXPECT_FALSE(eng::Director::getInstance()->shouldEnd());
        EXPECT_EQ(m->getIntroState(), state);
        EXPECT_EQ(menu(), m);
        // The first answer has used up the dialog, so the key must open it again before Yes can
        // count.
        eng::Director::getInstance()->handleKeyReleased(eng::kKeyBack);
        answer(host::kAlertPositive);
        EXPECT_TRUE(eng::Director::getInstance()->shouldEnd());
    }
}

TEST_F(MenuTest, DialogAnswersGoWhereTheOpenedDialogSays) {
    struct Case {
        const char* button;
        std::int32_t answer;
        const char* hostCall;  // nullptr: none
    };
    const Case cases[] = {
        {"Scores", host::kAlertPositive, "ShowLeaderboard"},
        {"Scores", host::kAlertNegative, "ShowAchievements"},
        {"Scores", host::kAlertNeutral, "ShowAchievements"},
        {"Privacy", host::kAlertPositive, "ShowPrivacyPolicy"},
        {"Privacy", host::kAlertNegative, nullptr},
        {"News", host::kAlertPositive, nullptr},  // no news: an information box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.answer));
        MenuScene* m = toMainMenu();
        host_.clearCalls();
        ASSERT_TRUE(tap(c.button));
        // The first recorded call is the dialog itself. What the answer causes is collected from
        // index 1 on.
        ASSERT_EQ(host_.calls().size(), 1u);
        answer(c.answer);
        std::vector<std::string> after;
        for (std::size_t i = 1; i < host_.calls().size(); ++i)
            after.push_back(host_.calls()[i].method);
        EXPECT_EQ(after,
                  c.hostCall ? std::vector<std::string>{c.hostCall} : std::vector<std::string>{});
        if (c.hostCall && std::string(c.hostCall) == "ShowLeaderboard") {
            EXPECT_EQ(host_.calls().back().args, std::vector<std::string>{""});
        }
        // An answer must not start a screen change, so the main menu stays up in every case.
        EXPECT_EQ(m->getPendingTransition(), 0);
        EXPECT_TRUE(showing("Play"));
    }
    // The record was last cleared for the final row, so this still sees the box that News opened.
    EXPECT_EQ(dialogTitles(), std::vector<std::string>{"News!"});
}

TEST_F(MenuTest, TheCurtainStartsTheGameSceneOnceAndTheMusicDiesAway) {
    MenuScene* m = toMainMenu();
    ASSERT_TRUE(tap("Play"));
    run(2.f);
    m->onKeyReleased(eng::kKeyBack);  // the quit dialog is open as the game starts
    host_.clearCalls();
    ASSERT_TRUE(tap("Levels"));  // a new player: straight into the game
    EXPECT_TRUE(m->isLeaving());
    EXPECT_EQ(state().gameType, GameType::Levels);
    EXPECT_EQ(state().levelPack, 1);
    // A high order keeps the curtain above the buttons and any screen built while it falls.
    EXPECT_EQ(m->getCurtain()->getLocalZOrder(), 1000);
    EXPECT_TRUE(m->getCurtain()->isVisible());
    EXPECT_EQ(host_.calls().back(), (host::RecordingHost::Call{"SetBannerVisible", {"false"}}));
    const std::size_t clicksThen = clicks();

    // Everything else is ignored from now on: buttons, the back key, dialog answers.
    run(0.2f);
    // The handler is called directly as well as through a tap, so the check covers the handler's
    // own guard and not just the disabled button.
    m->LevelsStartTapped(nullptr);
    tap("Levels");
    m->onKeyReleased(eng::kKeyBack);
    host::deliverAlertAnswer(host::kAlertPositive);
    EXPECT_EQ(clicks(), clicksThen);
    EXPECT_TRUE(dialogTitles().empty());
    EXPECT_FALSE(eng::Director::getInstance()->shouldEnd());
    // A second start would have put another action on the curtain and replaced the scene twice.
    EXPECT_EQ(m->getCurtain()->getNumberOfRunningActions(), 1);

    // The 0.2 s above are 12 ticks, so this makes 41, and the 21 further down bring it to 62, just
    // past one second.
    ticks(29);  // 0.7 s in: the music has faded out and stopped
    EXPECT_FALSE(eng::Audio::get().isBackgroundMusicPlaying());
    // The fade lowers the volume, so it has to be back at 1 after the stop or the next piece of
    // music would be silent.
    EXPECT_FLOAT_EQ(eng::Audio::get().getBackgroundMusicVolume(), 1.f);
    EXPECT_EQ(menu(), m);

    eng::EventDispatcher& events = eng::EventDispatcher::getInstance();
    ticks(21);  // 1.03 s: the scene is replaced by a game scene
    eng::Scene* game = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getChildrenCount(), 1u);
    auto* play = dynamic_cast<GameScene*>(game->getChildren().front());
    ASSERT_NE(play, nullptr);
    // The old menu's listener is gone and the game scene has added none of its own.
    EXPECT_EQ(events.customListenerCount(host::kRewardNotification), 0u);

    // The game's way out leads to a new menu scene, which plays the whole intro again.
    play->ExitGameFadeInFinished(play);
    ticks(1);
    MenuScene* again = menu();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getIntroState(), 0);
    EXPECT_TRUE(again->getCurtain()->isVisible());
    EXPECT_NE(again->getTapLabel(), nullptr);
}

// The start of a level with a change still pending: no button reacts any more, not even
// with its press feedback, and the screen the change builds under the curtain is dead too.
TEST_F(MenuTest, UnderTheFallingCurtainNoButtonReactsNotEvenOnAScreenBuiltMeanwhile) {
    // With a highest level of 2 the Levels button leads to the packs and not straight into a game.
    state().highestLevel = 2;
    MenuScene* m = toMainMenu();
    ASSERT_TRUE(tap("Play"));
    run(1.2f);
    ASSERT_TRUE(tap("Levels"));
    run(1.2f);
    ASSERT_TRUE(tap("Novice"));
    run(1.2f);
    ASSERT_TRUE(showing("Start"));
    ASSERT_TRUE(tap("Back"));   // back to the packs in 0.65 s
    ASSERT_TRUE(tap("Start"));  // still on screen: the curtain starts to fall
    ASSERT_TRUE(m->isLeaving());
    const std::size_t clicksThen = clicks();

    eng::Menu* back = button("Back");
    ASSERT_NE(back, nullptr);
    auto* item = static_cast<eng::MenuItemSprite*>(back->getChildren().front());
    eng::Director* d = eng::Director::getInstance();
    // Touches are counted from the top of the window while nodes count from the bottom, so y is
    // turned over: 50 in a window 320 high becomes 270.
    const Vec2 px(back->getPositionX(), d->getWinSize().height - back->getPositionY());
    d->handleTouches(eng::TouchPhase::Began, {{1, px}});
    // Checked between press and release, because that is when a pressed button would show its
    // feedback.
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 255);
    d->handleTouches(eng::TouchPhase::Ended, {{1, px}});

    // Past the 0.65 s of the pending change but before the curtain's full second, so the new
    // screen exists and the menu scene still runs.
    run(0.7f);  // the packs screen is built behind the black curtain
    ASSERT_TRUE(showing("Novice"));
    for (const char* label : {"Novice", "Back"}) {
        SCOPED_TRACE(label);
        ASSERT_NE(button(label), nullptr);
        EXPECT_FALSE(button(label)->isEnabled());
    }
    EXPECT_EQ(clicks(), clicksThen);
    // The screen change that came through meanwhile must not alter where the curtain leads.
    EXPECT_EQ(m->getTargetScene(), 0);
}

TEST_F(MenuTest, LeavingTheStoreAfterAThemeChangeRebuildsTheMenuInTheNewTheme) {
    MenuScene* m = toMainMenu();
    const std::size_t musicStarts = audio_->count(eng::RecordingAudioEngine::Op::PlayMusic);
    m->setPendingTransition(MenuCodes::kToCategory);  // as the categories screen opens it
    m->MenuTapped(m->getMenuLayer());
    run(0.5f);
    state().themeName = "Futuristic";
    // This flag is what makes Back leave through the curtain to target 1, a new menu scene,
    // instead of returning to the main menu in place.
    m->setThemeChanged(true);
    ASSERT_TRUE(tap("Back"));
    EXPECT_TRUE(m->isLeaving());
    EXPECT_EQ(m->getTargetScene(), 1);
    EXPECT_EQ(m->getCurtain()->getLocalZOrder(), 1000);
    run(1.05f);
    MenuScene* again = menu();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, m);
    EXPECT_EQ(again->getIntroState(), 0);
    // An inset of 16 belongs to Futuristic alone among the tested themes, so it shows that the new
    // scene has read the changed name.
    EXPECT_EQ(again->getLabelInset(), 16.f);
    // The menu music plays on, and one scene listens for answers.
    EXPECT_TRUE(eng::Audio::get().isBackgroundMusicPlaying());
    // The count is compared with the one taken at the start, so music that was stopped and started
    // again would be noticed even though it is playing now.
    EXPECT_EQ(audio_->count(eng::RecordingAudioEngine::Op::PlayMusic), musicStarts);
    auto& events = eng::EventDispatcher::getInstance();
    EXPECT_EQ(events.customListenerCount(host::kAlertViewNotification), 1u);
    EXPECT_EQ(events.customListenerCount(host::kRewardNotification), 1u);
}

TEST_F(MenuTest, WithoutMusicStartingTheGameLeavesTheMusicAlone) {
    state().playMusic = false;
    MenuScene* m = toMainMenu();
    EXPECT_FALSE(eng::Audio::get().isBackgroundMusicPlaying());
    m->LevelsStartTapped(nullptr);
    // Long enough to fall within the time a fade would take. Not one volume change may be
    // recorded, because no music is playing.
    run(0.6f);
    EXPECT_EQ(audio_->count(eng::RecordingAudioEngine::Op::SetMusicVolume), 0u);
}

TEST_F(MenuTest, SetUpStartsTheMenuMusicOnlyWhenNothingPlays) {
    struct Case {
        bool playMusic;
        const char* playing;  // already playing, or nullptr
        std::size_t starts;
    };
    // Silence with music wanted gives one start, music that already plays gives none, and music
    // switched off gives none.
    for (Case c : {Case{true, nullptr, 1}, Case{true, "Menu.mp3", 0}, Case{false, nullptr, 0}}) {
        state().playMusic = c.playMusic;
        if (c.playing) eng::Audio::get().playBackgroundMusic(c.playing, true);
        // Counted after the line above, whose own start of the music must not be taken for one
        // made by the scene.
        const std::size_t before = audio_->count(eng::RecordingAudioEngine::Op::PlayMusic);
        start();
        EXPECT_EQ(audio_->count(eng::RecordingAudioEngine::Op::PlayMusic) - before, c.starts);
        EXPECT_FLOAT_EQ(eng::Audio::get().getEffectsVolume(), 0.75f);
        // The scene goes and the music stops, so that the next row begins in silence and its count
        // depends on its own settings alone.
        eng::Director::getInstance()->reset();
        eng::Audio::get().stopBackgroundMusic();
    }
}

}  // namespace
}  // namespace menu_test
