// The news screen, the credits scroll, and the scores and privacy dialogs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace menu_test {
namespace {

using eng::Vec2;

// Simulated taps drive the news screen, the credits and the scores and privacy dialogs, and the
// checks read the scene's getters and the calls recorded by the host. A test hands a made-up news
// list to feed(), reaches the screen through toNews() and then taps or lets time run. The source's
// callbacks read items_ whenever the scene calls them, so feed() has to come before the screen
// opens, and they must not be called once the fixture is gone. The credits tests reuse the fixture
// and add a text file of their own.
class MenuNewsTest : public MenuTest {
  protected:
    // A feed of these items; each picture is a sprite named after its file.
    void feed(std::vector<NewsItem> items, bool unseen = false) {
        items_ = std::move(items);
        MenuScene::NewsSource source;
        source.hasUnseenNews = [unseen] { return unseen; };
        source.itemCount = [this] { return static_cast<int>(items_.size()); };
        // The range check of at() turns a wrong paging index into an exception instead of a silent
        // read past the list.
        source.item = [this](int i) { return items_.at(static_cast<std::size_t>(i)); };
        source.picture = [](const std::string& file) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("Store_Ball1.png");
            // The same store picture stands in for each file, so the name is what tells two news
            // pictures apart in picture().
            s->setName(file);
            return s;
        };
        MenuScene::setNewsSource(source);
    }
    // The screen is built 0.65 s after the tap, and the extra 0.5 s lets the picture finish
    // popping in. The tap is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    MenuScene* toNews() {
        MenuScene* m = toMainMenu();
        EXPECT_TRUE(tap("News"));
        run(0.65f + 0.5f);
        return m;
    }
    static std::string picture(MenuScene* m) {
        return m->getNewsPicture() ? m->getNewsPicture()->getName() : "";
    }
    // A missing download menu and a hidden one both count as not shown.
    bool downloadShown(MenuScene* m) const {
        return m->getNewsDownloadMenu() && m->getNewsDownloadMenu()->isVisible();
    }
    // The menu node carries the position, while the size comes from its first child, the item. The
    // menu must therefore hold at least one child.
    static float holderWidth(eng::Menu* menu) {
        return menu->getChildren().front()->getContentSize().width;
    }
    static float holderHeight(eng::Menu* menu) {
        return menu->getChildren().front()->getContentSize().height;
    }
    // Goes from the button's item to its normal image and returns the first label there, or
    // nullptr if the button or the label is missing. The item must be a MenuItemSprite, since the
    // cast is not checked.
    eng::Label* labelOn(const std::string& text) const {
        eng::Menu* b = button(text);
        if (!b) return nullptr;
        auto* item = dynamic_cast<eng::MenuItemSprite*>(b->getChildren().front());
        for (eng::Node* n : item->getNormalImage()->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n)) return l;
        return nullptr;
    }

    std::vector<NewsItem> items_;
};

TEST_F(MenuNewsTest, TheNewsScreenPlacesItsButtonsAndOpensOnTheFirstItem) {
    for (float w : {480.f, 568.f}) {
        SCOPED_TRACE(w);
        setWidth(w);
        feed({{"http://a.example/", "a.png"}, {"", "b.png"}});
        MenuScene* m = toNews();
        EXPECT_EQ(m->getNewsIndex(), 0);
        EXPECT_EQ(picture(m), "a.png");
        // Order -1 draws the picture behind siblings of order 0, so it cannot cover them.
        EXPECT_EQ(m->getNewsPicture()->getLocalZOrder(), -1);
        EXPECT_EQ(m->getNewsPicture()->getPosition(), Vec2(w / 2, 160));
        EXPECT_FLOAT_EQ(m->getNewsPicture()->getScale(), 1.f);
        eng::Menu* next = button(">");
        eng::Menu* prev = button("<");
        eng::Menu* back = button("Back");
        eng::Menu* download = button("Download");
        ASSERT_TRUE(next && prev && back && download);
        // Half a width in from the edge means the arrow touches it: an arrow 60 wide on a 480
        // window is centred at x 450 and ends at 480.
        EXPECT_EQ(next->getPosition(), Vec2(w - holderWidth(next) / 2, 160));
        EXPECT_EQ(prev->getPosition(), Vec2(holderWidth(prev) / 2, 160));
        // Back reaches 2 units past the right edge and Download 30 past the left one. Both have
        // their lower edge 20 above the bottom.
        EXPECT_EQ(back->getPosition(),
                  Vec2(w - holderWidth(back) / 2 + 2, holderHeight(back) / 2 + 20));
        EXPECT_EQ(download->getPosition(),
                  Vec2(holderWidth(download) / 2 - 30, holderHeight(download) / 2 + 20));
        EXPECT_TRUE(downloadShown(m));
        EXPECT_EQ(labelOn(">")->getScale(), 1.f);
        EXPECT_EQ(labelOn("Download")->getScale(), 0.45f);
    }
}

