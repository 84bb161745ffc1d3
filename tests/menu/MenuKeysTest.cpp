// The menu without a mouse: walks driven by the keyboard alone and by a gamepad alone, through
// the desktop's input mapper and the desktop host's own dialogs, reach every screen and come
// back (the focus returning to the button that opened each), buy an item and start a level.
// Guarded questions open on their negative answer, so Escape then Enter keeps the game.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/sdl/InputMapper.h"
#include "engine/sdl/InputTimeline.h"
#include "game/GameScene.h"
#include "host/DesktopDialog.h"
#include "host/DesktopHost.h"
#include "host/HostEvents.h"
#include "menu/MenuFocus.h"

namespace menu_test {
namespace {

enum class Act { Next, Previous, Press, Back };

// One way of driving the menu: what each act is on that device.
struct Device {
    const char* name;
    std::function<void(eng::InputMapper&, Act, bool down, double t)> act;
};

void PrintTo(const Device& d, std::ostream* os) {
    *os << d.name;
}

void keyboard(eng::InputMapper& m, std::int32_t key, std::uint16_t mods, bool down, double t) {
    if (down)
        m.keyDown(key, mods, false, t);
    else
        m.keyUp(key, t);
}

void pad(eng::InputMapper& m, int button, bool down, double t) {
    if (down)
        m.buttonDown(button, 0, t);
    else
        m.buttonUp(button, 0, t);
}

const Device kDevices[] = {
    {"arrows, Return and Escape",
     [](eng::InputMapper& m, Act a, bool down, double t) {
         const std::int32_t keys[] = {SDLK_RIGHT, SDLK_LEFT, SDLK_RETURN, SDLK_ESCAPE};
         keyboard(m, keys[static_cast<int>(a)], 0, down, t);
     }},
    {"Tab, Shift+Tab, Space and Backspace",
     [](eng::InputMapper& m, Act a, bool down, double t) {
         const std::int32_t keys[] = {SDLK_TAB, SDLK_TAB, SDLK_SPACE, SDLK_BACKSPACE};
         keyboard(m, keys[static_cast<int>(a)], a == Act::Previous ? KMOD_LSHIFT : 0, down, t);
     }},
    {"gamepad d-pad, A and B",
     [](eng::InputMapper& m, Act a, bool down, double t) {
         const int buttons[] = {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_UP,
                                SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B};
         pad(m, buttons[static_cast<int>(a)], down, t);
     }},
};

// Each device in both layouts (480 and 568 units wide).
class MenuKeysTest : public MenuTest,
                     public ::testing::WithParamInterface<std::tuple<Device, float>> {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        desktop_ = std::make_unique<host::DesktopHost>((dir_ / "GameService.txt").string());
        host::setBackend(desktop_.get());
        setWidth(std::get<1>(GetParam()));
        mapper_.setFrameSize(static_cast<int>(width_), 320);
    }
    void TearDown() override {
        sandbox_.resetEngine();
        desktop_.reset();
        MenuTest::TearDown();
    }

    // The act pressed for three ticks and let go.
    void hit(Act a) {
        eng::Director* d = eng::Director::getInstance();
        std::get<0>(GetParam()).act(mapper_, a, true, d->getTime());
        timeline_.deliverBefore(*d, 1e9);
        ticks(3);
        std::get<0>(GetParam()).act(mapper_, a, false, d->getTime());
        timeline_.deliverBefore(*d, 1e9);
        ticks(3);
    }
    MenuFocus* focus() const { return menu() ? menu()->getFocus() : nullptr; }
    std::string focused() const {
        return focus() && focus()->isFrameShown() ? focus()->focusedLabel() : std::string();
    }
    // Until the screen on show takes keys (nothing slides, no lock), at most four seconds.
    void settle() const {
        for (int i = 0; i < 240; ++i) {
            MenuScene* m = menu();
            if (!m) return;
            bool moving = m->getMenuLayer()->getNumberOfRunningActions() > 0;
            for (eng::Node* n : m->getMenuLayer()->getChildren())
                moving = moving || n->getNumberOfRunningActions() > 0;
            if (!moving && m->getIntroState() != 3 && !focus()->ring().empty()) return;
            ticks(1);
        }
    }
    // Moves the focus (showing it first) to the button labelled `label`.
    bool focusOn(const std::string& label) {
        for (int i = 0; i < 16; ++i) {
            if (focused() == label) return true;
            hit(Act::Next);
        }
        return false;
    }
    // Focuses the button and presses it, then lets the next screen settle.
    void choose(const std::string& label) {
        ASSERT_TRUE(focusOn(label)) << "no " << label << " in reach; focus on " << focused();
        hit(Act::Press);
        settle();
    }
    host::DesktopDialog* dialog() const { return desktop_->topPanel(); }
    std::int32_t focusedAnswer() const {
        host::DesktopDialog* d = dialog();
        return d ? d->getButtons().at(d->getFocusedButton()).code : 0;
    }

