// Menus and their items: press, drag and release flows, picture states, toggles, and an
// item subclass that dims its picture while pressed (as the game's buttons do).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Touch.h"

namespace {

using eng::MenuItem;
using eng::Node;
using eng::Ref;
using eng::Vec2;

// The trace shared by the whole file: DimmingItem logs its press feedback here and Screen its
// handler calls, and the tests compare the exact sequence, so a missing, doubled or misplaced call
// fails. SetUp empties it, and a test that runs several cases in one body must clear it between
// them.
std::vector<std::string> gLog;

// Builds an opaque white picture, four bytes of 255 per pixel. Its size matters more than its
// content, since an item takes its touch area from its normal picture.
eng::Sprite* picture(float w = 40, float h = 20) {
    eng::Image image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgba.assign(static_cast<std::size_t>(image.width * image.height * 4), 255);
    return eng::Sprite::createWithTexture(eng::Texture2D::createWithImage(std::move(image)));
}

// Dims its normal picture while a finger is on it.
class DimmingItem : public eng::MenuItemSprite {
  public:
    template <class T>
    static DimmingItem* create(Node* normal, Node* selected, T* target, void (T::*handler)(Ref*)) {
        return eng::createAutoreleased<DimmingItem>(eng::initBy, [&](DimmingItem& item) {
            return item.initWithNormalSprite(normal, selected, nullptr,
                                             eng::menuHandler(target, handler));
        });
    }
    // For toggle sub-items: there is no handler, and the name is appended to the log entries so
    // that a test can tell which sub-item was pressed.
    static DimmingItem* create(Node* normal, std::string name) {
        return eng::createAutoreleased<DimmingItem>(eng::initBy, [&](DimmingItem& item) {
            item.initWithNormalSprite(normal, nullptr, nullptr, {});
            item.name_ = std::move(name);
            return true;
        });
    }
    // The base class runs first to choose the picture, then the normal one is dimmed. Logging is
    // unconditional, so a second call for the same press would show up as an extra entry.
    void selected() override {
        MenuItemSprite::selected();
        getNormalImage()->setOpacity(128);
        gLog.push_back("sel" + name_);
    }
    void unselected() override {
        MenuItemSprite::unselected();
        getNormalImage()->setOpacity(255);
        gLog.push_back("unsel" + name_);
    }

  private:
    // Stays empty for items made with a handler, whose entries are then plain "sel" and "unsel".
    std::string name_;
};

// The handler target. Tests hold it in a RefPtr for as long as its items may be tapped.
struct Screen : Ref {
    MenuItem* expectedSender = nullptr;
    // When set, the handler detaches this menu while the menu is still delivering the touch.
    eng::Menu* removeOnTap = nullptr;
    void Tapped(Ref* sender) {
        gLog.push_back(sender == expectedSender ? "act" : "act(wrong sender)");
        if (removeOnTap) removeOnTap->removeFromParent();
    }
    // Logs the index as it stands during the call, which shows whether the toggle advanced before
    // or after calling its handler.
    void Toggled(Ref* sender) {
        auto* toggle = static_cast<eng::MenuItemToggle*>(sender);
        gLog.push_back("toggled" + std::to_string(toggle->getSelectedIndex()));
    }
};

class Menus : public ::testing::Test {
  protected:
    void SetUp() override {
        gLog.clear();
        eng::Director::getInstance()->reset();
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::AutoreleasePool::getInstance().clear();
    }