TEST_F(MenuNewsTest, PagingWrapsAndDownloadFollowsTheLink) {
    feed({{"http://a.example/", "a.png"}, {"", "b.png"}, {"https://c.example/", "c.png"}});
    MenuScene* m = toNews();
    // The rows build on each other, starting from index 0. With three items "<" goes from 0 to 2
    // and the next ">" from 2 to 0, and the middle item has no link, so Download is hidden there.
    const struct {
        const char* button;
        int index;
        const char* shows;
        bool download;
    } steps[] = {
        {"<", 2, "c.png", true}, {">", 0, "a.png", true}, {">", 1, "b.png", false},
        {">", 2, "c.png", true}, {">", 0, "a.png", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " to " + s.shows);
        const std::size_t before = clicks();
        ASSERT_TRUE(tap(s.button));
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_EQ(m->getNewsIndex(), s.index);
        EXPECT_EQ(picture(m), s.shows);
        // Read before any time runs, so the scale still has its starting value. After 0.3 s the
        // same picture has to be at full size.
        EXPECT_FLOAT_EQ(m->getNewsPicture()->getScale(), 0.f) << "pops in again";
        EXPECT_EQ(downloadShown(m), s.download);
        run(0.3f);
        EXPECT_FLOAT_EQ(m->getNewsPicture()->getScale(), 1.f);
    }
    // The one picture on show at a time.
    int pictures = 0;
    // Only direct children that are sprites count, so a picture left behind by an earlier page
    // would make this 2 or more.
    for (eng::Node* n : m->getMenuLayer()->getChildren())
        pictures += dynamic_cast<eng::Sprite*>(n) != nullptr;
    EXPECT_EQ(pictures, 1);
}

TEST_F(MenuNewsTest, OneItemRedisplaysItselfEitherWay) {
    feed({{"http://a.example/", "a.png"}});
    MenuScene* m = toNews();
    for (const char* b : {">", "<"}) {
        // The pop-in has to be over before the tap. Otherwise a scale of 0 afterwards would not
        // show that it started again.
        run(0.3f);
        ASSERT_FLOAT_EQ(m->getNewsPicture()->getScale(), 1.f);
        ASSERT_TRUE(tap(b));
        EXPECT_EQ(m->getNewsIndex(), 0);
        EXPECT_EQ(picture(m), "a.png");
        EXPECT_FLOAT_EQ(m->getNewsPicture()->getScale(), 0.f) << "the picture pops in again";
    }
}

TEST_F(MenuNewsTest, DownloadOpensOnlyWebLinks) {
    const struct {
        std::string link;
        bool opened;
    } cases[] = {
        {"http://a.example/app", true},   {"https://b.example/app?x=1", true},
        {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
        {"market://details?id=x", false},
    };
    // Each link gets a fresh record of calls, a new feed and a new menu. A refused link still has
    // its Download button, and the tap simply leads to no openURL call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        host_.clearCalls();
        feed({{c.link, "a.png"}});
        toNews();
        ASSERT_TRUE(tap("Download"));
        ASSERT_EQ(hostCalls("openURL"), c.opened ? 1u : 0u);
        if (c.opened) {
            for (const auto& call : host_.calls())
                if (call.method == "openURL") {
                    EXPECT_EQ(call.args.at(0), c.link);
                }
        }
    }
}

