// The launch: screen classes, the launch sequence, the advert and splash scenes and their
// hand-overs, timed in ticks of the headless director.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "AppTesting.h"
#include "app/AdvertScene.h"
#include "app/GameApplication.h"
#include "app/QNewsManager.h"
#include "app/SplashScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "host/HostBackend.h"
#include "host/MainThread.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"
#include "support/EngineSandbox.h"
#include "support/Hooks.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingHost.h"

namespace {

namespace fs = std::filesystem;
using eng::Director;

// Looks through the direct children of the running scene and gives the first whose dynamic type is
// T or derives from it, so naming a layer class tells which screen is up. Null means either no
// scene or a scene without such a layer. The pointer is borrowed from the scene and must be
// fetched again after a hand-over.
template <class T>
T* runningLayer() {
    eng::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// Gives each test fresh singletons, a recording host and a recording audio engine, so a test can
// launch the game, or run a scene on its own, and step it by ticks. Screen changes are then
// observed through runningLayer and ticksUntilGone rather than by real time.
class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv("ROLLVEX_FEED_URL");
        GameStateTesting::reset();
        QNewsManagerTesting::reset();
        GameApplicationTesting::reset();
        eng::FileUtils::getInstance().setResourceRoot(ROLLVEX_ASSETS_DIR);
        // The backend is handed over as a plain pointer to a fixture member, so TearDown has to
        // set it back to null before host_ is destroyed.
        host::setBackend(&host_);
        auto audio = std::make_unique<eng::RecordingAudioEngine>();
        audio_ = audio.get();
        eng::Audio::install(std::move(audio));
    }

    void TearDown() override {
        QNewsManagerTesting::reset();
        // The scenes go while the recording host is still theirs.
        sandbox_.resetEngine();
        GameApplicationTesting::reset();
        host::unbindMainThread();
        host::setBackend(nullptr);
        GameStateTesting::reset();
        ::unsetenv("ROLLVEX_FEED_URL");
    }

    // Runs the real launch for a given frame. The frame size is set first because layout, graphics
    // folder and feed are chosen from it, and the seed goes in before launching so that the random
    // splash variant is repeatable. EXPECT_TRUE is used since gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    GameApplication* launch(int w = 1280, int h = 720, std::uint64_t seed = 1) {
        Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        GameApplication* app = GameApplication::StartUp();
        app->setFixedSeed(seed);
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        return app;
    }

    // Sends Began and Ended for the same touch at the middle of the frame, with no tick between
    // them. The position is in frame pixels, not design units: 640, 360 for the default launch.
    static void tap() {
        const eng::Size frame = Director::getInstance()->getFrameSize();
        const std::vector<eng::ViewTouch> touch = {{1, {frame.width / 2, frame.height / 2}}};
        Director::getInstance()->handleTouches(eng::TouchPhase::Began, touch);
        Director::getInstance()->handleTouches(eng::TouchPhase::Ended, touch);
    }

    // Ticks until the running scene no longer holds a T; the ticks taken (or -1 past max).
    template <class T>
    static int ticksUntilGone(int max) {
        // The check comes before the tick, so 0 means the layer was already gone on entry. Callers
        // rely on both special results failing: ASSERT_GT(..., 0) rejects 0 and -1 alike, and -1
        // falls far outside the EXPECT_NEAR ranges.
        for (int n = 0; n <= max; ++n) {
            if (!runningLayer<T>()) return n;
            Director::getInstance()->tick(1);
        }
        return -1;
    }

    // Converts at 60 ticks a second, the rate the launch test checks on the director. Rounding
    // keeps a product that lands a hair under a whole number from losing a tick, so 4.05 s gives
    // 243.
    static int ticksOf(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

    support::EngineSandbox sandbox_;  // first: it outlives everything below
    // Initialised from sandbox_, which therefore has to stay declared above it.
    const fs::path root_{sandbox_.path()};
    host::RecordingHost host_;
    eng::RecordingAudioEngine* audio_ = nullptr;
};

