/*
 * Builds the one application object and runs the launch. ScreenFor turns the frame's pixel size
 * into a design size, a scale, a graphics folder and a feed path, and the launch passes these on
 * to the director, the search paths and the news manager. The cached feed is read on the calling
 * thread before an update may start on a worker, and the menu then reads the list through
 * call-backs. The first scene runs last, once the settings it may depend on are in place.
 */
#include "app/GameApplication.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/AdvertScene.h"
#include "app/HTTPDownloader.h"
#include "app/QAdManager.h"
#include "app/QLeaderBoard.h"
#include "app/QNewsManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "host/MainThread.h"
#include "menu/MenuScene.h"
#include "progress/GameState.h"

#ifndef ROLLVEX_FEED_BASE_URL
#define ROLLVEX_FEED_BASE_URL ""
#endif

namespace {

// Adds a folder of the content behind the others, once.
void addSearchPathOnce(const std::string& folder) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The lookup needs the resolved form: "Music" is compared as the resource root plus "Music/",
    // while an absolute folder gains only the closing slash.
    std::string full = folder;
    if (!full.empty() && full.front() != '/') full = files.getResourceRoot() + full;
    if (full.empty() || full.back() != '/') full += '/';
    const auto& paths = files.getSearchPaths();
    if (std::find(paths.begin(), paths.end(), full) == paths.end()) files.addSearchPath(folder);
}

// What the menu reads of the feed: the list filled at launch, and its pictures.
MenuScene::NewsSource NewsSourceFor(QNewsManager& news) {
    MenuScene::NewsSource source;
    source.hasUnseenNews = [&news] { return news.hasUnseenNews(); };
    source.itemCount = [&news] { return static_cast<int>(news.getNewsList().size()); };
    // An index outside the list yields an empty NewsItem. Capturing the manager by reference is
    // sound because its instance is never destroyed.
    source.item = [&news](int i) {
        const auto& list = news.getNewsList();
        return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[i] : NewsItem{};
    };
    source.picture = [&news](const std::string& file) { return news.GetImageFileSprite(file); };
    return source;
}

}  // namespace

std::unique_ptr<GameApplication>& GameApplication::Owner() {
    static std::unique_ptr<GameApplication> app;
    return app;
}

GameApplication* GameApplication::StartUp() {
    auto& app = Owner();
    if (!app) {
        eng::warn("main: native start-up");
        // The constructor is private, so std::make_unique could not reach it.
        app.reset(new GameApplication());
    }
    return app.get();
}

GameApplication* GameApplication::getInstance() {
    return Owner().get();
}

// 1920x1080 gives 17280 on both sides, so it is not taller and gets 568 wide at SD or HD by width,
// here HD; 1024x768 gives 12288 against 9216, hence 480 and HD; 960x640 is 480 and SD.
GameApplication::Screen GameApplication::ScreenFor(int frameWidth, int frameHeight) {
    Screen s;
    // H / W > 0.5625 in whole numbers, so that an exact 16:9 frame is not counted taller.
    const bool taller = 16LL * frameHeight > 9LL * frameWidth;
    s.designWidth = taller ? 480.f : 568.f;
    if (frameWidth >= 1024) {
        s.contentScale = 2.f;
        s.graphicsFolder = "Graphics/HD";
        s.feedPath = kHdFeedPath;
    }
    return s;
}

std::string GameApplication::FeedBaseURL() {
    std::string base = ROLLVEX_FEED_BASE_URL;
    if (const char* env = std::getenv("ROLLVEX_FEED_URL")) base = env;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // The host has made the window and its view; projection, texture format and the
    // statistics display are fixed in this engine.
    host::bindMainThread();
    const std::uint64_t seed =
        fixedSeed_ ? *fixedSeed_
                   : static_cast<std::uint64_t>(
                         std::chrono::system_clock::now().time_since_epoch().count());
    eng::Random::getInstance().seed(seed);

    GameState::getInstance().LoadSettings();

    const eng::Size frame = director->getFrameSize();
    // Rounds to the nearest pixel, since truncating 1023.9 would miss the HD threshold of 1024.
    const int frameWidth = static_cast<int>(frame.width + 0.5f);
    const int frameHeight = static_cast<int>(frame.height + 0.5f);
    QNewsManager* news = QNewsManager::getInstance();
    // Must precede LoadLocalData, which skips the entries whose AppId equals this one.
    news->setApplicationId(kApplicationId);

    const Screen screen = ScreenFor(frameWidth, frameHeight);
    director->setDesignResolutionSize(screen.designWidth, screen.designHeight);
    director->setContentScaleFactor(screen.contentScale);
    addSearchPathOnce(screen.graphicsFolder);
    const std::string base = FeedBaseURL();
    // With no base the URL stays wholly empty rather than a bare path, because Start takes an
    // empty URL to mean no feed.
    news->setFeedURL(base.empty() ? std::string() : base + screen.feedPath);

    if (!news->getFeedURL().empty()) HTTPDownloader::GlobalInit();
    // Comes before Start, which needs the cache folder, the last update time and the interval read
    // here.
    news->LoadLocalData();
    news->Start();
    MenuScene::setNewsSource(NewsSourceFor(*news));

    for (const char* folder : {"Music", "Sound", "Levels"}) addSearchPathOnce(folder);
    director->setAnimationInterval(1.0 / 60.0);
    // The review prompt is the store's business on a phone; the desktop has none.
    QAdManager::getInstance()->Init();
    QLeaderBoard::getInstance()->SignInUser();

    director->runWithScene(AdvertScene::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
}

// Raises the worker's stop flag, then waits a bounded time for it to finish; an interrupted update
// removes the pictures it brought.
void GameApplication::applicationWillTerminate() {
    QNewsManager::getInstance()->RequestStop();
}

extern "C" void rollvex3_app_init(void*) {
    GameApplication::StartUp();
}
