/*
 * Checks a picture button by sending touches through the director and watching two things: the
 * opacity of its picture and the calls to its handler. The fixture puts one button into a running
 * scene and collects the senders its handler receives. The tests outside the fixture cover
 * creation without a picture and buttons used as the choices of a toggle, where the toggle's own
 * callback reports the tap. The director is shared, so each test resets it before use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "menu/QMenuItemSprite.h"

namespace {

// A 100 x 40 button at the middle of a 480 x 320 window, with a counting handler.
struct ButtonFixture : ::testing::Test {
    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        picture = eng::Node::create();
        picture->setContentSize(eng::Size(100, 40));
        item = QMenuItemSprite::create(picture, nullptr,
                                       [this](eng::Ref* sender) { senders.push_back(sender); });
        // Stops before the item is put into a menu, so the tests do not go on with a null item.
        ASSERT_NE(item, nullptr);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::Menu::createWithItem(item));  // at the window centre
        d->runWithScene(scene);
    }
    void TearDown() override { eng::Director::getInstance()->reset(); }

    static void touch(eng::TouchPhase phase, float x, float y) {
        // Takes design points with y from the bottom and turns them over for the director, which
        // counts from the top of the 320 high window.
        eng::Director::getInstance()->handleTouches(phase, {{1, eng::Vec2(x, 320 - y)}});
    }

    eng::Node* picture = nullptr;
    QMenuItemSprite* item = nullptr;
    std::vector<eng::Ref*> senders;
};

TEST_F(ButtonFixture, PressDimsThePictureAndOnlyAReleaseOnTheItemCallsTheHandler) {
    struct Case {
        const char* what;
        float releaseX, releaseY;
        std::size_t calls;
    };
    // The button covers x from 190 to 290 and y from 140 to 180, so (289, 179) is just inside and
    // (400, 300) is well outside.
    for (Case c : {Case{"released on it", 250, 165, 1}, Case{"dragged off", 400, 300, 0},
                   Case{"dragged to its edge", 289, 179, 1}}) {
        SCOPED_TRACE(c.what);
        senders.clear();
        touch(eng::TouchPhase::Began, 240, 160);
        // Half opacity is the pressed look. It must return to 255 wherever the finger is lifted,
        // even when no tap results.
        EXPECT_EQ(picture->getOpacity(), 128);
        touch(eng::TouchPhase::Moved, c.releaseX, c.releaseY);
        touch(eng::TouchPhase::Ended, c.releaseX, c.releaseY);
        EXPECT_EQ(picture->getOpacity(), 255);
        ASSERT_EQ(senders.size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(senders.front(), item);
        }
    }
}

TEST_F(ButtonFixture, ACancelledTouchLetsGoWithoutATap) {
    touch(eng::TouchPhase::Began, 240, 160);
    // Cancelled at a point on the button, where Ended would have counted as a tap.
    touch(eng::TouchPhase::Cancelled, 240, 160);
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_TRUE(senders.empty());
}

TEST(QMenuItemSprite, WithoutAPictureThereIsNoItem) {
    eng::Director::getInstance()->reset();
    EXPECT_EQ(QMenuItemSprite::create(nullptr), nullptr);
    // The form with a callback needs a picture just as the short form does.
    EXPECT_EQ(QMenuItemSprite::create(nullptr, nullptr, eng::MenuCallback{}), nullptr);
}

TEST(QMenuItemSprite, AChoiceInsideAToggleDimsAndTheToggleCarriesTheTap) {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    std::vector<eng::Node*> pictures;
    std::vector<eng::MenuItem*> choices;
    for (int i = 0; i < 3; ++i) {
        eng::Node* p = eng::Node::create();
        p->setContentSize(eng::Size(80, 30));
        pictures.push_back(p);
        // Made without a handler: inside a toggle the choice only supplies the look.
        choices.push_back(QMenuItemSprite::create(p));
    }
    std::vector<std::size_t> seen;
    eng::MenuItemToggle* toggle = eng::MenuItemToggle::createWithCallback(
        [&](eng::Ref* sender) {
            // Reads the index inside the callback, which shows that the toggle has already moved
            // on when it calls.
            seen.push_back(static_cast<eng::MenuItemToggle*>(sender)->getSelectedIndex());
        },
        choices);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Menu::createWithItem(toggle));
    d->runWithScene(scene);

    // A choice tapped on its own does nothing.
    choices[1]->activate();
    EXPECT_TRUE(seen.empty());

    // Starting from choice 0, three taps give 1, 2 and then 0 again.
    for (std::size_t expected : {1u, 2u, 0u}) {
        // Taken before the touch, since the tap changes the selection: the picture that was dimmed
        // has to recover, not the one that replaces it.
        const std::size_t shown = toggle->getSelectedIndex();
        d->handleTouches(eng::TouchPhase::Began, {{1, eng::Vec2(240, 160)}});
        EXPECT_EQ(pictures[shown]->getOpacity(), 128);
        d->handleTouches(eng::TouchPhase::Ended, {{1, eng::Vec2(240, 160)}});
        EXPECT_EQ(pictures[shown]->getOpacity(), 255);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), expected);
    }
    // The toggle's callback refers to the local list of indices, so the scene is dropped before
    // that list goes out of scope.
    d->reset();
}

}  // namespace
