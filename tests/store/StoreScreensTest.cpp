// The store: its categories screen, paging items, buying with stars after a confirmation,
// selecting what is owned, free stars, and a purchase that survives a crash whole or not
// at all.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <random>
#include <thread>

#include "StoreTestSupport.h"
#include "engine/EventDispatcher.h"
#include "progress/QPayment.h"

namespace store_test {
namespace {

using eng::Vec2;
// Plays a visitor to the store: a test sets up the store file or the stars, opens a screen, taps,
// and answers the dialog that the test host has recorded. Question and answer are separate steps,
// so a test can page, leave or change the balance in between and see what is checked again when
// the answer comes. Results are read from the screen, from the game state and QPayment, and from
// the saved settings, which have to agree. The settings outlive a scene, so the crash tests
// restart them to see what really reached the file.
constexpr std::int32_t kYes = host::kAlertPositive;
constexpr std::int32_t kNo = host::kAlertNegative;

eng::UserDefault& settings() {
    return eng::UserDefault::getInstance();
}

TEST_F(StoreTest, CategoriesStackOnTheRightWithFreeStarsOnTheLeft) {
    for (float W : {480.f, 568.f}) {
        SCOPED_TRACE(W);
        setWidth(W);
        MenuScene* m = toCategories();
        run(0.2f);  // the first category enters last
        // The shipped store: three categories; "Stars" is never listed.
        EXPECT_FALSE(showing("Stars"));
        float c = 20;
        int k = 0;
        for (const char* name : {"Themes", "Balls", "Tokens"}) {
            SCOPED_TRACE(name);
            eng::Menu* b = button(name);
            ASSERT_NE(b, nullptr);
            const eng::Size sz = b->getChildren().front()->getContentSize();
            // The right edge of a centred label passes the screen's by 10 more points for each
            // button. For a width of 100 on the 480 screen the first is centred at 480 + 50 + 10 -
            // 100 = 440, so it ends at 490.
            EXPECT_NEAR(b->getPositionX(), W + sz.width / 2 + 10 * (k + 1) - sz.width, 1e-3);
            EXPECT_NEAR(b->getPositionY(), sz.height / 2 + c, 1e-3);
            // The layout cuts the offset to whole points at each step, and the expected positions
            // must do the same to match within 1e-3. A height of 45 centres the first button at
            // 42.5, then c becomes 72, not 72.5.
            c = static_cast<float>(static_cast<int>(sz.height / 2 + 30 + c));
            ++k;
        }
        eng::Menu* back = button("Back");
        ASSERT_NE(back, nullptr);
        const eng::Size bs = back->getChildren().front()->getContentSize();
        EXPECT_NEAR(back->getPositionX(), W + 2 - bs.width / 2, 1e-3);
        EXPECT_NEAR(back->getPositionY(), bs.height / 2 + c, 1e-3);
        eng::Menu* free = button("Free");
        ASSERT_NE(free, nullptr);
        const eng::Size fs = free->getChildren().front()->getContentSize();
        EXPECT_NEAR(free->getPositionX(), -20 + fs.width / 2, 1e-3);
        EXPECT_EQ(m->getMenuLayer()->getChildrenCount(), 5u);
    }
}

// What a store file that is missing, broken or odd shows, and that nothing in it can be
// bought or selected unless it makes sense.
TEST_F(StoreTest, AMalformedStoreFileShowsWhatItSoundlyCan) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::vector<const char*> listed;  // besides "Free" and "Back"
    };
    const std::string oneBall = item("Ball2", "PurchaseAndSelect", "10");
    const std::vector<Case> cases = {
        {"no store file", std::nullopt, {}},
        {"an empty file", "", {}},
        {"not well-formed", "<Store><Category Id=\"A\" Name=\"A\"><Item", {}},
        {"no categories", "<Store/>", {}},
        {"an empty category and Stars",
         "<Store><Category Id=\"E\" Name=\"Empty\"/><Category Id=\"Stars\" Name=\"Stars\">" +
             oneBall + "</Category><Category Id=\"B\" Name=\"Balls\">" + oneBall +
             "</Category></Store>",
         {"Balls"}},
        {"a category without a name",
         "<Store><Category Id=\"B\">" + oneBall + "</Category></Store>",
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useStore(c.file);
        MenuScene* m = toCategories();
        EXPECT_TRUE(showing("Free"));
        EXPECT_TRUE(showing("Back"));
        for (const char* name : c.listed) EXPECT_TRUE(showing(name)) << name;
        // The count catches a button that should not be there and that no name check would look
        // for.
        EXPECT_EQ(m->getMenuLayer()->getChildrenCount(), 2 + c.listed.size());
        EXPECT_FALSE(showing("Empty"));
        EXPECT_FALSE(showing("Stars"));
    }
}

TEST_F(StoreTest, AnItemThatMakesNoSenseCannotBeBoughtOrSelected) {
    struct Case {
        std::string item;
        const char* button;  // "" hidden
    };
    // A button needs a known item, a type that suits it and, for a purchase, a price that reads in
    // full as a positive number within an int. Spaces around " 10 " are accepted, but "12abc" is
    // refused rather than read as 12, and 99999999999 is beyond 2147483647. Tokens can be bought
    // but not selected, and a theme marked "Purchase" alone is refused. A price of 0 does no harm
    // to "Ball3", which is selected without being bought.
    const std::vector<Case> cases = {
        {item("Ball2", "PurchaseAndSelect", "10"), "Buy"},
        {item("3Token", "Purchase", " 10 "), "Buy"},
        {item("5Token", "Purchase", "10"), ""},
        {item("Gold", "Purchase", "10"), ""},
        {"<Item Id=\"1Token\" Type=\"Purchase\" Image=\"Store_1Token.png\"/>", ""},
        {item("1Token", "Purchase", "0"), ""},
        {item("1Token", "Purchase", "-5"), ""},
        {item("1Token", "Purchase", "ten"), ""},
        {item("1Token", "Purchase", "12abc"), ""},
        {item("1Token", "Purchase", "99999999999"), ""},
        {item("ThemeNeon", "PurchaseAndSelect", "10"), ""},
        {item("ThemeNeon", "Select", "0"), ""},
        {item("Ball0", "PurchaseAndSelect", "10"), ""},
        {item("BallX", "Select", "0"), ""},
        {item("Ball", "Select", "0"), ""},
        {item("ThemeRetro", "Purchase", "10"), ""},
        {item("1Token", "PurchaseAndSelect", "10"), ""},
        {item("Ball3", "Select", "0"), "Select"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        useStore(storeWith(c.item));
        giveStars(1000);
        toCategory("Things");
        EXPECT_EQ(selectBuy(), c.button);
        // A tap that reaches the handler anyway does nothing.
        const std::size_t dialogs = dialogTitles().size();
        const int tokens = state().tokenCount, ball = state().ballNo;
        menu()->SelectBuyTapped(nullptr);
        if (*c.button == '\0') {
            EXPECT_EQ(dialogTitles().size(), dialogs);
            EXPECT_EQ(state().tokenCount, tokens);
            EXPECT_EQ(state().ballNo, ball);
            EXPECT_EQ(available(), 1000);
        }
    }
}

TEST_F(StoreTest, AMissingPictureIsLeftOut) {
    // The item with a picture sits between two without, so the last check shows that a picture
    // already on view is hidden again.
    useStore(storeWith(item("Ball2", "PurchaseAndSelect", "10", "Store_Nothing.png") +
                       item("Ball3", "PurchaseAndSelect", "10", "Store_Ball3.png") +
                       item("Ball4", "PurchaseAndSelect", "10", "")));
    toCategory("Things");
    EXPECT_FALSE(store().getPicture()->isVisible());
    EXPECT_EQ(store().getFirstText()->getString(), "Ball2 name");
    tapNext();
    EXPECT_TRUE(store().getPicture()->isVisible());
    tapNext();
    EXPECT_FALSE(store().getPicture()->isVisible());
}

TEST_F(StoreTest, PagingShowsEachItemWithTheArrowsItHas) {
    toCategory("Balls");
    EXPECT_FALSE(store().getPreviousMenu()->isVisible());
    EXPECT_TRUE(store().getNextMenu()->isVisible());
    EXPECT_EQ(store().getFirstText()->getString(), "Beach ball");
    EXPECT_EQ(store().getSecondText()->getString(), "Free");
    EXPECT_EQ(selectBuy(), "");  // ball 1, owned and selected
    for (int n = 2; n <= 9; ++n) {
        tapNext();
        EXPECT_EQ(selectBuy(), "Buy") << n;
    }
    EXPECT_FALSE(store().getNextMenu()->isVisible());
    EXPECT_TRUE(store().getPreviousMenu()->isVisible());
    EXPECT_EQ(store().getFirstText()->getString(), "Gold ball");
    EXPECT_TRUE(store().getPicture()->isVisible());
    tapPrevious();
    EXPECT_EQ(store().getFirstText()->getString(), "Steel ball");
    EXPECT_EQ(store().getStarBalance()->getString(), "Stars : 0");
    EXPECT_EQ(store().getTokenBalance()->getString(), "Tokens : 1");
}

TEST_F(StoreTest, BuyingNeedsTheStarsAndAYes) {
    useStore(storeWith(item("Ball2", "PurchaseAndSelect", "50")));
    giveStars(49);
    toCategory("Things");
    tapSelectBuy();
    EXPECT_EQ(dialogTitles().back(), "Insufficient Star!");
    EXPECT_EQ(menu()->getPendingAlert(), MenuCodes::kAlertStoreInfo);
    answer(kYes);
    EXPECT_EQ(available(), 49);
    EXPECT_FALSE(QPayment::getInstance()->GetItemPurchased("Ball2"));

    // The balance is raised with the screen already open, so the tap itself has to look at it. A
    // balance equal to the price is enough: 50 - 50 = 0.
    giveStars(50);
    tapSelectBuy();
    EXPECT_EQ(dialogTitles().back(), "Purchase confirmation!");
    EXPECT_EQ(lastDialogMessage(),
              "Would you like to buy 'Ball2 name' in exchange for '50 stars'?");
    const auto& show = host_.calls().back();
    EXPECT_EQ(show.args.at(3), "Yes");
    EXPECT_EQ(show.args.at(2), "No");
    answer(kNo);
    EXPECT_EQ(available(), 50);
    EXPECT_EQ(selectBuy(), "Buy");

    tapSelectBuy();
    answer(kYes);
    EXPECT_EQ(available(), 0);
    // Spending is kept as a growing tally, not as a lowered balance: the two token packs in the
    // next test bring it to 200.
    EXPECT_EQ(saved("SpentStars"), "50");
    EXPECT_EQ(saved("Ball2Purchased"), "true");
    // Bought, not selected.
    EXPECT_EQ(selectBuy(), "Select");
    EXPECT_EQ(state().ballNo, 1);
    EXPECT_EQ(store().getStarBalance()->getString(), "Stars : 0");
}

TEST_F(StoreTest, ATokenPackIsBoughtAgainEachTime) {
    giveStars(250);
    toCategory("Tokens");
    tapNext();
    ASSERT_EQ(store().getFirstText()->getString(), "3 tokens");
    for (int i = 0; i < 2; ++i) {
        tapSelectBuy();
        answer(kYes);
    }
    // Two packs of 3 on top of the starting token give 7, and 250 - 2 * 100 leaves 50. A pack is
    // not treated as owned, so the button still reads "Buy".
    EXPECT_EQ(state().tokenCount, 1 + 6);
    EXPECT_EQ(available(), 50);
    EXPECT_EQ(selectBuy(), "Buy");
    EXPECT_EQ(saved("TokenCount"), "7");
    EXPECT_EQ(saved("SpentStars"), "200");
    EXPECT_EQ(store().getTokenBalance()->getString(), "Tokens : 7");
}

// Tapping "Buy" again while its confirmation is open, or a second "Yes", buys once.
TEST_F(StoreTest, ADoubleTapBuysOnce) {
    giveStars(1000);
    toCategory("Tokens");
    tapSelectBuy();
    tapSelectBuy();
    ticks(1);
    tapSelectBuy();
    EXPECT_EQ(dialogTitles().size(), 1u);
    answer(kYes);
    host::deliverAlertAnswer(kYes);  // a stray second answer
    host::drainMainThread();
    EXPECT_EQ(state().tokenCount, 2);
    // One token costs 40, so a second purchase would have left 920.
    EXPECT_EQ(available(), 960);
    // The next tap asks again.
    tapSelectBuy();
    EXPECT_EQ(dialogTitles().size(), 2u);
    // "No" closes the question just as "Yes" does, so the stray "Yes" after it finds nothing to
    // confirm.
    answer(kNo);
    host::deliverAlertAnswer(kYes);
    host::drainMainThread();
    EXPECT_EQ(state().tokenCount, 2);
}

// The item bought is the one "Buy" was tapped on, and only while the screen is on show.
TEST_F(StoreTest, AnAnswerAfterPagingAwayBuysTheItemAskedAbout) {
    giveStars(1000);
    toCategory("Themes");
    tapNext();  // Futuristic
    tapSelectBuy();
    tapNext();  // Doodle, while the question is open
    answer(kYes);
    EXPECT_TRUE(QPayment::getInstance()->GetItemPurchased("ThemeFuturistic"));
    EXPECT_FALSE(QPayment::getInstance()->GetItemPurchased("ThemeDoodle"));
    EXPECT_EQ(available(), 750);
    EXPECT_EQ(store().getFirstText()->getString(), "Doodle theme");
    EXPECT_EQ(selectBuy(), "Buy");

    // Already owned by the time the answer comes: nothing more is spent.
    eng::UserDefault::getInstance().setBoolForKey("ThemeFuturisticPurchased", false);
    // Clearing the flag by hand makes the item buyable again without giving its 250 stars back,
    // and paging to it redraws the button.
    tapPrevious();
    ASSERT_EQ(selectBuy(), "Buy");
    menu()->SelectBuyTapped(nullptr);
    // Ownership changes while the question is open, so it has to be checked again when the answer
    // comes, not just at the tap.
    eng::UserDefault::getInstance().setBoolForKey("ThemeFuturisticPurchased", true);
    answer(kYes);
    EXPECT_EQ(available(), 750);

    // The stars spent elsewhere meanwhile: the price no longer fits.
    tapNext();
    tapSelectBuy();
    giveStars(100);
    answer(kYes);
    EXPECT_FALSE(QPayment::getInstance()->GetItemPurchased("ThemeDoodle"));

    // The screen gone by the time the answer comes.
    giveStars(1000);
    tapSelectBuy();
    // The handler is called directly and no time is run before the answer, so the answer lands
    // while the screen is still on its way out.
    menu()->CategoryBackTapped(nullptr);
    answer(kYes);
    EXPECT_FALSE(QPayment::getInstance()->GetItemPurchased("ThemeDoodle"));
    run(1.f);
    EXPECT_TRUE(showing("Themes"));

    // Nor on a later visit, when the question outlived the screen it was asked on.
    ASSERT_TRUE(tap("Themes"));
    run(0.65f + 0.6f);
    tapNext();
    tapNext();
    ASSERT_EQ(store().getFirstText()->getString(), "Doodle theme");
    const int before = available();
    tapSelectBuy();
    // Makes sure that a purchase question is really open. Had the tap brought up the star shortage
    // dialog instead, the checks below would pass without proving anything.
    ASSERT_EQ(menu()->getPendingAlert(), MenuCodes::kAlertBuy);
    menu()->CategoryBackTapped(nullptr);
    run(1.f);
    ASSERT_TRUE(tap("Themes"));
    run(0.65f + 0.6f);
    // An item screen is on show again, so asking whether one is live is not enough to reject the
    // answer: the question must belong to the visit it was asked on.
    ASSERT_TRUE(store().isItemScreenLive());
    answer(kYes);
    EXPECT_FALSE(QPayment::getInstance()->GetItemPurchased("ThemeDoodle"));
    EXPECT_EQ(available(), before);
}

TEST_F(StoreTest, ABoughtThemeIsSelectedAndTheMenuComesBackInIt) {
    giveStars(300);
    toCategory("Themes");
    tapNext();
    tapSelectBuy();
    answer(kYes);
    ASSERT_EQ(selectBuy(), "Select");
    tapSelectBuy();
    EXPECT_EQ(state().themeName, "Futuristic");
    EXPECT_EQ(saved("CurrentThemeIndex"), "1");
    EXPECT_EQ(selectBuy(), "");
    tapPrevious();
    EXPECT_EQ(selectBuy(), "Select");  // Cartoon, owned, no longer selected
    MenuScene* old = menu();
    ASSERT_TRUE(tap("Back"));
    // The old scene is questioned before time runs. Later its pointer is compared but not
    // followed, since a new scene has replaced it by then.
    EXPECT_EQ(old->getTargetScene(), 1);
    run(1.1f);
    MenuScene* fresh = menu();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->getLabelInset(), 16.f);  // the Futuristic layout
}

TEST_F(StoreTest, SelectingABallSavesItAndBackStaysInTheStore) {
    QPayment::getInstance()->SetItemPurchased("Ball4");
    toCategory("Balls");
    tapNext();
    EXPECT_EQ(selectBuy(), "Buy");
    tapNext();
    tapNext();
    ASSERT_EQ(selectBuy(), "Select");
    tapSelectBuy();
    EXPECT_EQ(state().ballNo, 4);
    EXPECT_EQ(saved("BallNo"), "4");
    EXPECT_EQ(selectBuy(), "");
    MenuScene* m = menu();
    ASSERT_TRUE(tap("Back"));
    run(0.7f);
    // Choosing a ball keeps the same scene, where choosing a theme replaces it.
    EXPECT_EQ(menu(), m);
    EXPECT_TRUE(showing("Balls"));
}

TEST_F(StoreTest, RewardsOfStarsAreCreditedWithTheirMessage) {
    toCategories();
    reward(5);
    EXPECT_EQ(settings().getIntegerForKey("PurchasedStars"), 5);
    EXPECT_EQ(dialogTitles().back(), "Free Stars!");
    EXPECT_EQ(lastDialogMessage(), "Congratulations, you have earned 5 stars!");
    // Nothing, or less than nothing, is no reward.
    const std::size_t dialogs = dialogTitles().size();
    reward(0);
    reward(-20);
    EXPECT_EQ(settings().getIntegerForKey("PurchasedStars"), 5);
    EXPECT_EQ(dialogTitles().size(), dialogs);
    // A huge reward stops at the top.
    reward(INT_MAX);
    // Adding this reward to the 5 already held would overflow a signed int, so the sum has to be
    // capped before it is stored.
    EXPECT_EQ(settings().getIntegerForKey("PurchasedStars"), INT_MAX);
    EXPECT_EQ(available(), INT_MAX);
}

TEST_F(StoreTest, FreeStarsOfferWhatTheHostHas) {
    struct Case {
        bool video, wall;
        const char* positive;
        const char* neutral;
        const char* negative;
        int kind;
    };
    // A caption is offered for what the host has. With neither, the dialog turns into plain
    // information with a single "Ok".
    const Case cases[] = {
        {true, true, "Watch Video Ad", "OfferWall", "Cancel", MenuCodes::kAlertFreeStars},
        {true, false, "Watch Video Ad", "", "Cancel", MenuCodes::kAlertFreeStars},
        {false, true, "", "OfferWall", "Cancel", MenuCodes::kAlertFreeStars},
        {false, false, "Ok", "", "", MenuCodes::kAlertFreeStarsInfo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.video) + std::to_string(c.wall));
        host_.setRewardedVideoAvailable(c.video);
        host_.setOfferWallAvailable(c.wall);
        toCategories();
        ASSERT_TRUE(tap("Free"));
        const auto& show = host_.calls().back();
        ASSERT_EQ(show.method, "show");
        EXPECT_EQ(show.args.at(0), "Free Stars!");
        EXPECT_EQ(show.args.at(2), c.negative);
        EXPECT_EQ(show.args.at(3), c.positive);
        EXPECT_EQ(show.args.at(4), c.neutral);
        EXPECT_EQ(menu()->getPendingAlert(), c.kind);
        // Closes the dialog before the next case. Videos shown here earn nothing, as the total of
        // 25 below confirms.
        answer(kYes);
    }
    // Watching the video earns its stars.
    host_.setRewardedVideoAvailable(true);
    host_.scriptRewards({25});
    toCategories();
    ASSERT_TRUE(tap("Free"));
    answer(kYes);
    host::drainMainThread();
    EXPECT_EQ(available(), 25);
    // The answer ended the dialog: a stray second answer shows no second video.
    EXPECT_EQ(menu()->getPendingAlert(), MenuCodes::kAlertNone);
    const auto videos = [&] {
        std::size_t n = 0;
        for (const auto& call : host_.calls()) n += call.method == "ShowRewardedVideo";
        return n;
    };
    const std::size_t shown = videos();
    std::int32_t again = kYes;  // straight to the scene, as a host repeating itself would
    eng::EventDispatcher::getInstance().dispatchCustomEvent(host::kAlertViewNotification, &again);
    host::drainMainThread();
    EXPECT_EQ(videos(), shown);
    EXPECT_EQ(available(), 25);
}

