#pragma once
// The application object: the launch sequence (screen class, progress, news feed, host
// services, the advert scene) and the trips to the background and back. Exactly one exists
// per process: the native start-up hook (rollvex3_app_init, or StartUp on the desktop)
// creates it on its first call and keeps it; later calls change nothing.
//
// The news feed's server is configuration: the build's ROLLVEX_FEED_BASE_URL (scheme, host
// and port, empty by default: no feed), overridden at run time by $ROLLVEX_FEED_URL (set
// but empty also means no feed). The screen class adds the feed's path.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"

class GameApplication : public eng::Application {
  public:
    static constexpr const char* kApplicationId = "RV3_ANDROID";
    static constexpr const char* kHdFeedPath = "/AdManager/AD_ANDROID_960x640.xml";
    static constexpr const char* kSdFeedPath = "/AdManager/AD_ANDROID_480x320.xml";

    // The native start-up hook's work: one log line, then the application object, created
    // on the first call only. Never null.
    static GameApplication* StartUp();
    // The object StartUp made (nullptr before).
    static GameApplication* getInstance();

    // What a frame of W x H pixels (landscape: W the long side) selects.
    struct Screen {
        float designWidth = 480.f;
        float designHeight = 320.f;
        float contentScale = 1.f;
        const char* graphicsFolder = "Graphics/SD";
        const char* feedPath = kSdFeedPath;
    };
    static Screen ScreenFor(int frameWidth, int frameHeight);
    // The feed's base address in force: $ROLLVEX_FEED_URL when set, else the build's.
    static std::string FeedBaseURL();

    // Scripted runs fix the random source; otherwise the launch seeds it from the clock.
    void setFixedSeed(std::uint64_t seed) { fixedSeed_ = seed; }

    bool applicationDidFinishLaunching() override;
    // The frame loop stops and restarts; scenes keep their state. (The desktop host also
    // pauses the sound while its window is in the background.)
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A running feed update is told to stop; the launch never waits on the network.
    void applicationWillTerminate() override;

  private:
    // tests/app: forgets the object StartUp made.
    friend class GameApplicationTesting;
    static std::unique_ptr<GameApplication>& Owner();
    GameApplication() = default;
    std::optional<std::uint64_t> fixedSeed_;
};

// The native start-up hook the Android host calls once, before the first frame, with its
// JNI environment (unused: the bridges find theirs per call).
extern "C" __attribute__((visibility("default"))) void rollvex3_app_init(void* env);