    std::unique_ptr<host::DesktopHost> desktop_;
    eng::InputTimeline timeline_;
    eng::InputMapper mapper_{timeline_};
};

TEST_P(MenuKeysTest, WalkReachesEveryScreenBuysAnItemAndStartsALevel) {
    state().highestLevel = 3;
    state().highestOriginalsLevel = 2;
    state().highestMarathonLevel = 2;
    state().BuyStars(100);
    std::vector<NewsItem> items = {{"", "a.png"}, {"", "b.png"}};
    MenuScene::NewsSource news;
    news.itemCount = [&items] { return static_cast<int>(items.size()); };
    news.item = [&items](int i) { return items.at(static_cast<std::size_t>(i)); };
    news.picture = [](const std::string&) {
        return eng::Sprite::createWithSpriteFrameName("Store_Ball1.png");
    };
    MenuScene::setNewsSource(news);

    MenuScene* m = start();
    run(0.5f);
    // The intro gives way to the main menu at a press; the focus waits on Play.
    hit(Act::Press);
    settle();
    ASSERT_TRUE(showing("Play"));
    EXPECT_EQ(focus()->focusedLabel(), "Play");
    EXPECT_FALSE(focus()->isFrameShown()) << "no key has moved the focus yet";

    struct Leg {
        const char* press;       // on the screen on show
        const char* shows;       // a button of the screen it leads to
        const char* focusAfter;  // the focus there ("" when not checked)
    };
    const Leg legs[] = {
        {"Play", "Marathon", ""},
        {"Levels", "Novice", ""},
        {"Novice", "Start", ""},
        {"Back", "Novice", "Novice"},
        {"Back", "Marathon", "Levels"},
        {"Originals", "Beginning", ""},
        {"Back", "Originals", "Originals"},
        {"Marathon", "Start", ""},
        {"Back", "Marathon", "Marathon"},
        {"Back", "Settings", "Play"},
        {"Settings", "Sound On", ""},
        {"Sound On", "Sound Off", "Sound Off"},
        {"Back", "Store", "Settings"},
        {"Store", "Tokens", ""},
        {"Tokens", "Buy", ""},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.press);
        choose(leg.press);
        ASSERT_TRUE(showing(leg.shows));
        if (*leg.focusAfter) {
            EXPECT_EQ(focused(), leg.focusAfter);
        }
    }
    EXPECT_EQ(saved("PlaySound"), "false");

    // Buying asks first, with the focus on "No"; the player moves to "Yes".
    const int tokens = state().tokenCount;
    choose("Buy");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(focusedAnswer(), host::kAlertNegative);
    hit(Act::Next);
    EXPECT_EQ(focusedAnswer(), host::kAlertPositive);
    hit(Act::Press);
    host::drainMainThread();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(state().tokenCount, tokens + 1);

    const Leg more[] = {
        {"Back", "Tokens", "Tokens"}, {"Back", "Store", "Store"}, {"News", "Download", ""},
        {">", "Download", ">"},       {"Back", "News", "News"},
    };
    for (const Leg& leg : more) {
        SCOPED_TRACE(leg.press);
        choose(leg.press);
        ASSERT_TRUE(showing(leg.shows));
        if (*leg.focusAfter) {
            EXPECT_EQ(focused(), leg.focusAfter);
        }
    }
    EXPECT_EQ(m->getNewsIndex(), 1) << "> paged to the second item";

    // The credits scroll; a press ends them, back on Credits.
    ASSERT_TRUE(focusOn("Credits"));
    hit(Act::Press);
    run(1.5f);
    EXPECT_EQ(m->getIntroState(), 3);
    hit(Act::Press);
    settle();
    EXPECT_EQ(focused(), "Credits");

    // Scores ask which view; the back key answers the negative one, the achievements.
    choose("Scores");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(focusedAnswer(), host::kAlertPositive) << "nothing guarded: Leaderboards";
    hit(Act::Back);
    host::drainMainThread();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), "Achievements");
    hit(Act::Press);
    EXPECT_EQ(dialog(), nullptr);

    // Privacy leaves the game: it opens on "No", and a press keeps the player here.
    choose("Privacy");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(focusedAnswer(), host::kAlertNegative);
    hit(Act::Press);
    EXPECT_EQ(dialog(), nullptr);

    // At last into the game: the first pack's level selection, Start.
    for (const char* press : {"Play", "Levels", "Novice", "Start"}) {
        SCOPED_TRACE(press);
        choose(press);
    }
    run(1.2f);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_GT(running->getChildrenCount(), 0u);
    EXPECT_NE(dynamic_cast<GameScene*>(running->getChildren().front()), nullptr);
}

