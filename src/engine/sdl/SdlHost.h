#pragma once
// The desktop host: a window (or, headless, an off-screen surface), a renderer, a sound
// device and the input devices, around one eng::Application.
//
//   SdlHost host(options);
//   if (!host.open()) { print host.getError(); exit 1; }
//   return host.run(app);   // launches the app, runs until the end, 0 on success
//
// open() applies the screen rules to the frame (design resolution, content scale, graphics
// search path under the assets folder), installs the SDL_image decoder and the SDL_mixer
// sound engine (silent when there is no device; headless, no device is opened at all and
// the engine's silent stand-in stays), and seeds eng::Random when a seed was given.
//
// run() calls applicationDidFinishLaunching(), then runs the frame loop. The host keeps its
// own fixed-tick clock (FrameClock) and calls Director::tick(1) for every tick due, at most
// Director::getMaxTicksPerFrame() per displayed frame, so it can hand each input to the
// director stamped with the tick it happened in. While the director is not animating (the
// app went to the background) no ticks run and nothing is drawn. Headless, every frame is
// exactly one tick and only the last frame is drawn. The run ends when the window is closed,
// the input script quits, the director is asked to end, or --frames ticks have run.
// A headless run always ends: without --frames it also ends once the input script's events
// are used up (after the tick the last one falls in) and the application reports no
// attempt under way, or the one that was has ended (Application::isAttemptUnderWay), and
// on SIGINT or SIGTERM. The last frame is then drawn once more, written to --screenshot,
// and kept (getLastFrame) when headless or when a screenshot was asked for: a windowed run
// reads nothing back otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/sdl/FrameClock.h"
#include "engine/sdl/FrameStats.h"
#include "engine/sdl/HostOptions.h"
#include "engine/sdl/InputMapper.h"
#include "engine/sdl/InputScript.h"
#include "engine/sdl/InputTimeline.h"
#include "engine/sdl/WindowMemory.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class Application;
class SdlRenderBackend;

class SdlHost {
  public:
    static constexpr const char* kWindowTitle = "Rollvex 3";

    // Tells a player who started the game from a desktop icon, with no terminal to read,
    // why it will not start: a message box when a display is there, nothing otherwise.
    static void showStartupProblem(const std::string& text);

    explicit SdlHost(HostOptions options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // False with getError() set when the display, the renderer or the input script fails.
    bool open();
    // Exit status: 0, or 1 with getError() set (launch refused, screenshot not written).
    int run(Application& app);
    // Ends the run before the next tick (as closing the window does).
    void requestQuit() { quit_ = true; }

    const std::string& getError() const { return error_; }
    const HostOptions& getOptions() const { return options_; }
    bool isHeadless() const { return options_.headless; }
    bool hasVsync() const { return vsync_; }
    // The last frame drawn by run(), at the frame size (empty before, and after a windowed
    // run without a screenshot).
    const Image& getLastFrame() const { return lastFrame_; }
    // SDL draw calls of that frame.
    int getLastGeometryCalls() const { return lastGeometryCalls_; }
    long long getTicksRun() const { return ticks_; }
    // Frame and tick times and draw calls, gathered with --stats (HostOptions::stats).
    const FrameStats& getStats() const { return stats_; }
    SdlRenderBackend* getBackend() const;
    // The window (nullptr headless).
    SDL_Window* getWindow() const;
    // The window has lost the player (unfocused or minimised) and the app was sent away.
    bool isInBackground() const { return background_; }
    int getFrameWidth() const { return frameWidth_; }
    int getFrameHeight() const { return frameHeight_; }

  private:
    bool openHeadless();
    bool openWindow();
    bool createWindowAndRenderer();
    double hostNow() const;
    void runHeadless();
    // Every event of the input script has been fed (true without a script).
    bool scriptUsedUp() const;
    void runWindowed();
    // Feeds the script and the queued input due before the tick's end, then ticks. False
    // (nothing ticked) when the run ends first.
    bool runTick();
    void handleEvent(const SDL_Event& event, double directorTime);
    void handleWindowEvent(std::uint8_t event, double directorTime);
    void handleMouseEvent(const SDL_Event& event, double directorTime);
    // A gamepad plugged in (`which` a device index) or out (an instance id).
    void handlePadDevice(bool added, int which, double directorTime);
    void updateFrameSize();
    void setBackground(bool background, double directorTime);
    // A focus-lost event of the window waits in SDL's queue.
    bool focusLossPending() const;
    void toggleFullscreen();
    // The remembered window (WindowMemory.h): the windowed size and place as they change,
    // and the file written when the run ends.
    // The display holding a grip's worth of the placement, or -1 when none does.
    static int displayHolding(const WindowPlacement& placement);
    void noteWindowed();
    void rememberWindow();
    void drawFrame();
    // Presents the drawn frame; with --stats, records the present's time and the frame's
    // draw calls.
    void presentFrame();
    bool writeScreenshot();
    void close();

    struct StopSignals;

    HostOptions options_;
    std::string error_;
    std::unique_ptr<StopSignals> stopSignals_;  // headless, from open() to close()
    Application* app_ = nullptr;

    // The window or surface, the renderer, the backend and the pads.
    struct SdlLibrary;
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;  // while SDL is started
    bool vsync_ = false;
    double refreshInterval_ = 1.0 / 60.0;  // of the window's display
    int quickFrames_ = 0;
    bool background_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool quit_ = false;
    int frameWidth_ = 0;
    WindowPlacement windowed_;
    int frameHeight_ = 0;

    Renderer commands_;
    InputTimeline timeline_;
    InputMapper mapper_{timeline_};
    FrameClock clock_;
    std::vector<ScriptEvent> script_;
    std::size_t scriptNext_ = 0;
    // The app's ended attempts when the script was found used up; -1 before.
    long long attemptsEndedAtUseUp_ = -1;
    double scriptBase_ = 0.0;
    long long ticks_ = 0;
    long long frames_ = 0;
    std::uint64_t counterStart_ = 0;
    double hostStart_ = 0.0;

    Image lastFrame_;
    int lastGeometryCalls_ = 0;
    // The picture decoded ahead whose upload is under way, a band a frame.
    RefPtr<Texture2D> uploading_;
    FrameStats stats_;
};

}  // namespace eng
