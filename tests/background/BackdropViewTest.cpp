// rollvex3 --backdrop WORLD:VARIANT: reading the option, and the view scrolling the
// backdrop as the game scene does behind a ball running right.

#include "BackdropTestSupport.h"
#include "background/BackdropView.h"

namespace bgtest {
namespace {

// Covers the option from its text to the moving picture. ParseBackdropChoice reads a single
// WORLD:VARIANT text, TakeBackdropOption finds the option in an argument list and cuts it out, and
// BackdropViewLayer scrolls its BackgroundNode by itself once it is in the running scene. The
// option tests are plain tables without a fixture; the view test uses BackdropTest for its scene
// and ticks.
TEST(BackdropOption, ReadsWorldAndVariantAndSaysWhatIsWrongOtherwise) {
    struct Case {
        const char* text;
        bool ok;
        int world, variant;
    };
    const Case cases[] = {
        {"Cartoon:1", true, 0, 1}, {"futuristic:2", true, 1, 2},
        {"DOODLE:2", true, 2, 2},  {"3:1", true, 3, 1},
        {"Retro", false, 0, 0},    {"Retro:3", false, 0, 0},
        {"Retro:", false, 0, 0},   {":1", false, 0, 0},
        {"4:1", false, 0, 0},      {"Cartoon:1:2", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        BackdropChoice choice;
        std::string error;
        EXPECT_EQ(ParseBackdropChoice(c.text, choice, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_TRUE(choice.requested);
            EXPECT_EQ(choice.world, c.world) << c.text;
            EXPECT_EQ(choice.variant, c.variant) << c.text;
        } else {
            EXPECT_FALSE(choice.requested);
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            EXPECT_NE(error.find("Cartoon, Futuristic, Doodle, Retro"), std::string::npos);
        }
    }
}

TEST(BackdropOption, IsTakenOutOfTheArgumentsAndLeavesTheHostsOptions) {
    using Args = std::vector<std::string>;
    struct Case {
        Args args, rest;
        bool ok, requested;
    };
    // The last two rows differ in what a failure leaves behind: an option without a value stays in
    // the list, while one whose value cannot be read is removed together with that value.
    const Case cases[] = {
        {{"--headless", "--backdrop", "Doodle:2", "--frames", "9"},
         {"--headless", "--frames", "9"},
         true,
         true},
        {{"--backdrop=Retro:1", "--seed", "3"}, {"--seed", "3"}, true, true},
        {{"--frames", "9"}, {"--frames", "9"}, true, false},
        {{"--headless", "--backdrop"}, {"--headless", "--backdrop"}, false, false},
        {{"--backdrop", "Mars:1"}, {}, false, false},
    };
    for (const Case& c : cases) {
        Args args = c.args;
        BackdropChoice choice;
        std::string error;
        EXPECT_EQ(TakeBackdropOption(args, choice, error), c.ok);
        EXPECT_EQ(choice.requested, c.requested);
        EXPECT_EQ(args, c.rest);
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
}

class BackdropViewTest : public BackdropTest {};

TEST_F(BackdropViewTest, ScrollsThePictureLeftEveryTick) {
    BackdropViewLayer* view = BackdropViewLayer::create(Cartoon, 2);
    ASSERT_NE(view, nullptr);
    scene_->addChild(view);
    BackgroundNode* bg = view->getBackground();
    EXPECT_EQ(bg->getCurrentWorld(), Cartoon);
    EXPECT_EQ(bg->GetBackgroundNo(), 2);
    const ParallaxRow& near = *bg->getRows().back();
    const float x0 = near.getItems().front()->getPositionX();
    tick(30);
    // 5 x (240 points a second x dt) x dt a tick, at the nearest row's speed 1.
    const float expected = -5.f * 240.f / 60.f / 60.f * 30.f;
    // The speed is 240 / 60 = 4, times 5 / 60, or 1/3 point a tick, which makes 10 points in 30
    // ticks. That is well under the 128-point tile spacing, so the front tile is still the one x0
    // was read from.
    EXPECT_NEAR(near.getItems().front()->getPositionX() - x0, expected, 1e-3);
}

}  // namespace
}  // namespace bgtest