TEST_F(LaunchTest, TheFrameChoosesTheLayoutTheGraphicsAndTheFeed) {
    // The cases sit on both sides of each limit. Width decides the scale: 1024 gives 2 and 1023
    // gives 1, while 1280x720 still gets 2 although it is lower than 768. The aspect ratio decides
    // the design width: 4:3 and 3:2 give 480, and 16:9 or wider gives 568, so 1023x575 (about
    // 1.779) is wide yet low resolution.
    const struct {
        int w, h;
        float designWidth, scale;
        std::string folder, feed;
    } cases[] = {
        {1024, 768, 480, 2, "Graphics/HD", "/AdManager/AD_ANDROID_960x640.xml"},
        {1023, 767, 480, 1, "Graphics/SD", "/AdManager/AD_ANDROID_480x320.xml"},
        {1280, 720, 568, 2, "Graphics/HD", "/AdManager/AD_ANDROID_960x640.xml"},  // exactly 16:9
        {1023, 575, 568, 1, "Graphics/SD", "/AdManager/AD_ANDROID_480x320.xml"},  // a hair wider
        {960, 640, 480, 1, "Graphics/SD", "/AdManager/AD_ANDROID_480x320.xml"},   // 3:2
        {2400, 1080, 568, 2, "Graphics/HD", "/AdManager/AD_ANDROID_960x640.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto s = GameApplication::ScreenFor(c.w, c.h);
        EXPECT_EQ(s.designWidth, c.designWidth);
        EXPECT_EQ(s.designHeight, 320.f);
        EXPECT_EQ(s.contentScale, c.scale);
        EXPECT_EQ(s.graphicsFolder, c.folder);
        EXPECT_EQ(s.feedPath, c.feed);
    }
}

TEST_F(LaunchTest, LaunchSetsUpTheScreenTheFeedAndTheHostAndRunsTheAdvert) {
    GameState::getInstance().tokenCount = 7;  // the record is loaded at launch
    GameState::getInstance().SaveSettings();
    // Dropping the singleton after saving means the 7 checked below can only come from the stored
    // record, not from memory.
    GameStateTesting::reset();
    ::setenv("ROLLVEX_FEED_URL", "http://127.0.0.1:1/", 1);  // nothing listens there
    // What the desktop host has already added stays once.
    eng::FileUtils::getInstance().addSearchPath("Graphics/HD");
    launch(1280, 720);
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getWinSize().width, 568.f);
    EXPECT_EQ(d->getWinSize().height, 320.f);
    EXPECT_EQ(d->getContentScaleFactor(), 2.f);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(GameState::getInstance().tokenCount, 7);

    const std::string root = eng::FileUtils::getInstance().getResourceRoot();
    // The whole list is compared, so order counts as well: the graphics folder comes first. The
    // relative path added before the launch must appear as one absolute entry with a closing
    // slash.
    EXPECT_EQ(eng::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{root + "Graphics/HD/", root + "Music/", root + "Sound/",
                                        root + "Levels/"}));

    QNewsManager* news = QNewsManager::getInstance();
    EXPECT_EQ(news->getApplicationId(), "RV3_ANDROID");
    // The base address ends in a slash and the feed path begins with one; the joined address must
    // hold just one between them.
    EXPECT_EQ(news->getFeedURL(), "http://127.0.0.1:1/AdManager/AD_ANDROID_960x640.xml");
    EXPECT_TRUE(fs::is_directory(root_ / "Ads"));
    // Waiting comes before looking for Ads.xml, as a missing file proves nothing while the request
    // is still running. The 30 seconds are only an upper limit.
    EXPECT_TRUE(QNewsManagerTesting::waitUntilIdle(30.0));  // refused at once: nothing changes
    EXPECT_FALSE(fs::exists(root_ / "Ads" / "Ads.xml"));

    std::vector<std::string> methods;
    for (const auto& call : host_.calls()) methods.push_back(call.method);
    // Compares the full list of host calls by name, so an extra call or a changed order during
    // launch fails here.
    EXPECT_EQ(methods, (std::vector<std::string>{"Init", "SignInUser"}));
    ASSERT_NE(runningLayer<AdvertScene>(), nullptr);
}