// The quit question opens on "No": Escape (or B) and then Enter (or Space, or A) leave the
// game running, on the main menu and on every other screen.
TEST_P(MenuKeysTest, BackThenPressKeepsTheGame) {
    start();
    run(0.5f);
    hit(Act::Press);
    settle();
    for (const char* screen : {"", "Settings"}) {
        SCOPED_TRACE(*screen ? screen : "main menu");
        if (*screen) choose(screen);
        hit(Act::Back);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getTitleLabel()->getString(), "Confirmation!");
        EXPECT_EQ(focusedAnswer(), host::kAlertNegative);
        hit(Act::Press);
        host::drainMainThread();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(eng::Director::getInstance()->shouldEnd());
    }
    EXPECT_TRUE(showing("Sound On")) << "still on the settings screen";
}

INSTANTIATE_TEST_SUITE_P(Devices, MenuKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kDevices),
                                            ::testing::Values(480.f, 568.f)),
                         [](const ::testing::TestParamInfo<std::tuple<Device, float>>& info) {
                             const std::string n = std::get<0>(info.param).name;
                             const std::string device = n.rfind("arrows", 0) == 0 ? "Arrows"
                                                        : n.rfind("Tab", 0) == 0  ? "Tab"
                                                                                  : "Gamepad";
                             return device +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

// Every button of the main menu is in the ring once, rows from the top, each from the left,
// in both layouts; the ring wraps round both ways.
TEST_F(MenuTest, TheMainMenuRingsItsButtonsInReadingOrder) {
    const std::vector<std::string> expected = {"Privacy", "Play",  "News",    "Scores",
                                               "Credits", "Store", "Settings"};
    for (float width : {480.f, 568.f}) {
        SCOPED_TRACE(width);
        setWidth(width);
        MenuScene* m = toMainMenu();
        std::vector<std::string> labels;
        for (eng::MenuItem* item : m->getFocus()->ring())
            labels.push_back(MenuFocus::labelOf(item));
        EXPECT_EQ(labels, expected);
        eng::Director* d = eng::Director::getInstance();
        auto key = [d](int code) {
            d->handleKeyPressed(code);
            d->handleKeyReleased(code);
        };
        key(eng::kKeyDown);  // shows the frame on Play
        EXPECT_EQ(m->getFocus()->focusedLabel(), "Play");
        key(eng::kKeyUp);
        key(eng::kKeyUp);
        EXPECT_EQ(m->getFocus()->focusedLabel(), "Settings");
        key(eng::kKeyTab);
        EXPECT_EQ(m->getFocus()->focusedLabel(), "Privacy");
    }
}

// Enter held on a button and the focus moved away: the press is let go, as a finger dragged
// off the button, and the release acts on nothing.
TEST_F(MenuTest, MovingTheFocusLetsGoOfAHeldPress) {
    MenuScene* m = toMainMenu();
    eng::Director* d = eng::Director::getInstance();
    d->handleKeyPressed(eng::kKeyDown);  // shows the frame on Play
    d->handleKeyReleased(eng::kKeyDown);
    ASSERT_EQ(m->getFocus()->focusedLabel(), "Play");
    eng::MenuItem* play = m->getFocus()->getFocusedItem();
    const std::size_t before = clicks();
    d->handleKeyPressed(eng::kKeyEnter);
    EXPECT_TRUE(play->isSelected());
    d->handleKeyPressed(eng::kKeyRight);
    d->handleKeyReleased(eng::kKeyRight);
    EXPECT_FALSE(play->isSelected());
    d->handleKeyReleased(eng::kKeyEnter);
    EXPECT_EQ(clicks(), before);
    EXPECT_NE(m->getPendingTransition(), MenuScene::kToGameType);
    run(1.f);
    EXPECT_TRUE(showing("Play")) << "still the main menu";
}

// While the menu slides or holds its tap lock, keys do nothing: no focus moves, no press.
TEST_F(MenuTest, KeysDuringTheLockDoNothing) {
    MenuScene* m = toMainMenu();
    eng::Director* d = eng::Director::getInstance();
    ASSERT_TRUE(tap("Play"));  // the screen change holds the lock
    const std::size_t before = clicks();
    for (int key : {eng::kKeyRight, eng::kKeyEnter}) {
        d->handleKeyPressed(key);
        d->handleKeyReleased(key);
    }
    EXPECT_FALSE(m->getFocus()->isFrameShown());
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(m->getPendingTransition(), MenuScene::kToGameType);
    // A mouse tap hides a frame the keys showed.
    run(2.f);
    d->handleKeyPressed(eng::kKeyRight);
    d->handleKeyReleased(eng::kKeyRight);
    EXPECT_TRUE(m->getFocus()->isFrameShown());
    touch(eng::Vec2(240, 300));
    ticks(1);
    EXPECT_FALSE(m->getFocus()->isFrameShown());
}

}  // namespace
}  // namespace menu_test