    struct Step {
        eng::TouchPhase phase;
        // Also the index into the four touches in play(), so it must be 0 to 3.
        int id;
        Vec2 at;
    };
    // Feeds touches to the menu as the director would (one touch per delivery).
    static void play(eng::Menu* menu, const std::vector<Step>& steps,
                     const std::function<void()>& afterEach = {}) {
        // One Touch per finger, reused for all steps of this call, so a move or release arrives in
        // the same object as its press.
        eng::Touch touches[4];
        for (const Step& s : steps) {
            eng::Touch& t = touches[s.id];
            if (s.phase == eng::TouchPhase::Began) {
                t.setTouchInfo(s.id, s.at);
            } else {
                t.moveTo(s.at);
            }
            std::vector<eng::Touch*> list{&t};
            eng::Event event(eng::Event::Type::Touch, s.phase);
            switch (s.phase) {
                case eng::TouchPhase::Began:
                    menu->onTouchesBegan(list, &event);
                    break;
                case eng::TouchPhase::Moved:
                    menu->onTouchesMoved(list, &event);
                    break;
                case eng::TouchPhase::Ended:
                    menu->onTouchesEnded(list, &event);
                    break;
                case eng::TouchPhase::Cancelled:
                    menu->onTouchesCancelled(list, &event);
                    break;
            }
            // Runs between steps too, so a check can see the states in the middle of a gesture and
            // not just the final one.
            if (afterEach) afterEach();
        }
    }
};

constexpr auto B = eng::TouchPhase::Began;
constexpr auto M = eng::TouchPhase::Moved;
constexpr auto E = eng::TouchPhase::Ended;
constexpr auto C = eng::TouchPhase::Cancelled;
// These points assume a 40 x 20 item centred on a menu that the test has moved to (100, 100).
const Vec2 kOn{100, 100};  // the item covers (80..120, 90..110)
// One unit inside the top right corner, so it still counts as on the item.
const Vec2 kEdge{119, 109};
const Vec2 kOff{200, 200};

TEST_F(Menus, PressDragAndReleaseFlows) {
    enum Setup { Plain, ItemDisabled, ItemHidden, MenuDisabled };
    struct Case {
        const char* name;
        Setup setup;
        std::vector<Step> steps;
        // The whole expected log; an empty one means the item must not react at all.
        std::vector<std::string> log;
    };
    // "unsel" comes before "act": the item is back to its normal look by the time the handler
    // runs.
    const std::vector<std::string> tapped{"sel", "unsel", "act"};
    // The point of release decides whether the handler runs, and only a touch that began on the
    // item can press it. Dragging off gives "unsel" at once and the later release adds nothing,
    // while coming back gives a second "sel". With two fingers down, finger 1 owns the press: the
    // begin, end and move of finger 2 leave no entries, then the end of finger 1 gives "unsel" and
    // "act".
    const std::vector<Case> cases = {
        {"tap", Plain, {{B, 0, kOn}, {E, 0, kEdge}}, tapped},
        {"drag off and release",
         Plain,
         {{B, 0, kOn}, {M, 0, kOff}, {E, 0, kOff}},
         {"sel", "unsel"}},
        {"drag off and back",
         Plain,
         {{B, 0, kOn}, {M, 0, kOff}, {M, 0, kOn}, {E, 0, kOn}},
         {"sel", "unsel", "sel", "unsel", "act"}},
        {"moving on the item changes nothing",
         Plain,
         {{B, 0, kOn}, {M, 0, kEdge}, {M, 0, kOn}, {E, 0, kOn}},
         tapped},
        {"release off without a move", Plain, {{B, 0, kOff}, {E, 0, kOff}}, {}},
        {"ends off after a press", Plain, {{B, 0, kOn}, {E, 0, kOff}}, {"sel", "unsel"}},
        {"begins off, slides on", Plain, {{B, 0, kOff}, {M, 0, kOn}, {E, 0, kOn}}, {}},
        {"cancelled", Plain, {{B, 0, kOn}, {C, 0, kOn}}, {"sel", "unsel"}},
        {"second finger is ignored",
         Plain,
         {{B, 1, kOn}, {B, 2, kOn}, {E, 2, kOn}, {M, 2, kOff}, {E, 1, kOn}},
         tapped},
        {"after a release the next tap works",
         Plain,
         {{B, 0, kOn}, {E, 0, kOff}, {B, 1, kOn}, {E, 1, kOn}},
         {"sel", "unsel", "sel", "unsel", "act"}},
        {"disabled item", ItemDisabled, {{B, 0, kOn}, {E, 0, kOn}}, {}},
        {"hidden item", ItemHidden, {{B, 0, kOn}, {E, 0, kOn}}, {}},
        {"disabled menu", MenuDisabled, {{B, 0, kOn}, {E, 0, kOn}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLog.clear();
        eng::RefPtr<Screen> screen = eng::makeRef<Screen>();
        // No selected picture is given, so the dimmed normal picture is the press feedback to
        // check.
        DimmingItem* item = DimmingItem::create(picture(), nullptr, screen.get(), &Screen::Tapped);
        screen->expectedSender = item;
        eng::Menu* menu = eng::Menu::create(item, nullptr);
        menu->setPosition(100, 100);
        if (c.setup == ItemDisabled) item->setEnabled(false);
        if (c.setup == ItemHidden) item->setVisible(false);
        if (c.setup == MenuDisabled) menu->setEnabled(false);
        Node* normal = item->getNormalImage();
        // After each step the dimming must agree with the selected flag. For disabled and hidden
        // items that means 255 throughout.
        play(menu, c.steps,
             [&] { EXPECT_EQ(normal->getOpacity(), item->isSelected() ? 128 : 255); });
        EXPECT_EQ(gLog, c.log);
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(normal->getOpacity(), 255);
        // The menu must have let go of the pressed item however the gesture ended, or the next
        // press could not start cleanly.
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(Menus, MenuSitsAtTheWindowCentreAndAlignsItemsAroundItsOrigin) {
    MenuItem* a = eng::MenuItemSprite::create(picture(40, 20), nullptr);
    MenuItem* b = eng::MenuItemSprite::create(picture(40, 30), nullptr);
    eng::Menu* menu = eng::Menu::create(a, b);
    // The middle of the 480 x 320 window.
    EXPECT_EQ(menu->getPosition(), Vec2(240, 160));
    EXPECT_EQ(a->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(a->getPosition(), Vec2::ZERO);
    menu->alignItemsVerticallyWithPadding(10);
    // The column is 20 + 10 + 30 = 60 high, so it runs from 30 down to -30. The first item is
    // centred at 30 - 10 = 20, the second at -30 + 15 = -15.
    EXPECT_EQ(a->getPosition(), Vec2(0, 20));
    EXPECT_EQ(b->getPosition(), Vec2(0, -15));
    // In world space the first item is centred at (240, 180) and covers x 220 to 260 and y 170 to
    // 190, so 220 is just inside and 219 just outside.
    EXPECT_TRUE(a->containsWorldPoint({220, 171}));
    EXPECT_FALSE(a->containsWorldPoint({219, 171}));
}

TEST_F(Menus, PictureItemShowsTheImageForItsState) {
    struct Case {
        bool withSelected, withDisabled, enabled, pressed;
        int shown;  // 0 normal, 1 selected, 2 disabled
    };
    // A state without its own picture falls back to the normal one, as in the second and sixth
    // cases. The last case shows that disabled wins over pressed.
    const Case cases[] = {
        {false, false, true, false, 0}, {false, false, true, true, 0},
        {true, false, true, false, 0},  {true, false, true, true, 1},
        {true, true, false, false, 2},  {false, false, false, false, 0},
        {true, true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.withSelected << c.withDisabled << c.enabled << c.pressed);
        Node* images[3] = {picture(40, 20), c.withSelected ? picture(30, 30) : nullptr,
                           c.withDisabled ? picture(10, 10) : nullptr};
        auto* item = eng::MenuItemSprite::create(images[0], images[1], images[2]);
        ASSERT_NE(item, nullptr);
        // The normal picture alone sets the size; the 30 x 30 and 10 x 10 ones must not change it.
        EXPECT_EQ(item->getContentSize(), eng::Size(40, 20));
        item->setEnabled(c.enabled);
        if (c.pressed) item->selected();
        for (int i = 0; i < 3; ++i) {
            if (!images[i]) continue;
            EXPECT_EQ(images[i]->getParent(), item);
            EXPECT_EQ(images[i]->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
            EXPECT_EQ(images[i]->isVisible(), i == c.shown) << "image " << i;
        }
        item->unselected();
        item->setEnabled(true);
        EXPECT_TRUE(images[0]->isVisible());
    }
    // The normal picture is required: without it creation fails with null, even when a selected
    // picture is given.
    EXPECT_EQ(eng::MenuItemSprite::create(nullptr, picture()), nullptr);
}

TEST_F(Menus, ToggleAdvancesThenCallsItsHandlerWhileSubItemsGivePressFeedback) {
    eng::RefPtr<Screen> screen = eng::makeRef<Screen>();
    // The middle picture is wider, so a change of sub-item shows in the toggle's content size.
    DimmingItem* subs[3] = {DimmingItem::create(picture(40, 20), "0"),
                            DimmingItem::create(picture(50, 20), "1"),
                            DimmingItem::create(picture(40, 20), "2")};
    auto* toggle = eng::MenuItemToggle::createWithCallback(
        eng::menuHandler(screen.get(), &Screen::Toggled), subs[0], subs[1], subs[2]);
    eng::Menu* menu = eng::Menu::create(toggle);
    menu->setPosition(100, 100);
    // Setting the index from code does not call the handler: the log below starts with "sel1", not
    // with a "toggled" entry.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedItem(), subs[1]);
    EXPECT_EQ(toggle->getContentSize(), eng::Size(50, 20));
    toggle->setSelectedIndex(7);  // ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);

    // Only the press, so the dimmed sub-item can be looked at before the release swaps it out.
    play(menu, {{B, 0, kOn}});
    EXPECT_EQ(subs[1]->getNormalImage()->getOpacity(), 128);
    // Starting from index 1, the release advances to 2 and the next tap wraps round to 0. Finger 2
    // drags off, so sub-item 0 is pressed and let go without an advance, and the last tap moves on
    // to 1.
    play(menu, {{E, 0, kOn},
                {B, 1, kOn},
                {E, 1, kOn},
                {B, 2, kOn},
                {M, 2, kOff},
                {E, 2, kOff},
                {B, 3, kOn},
                {E, 3, kOn}});
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"sel1", "unsel1", "toggled2", "sel2", "unsel2", "toggled0",
                                        "sel0", "unsel0", "sel0", "unsel0", "toggled1"}));
    // Only the sub-item on show is in the tree, centred in the toggle.
    ASSERT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren()[0], subs[1]);
    // The middle of the 50 x 20 toggle.
    EXPECT_EQ(subs[1]->getPosition(), Vec2(25, 10));
    EXPECT_EQ(subs[0]->getParent(), nullptr);
    // Sub-items that were swapped out must have been undimmed as well, or they would come back
    // looking pressed.
    for (DimmingItem* s : subs) EXPECT_EQ(s->getNormalImage()->getOpacity(), 255);

    // A sub-item alone does nothing when activated: it has no handler.
    gLog.clear();
    subs[0]->activate();
    EXPECT_TRUE(gLog.empty());
}

TEST_F(Menus, HandlerMayTearDownTheMenuItWasCalledFrom) {
    Node* root = Node::create();
    // Keeps the root alive when the pool is cleared below, as it has no parent to hold it.
    eng::RefPtr<Node> keepRoot(root);
    eng::RefPtr<Screen> screen = eng::makeRef<Screen>();
    DimmingItem* item = DimmingItem::create(picture(), nullptr, screen.get(), &Screen::Tapped);
    screen->expectedSender = item;
    eng::Menu* menu = eng::Menu::create(item);
    menu->setPosition(100, 100);
    root->addChild(menu);
    screen->removeOnTap = menu;
    eng::RefPtr<eng::Menu> holder(menu);
    // Drops the pool's references before the tap. Otherwise they would keep the menu alive and
    // removing it from the handler would prove nothing.
    eng::AutoreleasePool::getInstance().clear();
    holder = nullptr;  // only the tree keeps the menu now
    // The release has to be the last step, because play() holds a plain pointer and the menu may
    // be gone afterwards. From here on only the log and the root are looked at.
    play(menu, {{B, 0, kOn}, {E, 0, kOn}});
    EXPECT_EQ(gLog, (std::vector<std::string>{"sel", "unsel", "act"}));
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// Through the director: a press on an item is kept from the layers below; a touch
// elsewhere goes on to them.
TEST_F(Menus, PressOnAnItemIsClaimedFromLayersBelow) {
    // Counts the touches that get past the menu.
    struct Below : eng::Layer {
        int began = 0, ended = 0;
        void onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) override { ++began; }
        void onTouchesEnded(const std::vector<eng::Touch*>&, eng::Event*) override { ++ended; }
    };
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    Below* below = eng::createAutoreleased<Below>();
    below->setTouchEnabled(true);
    // Added before the menu at the same z-order, so it lies underneath.
    scene->addChild(below);
    eng::RefPtr<Screen> screen = eng::makeRef<Screen>();
    DimmingItem* item = DimmingItem::create(picture(), nullptr, screen.get(), &Screen::Tapped);
    screen->expectedSender = item;
    eng::Menu* menu = eng::Menu::create(item);
    menu->setPosition(100, 100);
    scene->addChild(menu);
    director->runWithScene(scene);

    // Window pixels, y down: design (100, 100) is pixel (100, 220) on a 480 x 320 window.
    director->handleTouches(B, {{1, {100, 220}}});
    director->handleTouches(E, {{1, {100, 220}}});
    EXPECT_EQ(gLog, (std::vector<std::string>{"sel", "unsel", "act"}));
    EXPECT_EQ(below->began, 0);
    // The claim covers the whole touch: the release is kept from the layer as well as the press.
    EXPECT_EQ(below->ended, 0);
    // Design point (300, 270), well away from the item.
    director->handleTouches(B, {{2, {300, 50}}});
    director->handleTouches(E, {{2, {300, 50}}});
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(below->ended, 1);
    EXPECT_EQ(gLog.size(), 3u);
    // A key's stand-in touch on the item is the game's tap, no press: it goes on below.
    director->handleTouches(B, {{3, {100, 220}, true}});
    director->handleTouches(E, {{3, {100, 220}, true}});
    EXPECT_EQ(below->began, 2);
    EXPECT_EQ(below->ended, 2);
    // Still just the three entries of the first tap, though this touch was on the same pixel.
    EXPECT_EQ(gLog.size(), 3u);
}

}  // namespace