TEST_F(LaunchTest, WithoutAFeedAddressThereIsNoFeedAndTheAdvertIsTheGamesOwn) {
    launch(960, 640);
    EXPECT_EQ(QNewsManager::getInstance()->getFeedURL(), "");
    EXPECT_FALSE(QNewsManager::getInstance()->isBusy());
    AdvertScene* advert = runningLayer<AdvertScene>();
    ASSERT_NE(advert, nullptr);
    eng::Sprite* sprite = advert->getAdvertSprite();
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_NE(sprite->getTexture()->getPath().find("Graphics/SD/AdvertImage_Android.png"),
              std::string::npos);
    // The centre of the 480x320 design area that a 960x640 frame gets.
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(240, 160));
    // The cover has the higher order and spans the whole design area, so it draws over the
    // picture; the fades work by changing the cover's opacity alone.
    EXPECT_EQ(sprite->getLocalZOrder(), 1);
    EXPECT_EQ(advert->getAdvertCover()->getLocalZOrder(), 2);
    EXPECT_EQ(advert->getAdvertCover()->getContentSize(), eng::Size(480, 320));
}

TEST_F(LaunchTest, TheStartUpHookMakesOneApplicationObject) {
    GameApplication* first = GameApplication::StartUp();
    // The hook runs after an application object already exists and must leave it in place, which
    // the two pointer comparisons confirm.
    rollvex3_app_init(nullptr);
    EXPECT_EQ(GameApplication::StartUp(), first);
    EXPECT_EQ(GameApplication::getInstance(), first);
}

TEST_F(LaunchTest, TheAdvertFadesInStaysAndFadesOutThenTheSplashFollows) {
    launch();
    AdvertScene* advert = runningLayer<AdvertScene>();
    ASSERT_NE(advert, nullptr);
    eng::LayerColor* cover = advert->getAdvertCover();
    // Full opacity on the cover means the advert is still hidden, so fading in is the cover going
    // from 255 to 0.
    EXPECT_EQ(cover->getOpacity(), 255);
    Director::getInstance()->tick(ticksOf(0.5) + 1);
    EXPECT_EQ(cover->getOpacity(), 0);
    // Together with the 31 ticks before, this reaches tick 209, one short of the 3.5 s (210 ticks)
    // at which the picture has been fully shown for 3 s.
    Director::getInstance()->tick(ticksOf(3.0) - 2);
    EXPECT_EQ(cover->getOpacity(), 0);
    const int left = ticksUntilGone<AdvertScene>(ticksOf(2.0));
    // Adds up all ticks since the launch: 31 + 178 + left should be about 243, so left is near 34,
    // with two ticks of slack for frame rounding.
    EXPECT_NEAR(ticksOf(0.5) + 1 + ticksOf(3.0) - 2 + left, ticksOf(4.05), 2);
    EXPECT_NE(runningLayer<SplashScene>(), nullptr);
}