TEST_F(MenuNewsTest, BackSlidesOutAndPagingStillWorksOnTheWay) {
    feed({{"http://a.example/", "a.png"}, {"", "b.png"}});
    MenuScene* m = toNews();
    eng::Menu* next = button(">");
    // The resting place is noted before Back is tapped, because the arrow moves away from it
    // afterwards.
    const Vec2 nextAt = next->getPosition();
    ASSERT_TRUE(tap("Back"));
    EXPECT_EQ(m->getPendingTransition(), MenuCodes::kNewsToMain);
    run(0.1f);
    touch(nextAt + Vec2(-holderWidth(next) / 4, 0));  // still partly on screen
    EXPECT_EQ(picture(m), "b.png");
    // Together with the 0.1 s above this makes 0.7 s, just past the 0.65 s after which the main
    // menu replaces the screen. The getter must then give nullptr, not the old picture.
    run(0.6f);
    EXPECT_TRUE(showing("Play"));
    EXPECT_EQ(m->getNewsPicture(), nullptr);
}

TEST_F(MenuNewsTest, NoNewsGivesTheInformationBox) {
    feed({});
    MenuScene* m = toMainMenu();
    ASSERT_TRUE(tap("News"));
    EXPECT_EQ(dialogTitles(), std::vector<std::string>{"News!"});
    // No alert is left pending, so an answer to this box has nothing to act on. One second is
    // longer than the 0.65 s delay and shows that no screen change was started either.
    EXPECT_EQ(m->getPendingAlert(), MenuCodes::kAlertNone);
    run(1.f);
    EXPECT_TRUE(showing("Play"));
}

TEST_F(MenuNewsTest, UnseenNewsOpensTheNewsScreenAfterTheIntro) {
    feed({{"http://a.example/", "a.png"}, {"", "b.png"}}, true);
    MenuScene* m = start();
    touch(Vec2(10, 10));
    // The tap skips the intro, the news screen follows once the logos have moved, and 0.3 s more
    // covers the pop-in.
    run(1.05f + 0.3f);
    EXPECT_EQ(picture(m), "a.png");
    EXPECT_TRUE(showing("Back"));
    EXPECT_FALSE(showing("Play"));
}

TEST_F(MenuNewsTest, FuturisticArrowsReadVTurnedToPointLeftAndRight) {
    // The theme has to be set before the menu is made, since the arrows are built for it.
    state().themeName = "Futuristic";
    feed({{"http://a.example/", "a.png"}});
    toNews();
    // Both arrows carry the same text here, so a search by label could not tell them apart. The
    // test walks all holders and collects each "V".
    std::vector<eng::Label*> arrows;
    for (eng::Node* child : menu()->getMenuLayer()->getChildren()) {
        auto* holder = dynamic_cast<eng::Menu*>(child);
        if (!holder) continue;
        auto* item = dynamic_cast<eng::MenuItemSprite*>(holder->getChildren().front());
        for (eng::Node* n : item->getNormalImage()->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getString() == "V")
                arrows.push_back(l);
    }
    ASSERT_EQ(arrows.size(), 2u);
    std::vector<float> turns = {arrows[0]->getRotation(), arrows[1]->getRotation()};
    // Sorting makes the check independent of which arrow was added first.
    std::sort(turns.begin(), turns.end());
    EXPECT_EQ(turns, (std::vector<float>{-90.f, 90.f}));
}

// --- credits ------------------------------------------------------------------------------

class CreditsTest : public MenuNewsTest {
  protected:
    // Credits.txt from a folder searched first.
    void credits(const std::string& text) {
        const fs::path folder = dir_ / "texts";
        fs::create_directories(folder);
        // Binary mode writes the carriage returns as given, on platforms that translate line ends
        // too.
        std::ofstream(folder / "Credits.txt", std::ios::binary) << text;
        std::vector<std::string> paths = {folder.string()};
        // The old search paths follow the new folder, so this Credits.txt wins while other files
        // are still found.
        for (const auto& p : eng::FileUtils::getInstance().getSearchPaths()) paths.push_back(p);
        eng::FileUtils::getInstance().setSearchPaths(paths);
    }
};