// A purchase killed at any moment leaves the stars spent and the item granted together or
// not at all: the child buys "3Token" over and over until it is killed, and the save it
// leaves must hold 3 tokens for every 100 stars spent.
TEST_F(StoreTest, APurchaseKilledAtAnyMomentLeavesBothOrNeither) {
    std::mt19937 random(11);
    int killedMidway = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The file goes first and the singletons are reset after it, so that no round starts from
        // an earlier round's stars or tokens.
        menu_test::fs::remove(dir_ / "settings.txt");
        eng::UserDefaultTesting::restart();
        GameStateTesting::reset();
        // 1 << 30 is 1073741824 stars, enough for more than ten million packs at 100, so the child
        // does not run out before it is killed.
        giveStars(1 << 30);
        // Written before the fork, so a kill ahead of the first purchase still finds a whole save,
        // with 0 spent and 1 token.
        state().SaveSettings();
        toCategory("Tokens");
        tapNext();
        ASSERT_EQ(store().getFirstText()->getString(), "3 tokens");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child works on its own copy of the scene but on the same save file. Its loop has no
        // exit, so it cannot fall through into the parent's checks or the next round.
        if (child == 0) {
            for (;;) {
                host_.clearCalls();
                host_.scriptAlertAnswers({kYes});
                menu()->SelectBuyTapped(nullptr);
                host::drainMainThread();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
        ::kill(child, SIGKILL);
        // The child must be gone before the save is read, or it could still be writing; waitpid
        // also clears away the dead process.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The parent's settings in memory date from before the fork, so they are dropped and read
        // again from the file the child left.
        eng::UserDefaultTesting::restart();
        eng::UserDefault& s = eng::UserDefault::getInstance();
        const int spent = s.getIntegerForKey("SpentStars");
        const int tokens = s.getIntegerForKey("TokenCount");
        EXPECT_EQ(spent % 100, 0);
        // The starting token is taken off first: 700 spent means seven packs, so 21 tokens bought
        // and 22 held.
        EXPECT_EQ(tokens - 1, spent / 100 * 3) << "spent " << spent << ", tokens " << tokens;
        // 0 spent and 1 token would satisfy the checks above, so rounds with a real purchase are
        // counted, and the test needs at least one.
        killedMidway += spent > 0;
    }
    EXPECT_GT(killedMidway, 0) << "no purchase was ever made before the kill";
}

// A save that dies before it lands leaves neither the stars spent nor the item.
TEST_F(StoreTest, APurchaseWhoseSaveDiesLeavesNeither) {
    giveStars(300);
    state().SaveSettings();
    toCategory("Themes");
    tapNext();
    tapSelectBuy();
    // Armed after the question is open, so the save that dies is the one the purchase makes.
    eng::UserDefaultTesting::stopFlushBeforeRename();
    answer(kYes);
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(settings().getIntegerForKey("SpentStars"), 0);
    EXPECT_FALSE(settings().getBoolForKey("ThemeFuturisticPurchased"));
    // Shows that the earlier file was read back: with empty settings the two checks above would
    // pass as well.
    EXPECT_EQ(settings().getIntegerForKey("PurchasedStars"), 300);
}

}  // namespace
}  // namespace store_test