// In each case the splash is due 0.55 s, or 33 ticks, after the tap, wherever the cover stood. For
// the tap at 0.25 s that is 15 + 33 = 48 ticks, which is 0.80 s.
TEST_F(LaunchTest, ATapEndsTheAdvertOnceFromWhereverTheCoverIs) {
    const struct {
        const char* name;
        double tapAt;
        double splashAt;
    } cases[] = {
        {"while shown", 1.0, 1.55},
        {"while fading in", 0.25, 0.80},
        // Halfway through the closing fade: the fade starts again from half-dark.
        {"during the closing fade", 3.75, 4.30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own launch, so the previous director state and application object
        // are cleared first.
        Director::getInstance()->reset();
        GameApplicationTesting::reset();
        launch();
        AdvertScene* advert = runningLayer<AdvertScene>();
        ASSERT_NE(advert, nullptr);
        Director::getInstance()->tick(ticksOf(c.tapAt));
        // Taken before the tap as the level to compare with: a tap during the opening fade must
        // turn the cover back towards dark from where it is, not jump to clear first.
        const int before = advert->getAdvertCover()->getOpacity();
        tap();
        EXPECT_TRUE(advert->isLeaving());
        Director::getInstance()->tick(3);
        EXPECT_GE(advert->getAdvertCover()->getOpacity(), before) << "it fades in from there";
        // If this second tap restarted the closing fade, the splash would come about three ticks
        // later than expected.
        tap();  // ignored
        const int left = ticksUntilGone<AdvertScene>(ticksOf(5.0));
        EXPECT_NEAR(ticksOf(c.tapAt) + 3 + left, ticksOf(c.splashAt), 2);
        SplashScene* splash = runningLayer<SplashScene>();
        ASSERT_NE(splash, nullptr);
        // Nothing of the advert's own sequence is left to replace the splash again.
        Director::getInstance()->tick(ticksOf(1.5));
        // The pointer itself is compared, so a second splash of the same class would fail. The 90
        // ticks waited are fewer than the 126 of the shortest splash, so the first one must still
        // be running.
        EXPECT_EQ(runningLayer<SplashScene>(), splash);
    }
}

TEST_F(LaunchTest, EachSplashVariantHandsOverToTheMenuInItsTime) {
    const double lengths[] = {3.0, 2.1, 3.0};
    // This test skips the launch, which would otherwise set the search paths, so the scenes'
    // pictures and sounds need them set here.
    eng::FileUtils::getInstance().setSearchPaths({"Graphics/SD", "Music", "Sound"});
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Director::getInstance()->reset();
        Director::getInstance()->setDesignResolutionSize(568, 320);
        Director::getInstance()->runWithScene(SplashScene::createScene(variant));
        SplashScene* splash = runningLayer<SplashScene>();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->getVariant(), variant);
        // Holding a reference keeps the sprite readable after its scene is gone; the visibility
        // check after the hand-over depends on it.
        eng::RefPtr<eng::Sprite> sprite(splash->getSplashSprite());  // outlives the scene
        if (variant == 2) {
            // Variant 2 starts half a screen width left of the edge, at -568/2; the other two
            // start in the centre.
            EXPECT_EQ(sprite->getPosition(), eng::Vec2(-284, 160));
        } else {
            EXPECT_EQ(sprite->getPosition(), eng::Vec2(284, 160));
        }
        EXPECT_NEAR(ticksUntilGone<SplashScene>(ticksOf(5.0)), ticksOf(lengths[variant]), 2);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    }
}

TEST_F(LaunchTest, TheSplashVariantIsDrawnFromTheSeededSource) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        eng::Random::getInstance().seed(seed);
        // A second generator with the same seed predicts the variant. This holds only while the
        // variant is the first number drawn from the shared generator after seeding, so a new draw
        // ahead of it would break the comparison.
        eng::Random copy(seed);
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(SplashScene::createScene());
        ASSERT_NE(runningLayer<SplashScene>(), nullptr);
        EXPECT_EQ(runningLayer<SplashScene>()->getVariant(), copy.nextInt(0, 2));
        seen.insert(runningLayer<SplashScene>()->getVariant());
    }
    // Twelve seeds have to produce all three variants, which also shows that both ends of the 0 to
    // 2 range can be drawn.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LaunchTest, TheSplashStartsTheMenuMusicOnlyWhenMusicIsOn) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music);
        GameState::getInstance().playMusic = music;
        // A new engine for each round keeps the music started in the first from counting in the
        // second. The reference is taken after installing, since the engine is owned by
        // eng::Audio.
        eng::Audio::install(std::make_unique<eng::RecordingAudioEngine>());
        auto& audio = static_cast<eng::RecordingAudioEngine&>(eng::Audio::get());
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(SplashScene::createScene(0));
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), music);
        if (music) {
            EXPECT_EQ(audio.getBackgroundMusicFile(), "Menu.mp3");
            EXPECT_TRUE(audio.isBackgroundMusicLooping());
            EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.8f);
        }
    }
}