TEST_F(CreditsTest, ScrollAMinuteThroughTheBandThenTheMainMenu) {
    // Four line feeds give five pieces. The last one, after the final line feed, is empty and so
    // becomes a line of one space.
    credits("Rollvex 3\r\nMade by us\r\n\r\nThanks\r\n");
    MenuScene* m = toMainMenu();
    ASSERT_TRUE(tap("Credits"));
    run(0.65f + 0.02f);
    ASSERT_NE(m->getCreditsClipper(), nullptr);
    EXPECT_EQ(m->getIntroState(), 3);
    EXPECT_EQ(m->getCreditsClipper()->getClippingRegion(), eng::Rect(0, 0, 480, 220));
    EXPECT_EQ(m->getCreditsClipper()->getParent(), m);
    eng::Node* container = m->getCreditsClipper()->getChildren().front();
    std::vector<std::string> lines;
    float height = 0.f, top = 0.f;
    for (eng::Node* n : container->getChildren()) {
        auto* label = dynamic_cast<eng::Label*>(n);
        ASSERT_NE(label, nullptr);
        lines.push_back(label->getString());
        EXPECT_FLOAT_EQ(label->getPositionY(), top);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 1.f));
        EXPECT_EQ(label->getScale(), 0.5f);
        // Labels hang from their top edge and are drawn at half size, so a label 40 high moves the
        // next one down by 20.
        top -= label->getContentSize().height * 0.5f;
        height += label->getContentSize().height * 0.5f;
    }
    // Split at every line feed; a carriage return before it is not part of the line, and
    // an empty line keeps its place as one space.
    EXPECT_EQ(lines, (std::vector<std::string>{"Rollvex 3", "Made by us", " ", "Thanks", " "}));
    EXPECT_GT(height, 0.f);
    const float start = container->getPositionY();
    run(30.f);
    // The whole way is the band's 220 plus the text height, covered in 60 s. A text 80 high has
    // moved 150 after half the time. The tolerance allows for a start read slightly after the
    // scroll began.
    EXPECT_NEAR(container->getPositionY() - start, (220 + height) / 2, 1.5f);
    run(30.f);
    EXPECT_EQ(m->getCreditsClipper(), nullptr);
    EXPECT_EQ(m->getIntroState(), 2);
    EXPECT_TRUE(showing("Play"));
}

TEST_F(CreditsTest, ATapEndsTheCreditsWithAClick) {
    credits("Line\n");
    MenuScene* m = toMainMenu();
    ASSERT_TRUE(tap("Credits"));
    run(3.f);
    ASSERT_NE(m->getCreditsClipper(), nullptr);
    const std::size_t before = clicks();
    touch(Vec2(240, 100));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(m->getCreditsClipper(), nullptr);
    EXPECT_EQ(m->getIntroState(), 2);
    run(0.3f);
    EXPECT_TRUE(showing("Play"));
}

// --- scores and privacy -----------------------------------------------------------------------

TEST_F(MenuNewsTest, ScoresAndPrivacyAskThenReachTheHost) {
    const struct {
        const char* button;
        std::int32_t answer;
        const char* title;
        const char* call;  // nullptr: none
    } cases[] = {
        {"Scores", 2, "GameCenter!", "ShowLeaderboard"},
        {"Scores", 8, "GameCenter!", "ShowAchievements"},
        {"Privacy", 2, "More Games!", "ShowPrivacyPolicy"},
        {"Privacy", 8, "More Games!", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.answer));
        host_.clearCalls();
        toMainMenu();
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(dialogTitles(), std::vector<std::string>{c.title});
        answer(c.answer);
        // All three names are checked in every row, so a call to the wrong one fails as well as a
        // missing one. A row without a call expects 0 for each.
        for (const char* m : {"ShowLeaderboard", "ShowAchievements", "ShowPrivacyPolicy"})
            EXPECT_EQ(hostCalls(m), c.call && std::string(c.call) == m ? 1u : 0u) << m;
        if (c.call && std::string(c.call) == "ShowLeaderboard") {
            for (const auto& call : host_.calls())
                if (call.method == "ShowLeaderboard") {
                    EXPECT_EQ(call.args.at(0), "");
                }
        }
    }
}

}  // namespace
}  // namespace menu_test