TEST_F(LaunchTest, FromLaunchThroughAdvertAndSplashToTheMenusNewsFromTheCache) {
    // A feed cached by an earlier launch: one advert, two news items, one of them new.
    const fs::path ads = root_ / "Ads";
    // The cached files have to be in place before launch() runs. The feed address is unset in this
    // test, so the news can come only from this folder.
    fs::create_directories(ads);
    std::ofstream(ads / "Ads.xml") << R"(<Ads UpdateInterval="24" LastUpdateTime="4102444800">
  <Ad AppId="Other" Id="1" File="ad.png" URL="http://x/ad.png" DownloadURL="http://x/1" NewsFile="n1.png"/>
  <Ad AppId="Third" Id="2" DownloadURL="" NewsFile="n2.png"/>
</Ads>)";
    for (const char* picture : {"ad.png", "n1.png"})
        fs::copy_file(std::string(ROLLVEX_ASSETS_DIR) + "/Graphics/SD/QorvaSplash.png",
                      ads / picture);
    // The fixed seed gives the same splash variant on each run.
    launch(960, 640, 5);
    EXPECT_FALSE(QNewsManager::getInstance()->isBusy()) << "not due: nothing to fetch";
    ASSERT_NE(runningLayer<AdvertScene>(), nullptr);
    tap();
    // The tap should end the advert in about 33 ticks, well within these 60; the next limit of 210
    // likewise exceeds the longest splash, 180 ticks.
    ASSERT_GT(ticksUntilGone<AdvertScene>(ticksOf(1.0)), 0);
    ASSERT_GT(ticksUntilGone<SplashScene>(ticksOf(3.5)), 0);
    MenuScene* menu = runningLayer<MenuScene>();
    ASSERT_NE(menu, nullptr);
    // The first tap: the intro gives way to the news screen, as there is unseen news.
    tap();
    // Gives the change from the intro to the news screen time to finish before its picture is
    // read.
    Director::getInstance()->tick(ticksOf(1.5));
    ASSERT_NE(menu->getNewsPicture(), nullptr);
    ASSERT_NE(menu->getNewsPicture()->getTexture(), nullptr);
    EXPECT_EQ(menu->getNewsPicture()->getTexture()->getPath(), (ads / "n1.png").string());
    EXPECT_TRUE(menu->getNewsDownloadMenu()->isVisible());
    menu->NewsNextTapped(nullptr);
    EXPECT_FALSE(menu->getNewsDownloadMenu()->isVisible()) << "the second item has no link";
    // The restart comes before the read, so the value checked is the one that was stored.
    eng::UserDefaultTesting::restart();
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("MaxNewsId"), 1);
}

TEST_F(LaunchTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    GameApplication* app = launch();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // Even a full second handed to the loop must run no tick while the game is in the background.
    EXPECT_EQ(Director::getInstance()->mainLoop(1.0), 0);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

TEST_F(LaunchTest, TheLaunchPicturesComeInBothResolutions) {
    for (const char* name : {"QorvaSplash.png", "AdvertImage_Android.png"}) {
        SCOPED_TRACE(name);
        eng::TextureCache& cache = eng::TextureCache::getInstance();
        // Both files are loaded by full path, which goes round the search paths that would pick
        // just one resolution.
        eng::Texture2D* sd =
            cache.addImage(std::string(ROLLVEX_ASSETS_DIR) + "/Graphics/SD/" + name);
        eng::Texture2D* hd =
            cache.addImage(std::string(ROLLVEX_ASSETS_DIR) + "/Graphics/HD/" + name);
        ASSERT_NE(sd, nullptr);
        ASSERT_NE(hd, nullptr);
        // The exact factor of two matches the content scales 1 and 2, so a picture covers the same
        // design area from either folder.
        EXPECT_EQ(hd->getPixelsWide(), 2 * sd->getPixelsWide());
        EXPECT_EQ(hd->getPixelsHigh(), 2 * sd->getPixelsHigh());
    }
}

}  // namespace
