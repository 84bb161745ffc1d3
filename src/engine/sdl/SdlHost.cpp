#include "engine/sdl/SdlHost.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/sdl/ScreenRules.h"
#include "engine/sdl/SdlAudioEngine.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlImageDecoder.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace eng {

void SdlHost::showStartupProblem(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kWindowTitle, text.c_str(), nullptr);
}

namespace {

constexpr int kMinWindowWidth = 240;
constexpr int kMinWindowHeight = 160;

// The window's icon, one of the menu entry's icons in the content folder. Without it the
// window keeps the system's default icon.
constexpr const char* kWindowIconFile = "Icons/rollvex3-64.png";

void setWindowIcon(SDL_Window* window, const std::string& assetsDir) {
    std::ifstream in(assetsDir + "/" + kWindowIconFile, std::ios::binary);
    if (!in) return;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    Image icon = decodePng(bytes);
    if (icon.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
}

}  // namespace

namespace {

// Set by SIGINT or SIGTERM during a headless run: the run ends as if the script quit.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int sig) {
    stopSignal = sig;
}

}  // namespace

// Catches SIGINT and SIGTERM for as long as it lives. SA_RESETHAND: a second signal, should
// a tick never return, ends the process the usual way. Installed before SDL starts, which
// then leaves them alone.
struct SdlHost::StopSignals {
    StopSignals() {
        stopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sa.sa_flags = SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt);
        sigaction(SIGTERM, &sa, &oldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
    }
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
};

SdlHost::SdlHost(HostOptions options)
    : options_(std::move(options)), clock_(Director::kTickSeconds) {}

// SDL_Init's counterpart.
struct SdlHost::SdlLibrary {
    SdlLibrary() = default;
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    ~SdlLibrary();
};

// What SDL gives the host, in the order it is made; it goes in reverse: the pads, the
// backend's textures, the renderer, then the surface or window it draws into, and SDL
// itself last.
struct SdlHost::Sdl {
    SdlLibrary library;
    SdlWindowPtr window;
    SdlSurfacePtr surface;  // the off-screen target, headless
    SdlRendererPtr renderer;
    std::unique_ptr<SdlRenderBackend> backend;
    std::unordered_map<int, SdlGameControllerPtr> pads;  // by instance id
};

SdlHost::~SdlHost() {
    close();
}

double SdlHost::hostNow() const {
    const std::uint64_t elapsed = SDL_GetPerformanceCounter() - counterStart_;
    return hostStart_ +
           static_cast<double>(elapsed) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// --- opening -------------------------------------------------------------------------------

bool SdlHost::open() {
    if (!options_.inputFile.empty()) {
        std::ifstream in(options_.inputFile, std::ios::binary);
        if (!in) {
            error_ = "cannot read input script '" + options_.inputFile + "'";
            return false;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        InputScript parsed = parseInputScript(text);
        if (!parsed.ok()) {
            error_ = options_.inputFile + ": " + parsed.error;
            return false;
        }
        script_ = std::move(parsed.events);
    }

    // Before SDL starts, which then leaves these signals to us.
    if (options_.headless) stopSignals_ = std::make_unique<StopSignals>();
    if (!(options_.headless ? openHeadless() : openWindow())) {
        close();
        return false;
    }
    counterStart_ = SDL_GetPerformanceCounter();
    hostStart_ = static_cast<double>(SDL_GetTicks64()) / 1000.0;

    // Headless, the backend may draw into the off-screen surface itself; on a window it
    // finds the window's surface when the renderer is the software one.
    sdl_->backend = std::make_unique<SdlRenderBackend>(sdl_->renderer.get(), sdl_->surface.get());
    // This one backend draws every texture of the run: the engine's copy of the pixels can
    // go once it has its own.
    sdl_->backend->setReleasesUploadedPixels(true);
    updateFrameSize();
    applyScreenRules(*Director::getInstance(), frameWidth_, frameHeight_, options_.assetsDir);
    TextureCache::getInstance().setImageDecoder(std::make_unique<SdlImageDecoder>());
    // Off-screen nothing is heard, so no sound device is opened (closing even SDL's dummy
    // one took most of a short run): the engine's silent stand-in takes the calls.
    if (!options_.headless)
        if (auto audio = SdlAudioEngine::open()) Audio::install(std::move(audio));
    if (options_.seed) Random::getInstance().seed(*options_.seed);
    return true;
}

bool SdlHost::openHeadless() {
    // Nothing here needs SDL's video subsystem: the software renderer draws into a plain
    // surface, so no display, X server or video driver is involved.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    sdl_ = std::make_unique<Sdl>();
    sdl_->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
    if (sdl_->surface) sdl_->renderer.reset(SDL_CreateSoftwareRenderer(sdl_->surface.get()));
    if (!sdl_->renderer) {
        error_ = std::string("cannot create the off-screen renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlHost::openWindow() {
    const std::string noDisplay =
        "). Run with --headless to draw off-screen, or under a virtual display: "
        "xvfb-run -s \"-screen 0 1280x800x24\" rollvex3";
    auto envSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Without a display SDL would quietly fall back to its invisible off-screen driver; a
    // window nobody can see is not what was asked for. Asking for a driver by name
    // (SDL_VIDEODRIVER) is taken at its word.
    const bool driverNamed = envSet("SDL_VIDEODRIVER");
    if (!driverNamed && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        error_ = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set" +
                 noDisplay;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("no display to open a window on (") + SDL_GetError() + noDisplay;
        return false;
    }
    sdl_ = std::make_unique<Sdl>();
    // Gamepads are a bonus: a system where they cannot be watched still plays with the
    // mouse and the keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverNamed && (driver == "offscreen" || driver == "dummy")) {
        error_ =
            "no display to open a window on (SDL found only its " + driver + " driver" + noDisplay;
        return false;
    }

    return createWindowAndRenderer();
}

bool SdlHost::createWindowAndRenderer() {
    // Used when the renderer runs on OpenGL; other renderers ignore them.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    bool fullscreen = options_.fullscreen;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    windowed_ = WindowPlacement{false, options_.width, options_.height, false, 0, 0};
    if (const auto remembered = loadWindowPlacement(options_.windowFile)) {
        windowed_ = *remembered;
        fullscreen = remembered->fullscreen;
        // Only where a display still is: a monitor unplugged since must not hide the window.
        const int display = remembered->hasPosition ? displayHolding(*remembered) : -1;
        if (display >= 0) {
            x = remembered->x;
            y = remembered->y;
        }
        // A window left on a larger display than there is now would open with its title bar
        // out of reach: it shrinks to the display's usable area and is centred on it.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) == 0 && usable.w > 0 &&
            usable.h > 0 && (windowed_.width > usable.w || windowed_.height > usable.h)) {
            windowed_.width = std::min(windowed_.width, usable.w);
            windowed_.height = std::min(windowed_.height, usable.h);
            x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(std::max(display, 0)));
        }
    }
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl_->window.reset(
        SDL_CreateWindow(kWindowTitle, x, y, windowed_.width, windowed_.height, flags));
    SDL_Window* window = sdl_->window.get();
    if (!window) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    setWindowIcon(window, options_.assetsDir);
    sdl_->renderer.reset(
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!sdl_->renderer)
        sdl_->renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!sdl_->renderer) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(sdl_->renderer.get(), &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        refreshInterval_ = 1.0 / mode.refresh_rate;
    return true;
}

void SdlHost::updateFrameSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_->renderer.get(), &w, &h) != 0 || w <= 0 || h <= 0) {
        w = options_.width;
        h = options_.height;
    }
    frameWidth_ = w;
    frameHeight_ = h;
    mapper_.setFrameSize(w, h);
}

SdlHost::SdlLibrary::~SdlLibrary() {
    SDL_Quit();
}

SdlRenderBackend* SdlHost::getBackend() const {
    return sdl_ ? sdl_->backend.get() : nullptr;
}

SDL_Window* SdlHost::getWindow() const {
    return sdl_ ? sdl_->window.get() : nullptr;
}

void SdlHost::close() {
    stopSignals_.reset();
    if (!sdl_) return;
    sdl_->pads.clear();
    // The scene goes first, while the texture hook and the sound engine still work;
    // textures the cache keeps outlive the backend and are simply forgotten by it.
    Director::getInstance()->reset();
    TextureCache::getInstance().setImageDecoder(nullptr);
    Audio::install(nullptr);
    commands_.clear();
    uploading_ = nullptr;
    sdl_.reset();
}

// --- running -------------------------------------------------------------------------------

int SdlHost::run(Application& app) {
    if (!getBackend()) {
        if (error_.empty()) error_ = "the host is not open";
        return 1;
    }
    app_ = &app;
    if (!app.applicationDidFinishLaunching()) {
        error_ = "the application did not launch";
        app_ = nullptr;
        return 1;
    }
    Director& director = *Director::getInstance();
    scriptBase_ = director.getTime();
    scriptNext_ = 0;
    attemptsEndedAtUseUp_ = -1;

    if (options_.headless) {
        runHeadless();
    } else {
        runWindowed();
    }

    drawFrame();
    // Reading the frame back copies the whole target (and stalls a GPU): only for a
    // screenshot, or off-screen, where the last frame is what a run leaves to look at.
    if (options_.headless || !options_.screenshotFile.empty())
        lastFrame_ = sdl_->backend->readPixels();
    lastGeometryCalls_ = sdl_->backend->getGeometryCalls();
    if (options_.stats && options_.headless && frames_ == 0)
        stats_.addDrawCalls(lastGeometryCalls_);
    int status = 0;
    if (!options_.screenshotFile.empty() && !writeScreenshot()) status = 1;
    app.applicationWillTerminate();
    rememberWindow();
    // Whatever the game set and did not flush yet still reaches the disk.
    if (UserDefault::getInstance().hasUnsavedChanges()) UserDefault::getInstance().flush();
    app_ = nullptr;
    return status;
}

bool SdlHost::runTick() {
    Director& director = *Director::getInstance();
    const double tickEnd = director.getTime() + Director::kTickSeconds;
    while (scriptNext_ < script_.size() && scriptBase_ + script_[scriptNext_].time < tickEnd) {
        const ScriptEvent& ev = script_[scriptNext_++];
        const double t = scriptBase_ + ev.time;
        switch (ev.kind) {
            case ScriptEvent::Kind::PointerDown:
                mapper_.pointerDown(ev.point, t);
                break;
            case ScriptEvent::Kind::PointerMove:
                mapper_.pointerMove(ev.point, t);
                break;
            case ScriptEvent::Kind::PointerUp:
                mapper_.pointerUp(ev.point, t);
                break;
            case ScriptEvent::Kind::Key:
                if (ev.pressed) {
                    if (mapper_.keyDown(ev.code, 0, false, t) ==
                        InputMapper::HostAction::ToggleFullscreen)
                        toggleFullscreen();
                } else {
                    mapper_.keyUp(ev.code, t);
                }
                break;
            case ScriptEvent::Kind::Button:
                if (ev.pressed) {
                    mapper_.buttonDown(ev.code, -1, t);
                } else {
                    mapper_.buttonUp(ev.code, -1, t);
                }
                break;
            case ScriptEvent::Kind::Quit:
                quit_ = true;
                break;
        }
        if (quit_) return false;
    }
    if (quit_ || director.shouldEnd()) return false;
    director.setLastInputFromPad(mapper_.lastInputFromPad());
    timeline_.deliverBefore(director, tickEnd);
    const double tickStart = options_.stats ? hostNow() : 0.0;
    director.tick(1);
    if (options_.stats) stats_.addTick(hostNow() - tickStart);
    ++ticks_;
    return true;
}

bool SdlHost::scriptUsedUp() const {
    return scriptNext_ >= script_.size();
}

void SdlHost::runHeadless() {
    Director& director = *Director::getInstance();
    while (!quit_ && !director.shouldEnd() && stopSignal == 0) {
        if (options_.frames) {
            if (frames_ >= *options_.frames) break;
        } else if (frames_ > 0 && scriptUsedUp()) {
            // Nothing more will happen: the run ends once the last event has had its tick
            // and the attempt it played (if any) has ended.
            if (attemptsEndedAtUseUp_ < 0) attemptsEndedAtUseUp_ = app_->getAttemptsEnded();
            if (!app_->isAttemptUnderWay() || app_->getAttemptsEnded() > attemptsEndedAtUseUp_)
                break;
        }
        // A frame of a stopped director passes without a tick, as a real one would. With
        // no ticks nothing can start it again, so only a counted run waits it out.
        if (!director.isAnimating() && !options_.frames) break;
        const double frameStart = options_.stats ? hostNow() : 0.0;
        if (director.isAnimating() && !runTick()) break;
        ++frames_;
        // Only the last frame is drawn unless asked: a run's result does not depend on
        // the frames in between, and drawing them would be most of its time.
        if (options_.stats || options_.drawEveryFrame) {
            drawFrame();
            presentFrame();
        }
        if (options_.stats) stats_.addFrame(hostNow() - frameStart);
    }
}

void SdlHost::runWindowed() {
    Director& director = *Director::getInstance();
    clock_.restart(hostNow());
    bool wasAnimating = director.isAnimating();
    while (!quit_ && !director.shouldEnd()) {
        const double frameStart = hostNow();
        const bool animating = director.isAnimating();
        if (animating && !wasAnimating) clock_.restart(frameStart);
        wasAnimating = animating;
        const int due = animating ? clock_.advance(frameStart, director.getMaxTicksPerFrame()) : 0;
        const double directorAtFirstTick = director.getTime();

        SDL_Event event;
        bool any = animating ? SDL_PollEvent(&event) != 0 : SDL_WaitEventTimeout(&event, 100) != 0;
        while (any) {
            // SDL stamps events in milliseconds on the same clock as SDL_GetTicks.
            double at = std::min(static_cast<double>(event.common.timestamp) / 1000.0, frameStart);
            handleEvent(event, animating ? clock_.toDirectorTime(at, directorAtFirstTick)
                                         : director.getTime());
            any = SDL_PollEvent(&event) != 0;
        }

        // An event of this frame may have sent the app away: then no tick runs.
        for (int i = 0; i < due && !quit_ && director.isAnimating(); ++i) {
            if (options_.frames && ticks_ >= *options_.frames) {
                quit_ = true;
                break;
            }
            if (!runTick()) break;
        }
        if (options_.frames && ticks_ >= *options_.frames) break;
        if (quit_ || director.shouldEnd() || !director.isAnimating()) continue;

        drawFrame();
        presentFrame();
        const double took = hostNow() - frameStart;
        if (options_.stats) stats_.addFrame(took);
        // Some renderers report vsync and still return at once (software ones on a window
        // surface): a frame far quicker than the display's refresh means nothing waited.
        quickFrames_ = took < 0.5 * refreshInterval_ ? quickFrames_ + 1 : 0;
        if (quickFrames_ >= 10) vsync_ = false;
        if (!vsync_) {
            const double spare = director.getAnimationInterval() - took;
            if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000.0));
        }
    }
}

void SdlHost::handleEvent(const SDL_Event& e, double t) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window.event, t);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouseEvent(e, t);
            break;
        case SDL_KEYDOWN:
            if (background_) break;
            if (mapper_.keyDown(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0, t) ==
                InputMapper::HostAction::ToggleFullscreen)
                toggleFullscreen();
            break;
        case SDL_KEYUP:
            // SDL lets go of every held key just before it reports the focus gone. Those
            // releases are the window losing the player, who let go of nothing: no back key,
            // and the centre touch is cancelled with the rest when the focus event comes.
            if (!background_ && !focusLossPending()) mapper_.keyUp(e.key.keysym.sym, t);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            handlePadDevice(e.type == SDL_CONTROLLERDEVICEADDED, e.cdevice.which, t);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (!background_) mapper_.buttonDown(e.cbutton.button, e.cbutton.which, t);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (!background_) mapper_.buttonUp(e.cbutton.button, e.cbutton.which, t);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!background_) mapper_.axisMotion(e.caxis.axis, e.caxis.value, e.caxis.which, t);
            break;
        default:
            break;
    }
}

void SdlHost::handleWindowEvent(std::uint8_t event, double t) {
    switch (event) {
        case SDL_WINDOWEVENT_MOVED:
            noteWindowed();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            noteWindowed();
            updateFrameSize();
            // The design resolution stays; only the scale and the borders follow.
            Director::getInstance()->setFrameSize(static_cast<float>(frameWidth_),
                                                  static_cast<float>(frameHeight_));
            break;
        // The host's own record of focus and minimising decides, not the window flags: a
        // window that never hears about focus (no window manager) runs.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        // Not HIDDEN: SDL hides and shows a window while it sets up its renderer.
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimized_ = false;
            break;
        default:
            break;
    }
    setBackground(minimized_ || !focused_, t);
}

void SdlHost::handleMouseEvent(const SDL_Event& e, double t) {
    if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) return;
    // Mouse positions are in window points; the frame may have more pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(getWindow(), &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(frameWidth_) / ww : 1.f;
    const float sy = wh > 0 ? static_cast<float>(frameHeight_) / wh : 1.f;
    const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
    const int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
    const Vec2 p{(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
    if (background_) return;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        mapper_.pointerDown(p, t);
    } else if (e.type == SDL_MOUSEBUTTONUP) {
        mapper_.pointerUp(p, t);
    } else {
        mapper_.pointerMove(p, t);
    }
}

void SdlHost::handlePadDevice(bool added, int which, double t) {
    if (added) {
        // `which` is a device index here, an instance id on removal.
        if (SdlGameControllerPtr pad{SDL_GameControllerOpen(which)}) {
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get()));
            sdl_->pads.emplace(id, std::move(pad));  // a second open of one pad is closed
        }
        return;
    }
    if (auto it = sdl_->pads.find(which); it != sdl_->pads.end()) {
        sdl_->pads.erase(it);
        mapper_.padRemoved(which, t);
    }
}

bool SdlHost::focusLossPending() const {
    SDL_Event queued[64];
    const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    SDL_Window* window = getWindow();
    const Uint32 id = window ? SDL_GetWindowID(window) : 0;
    for (int i = 0; i < n; ++i)
        if (queued[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST && queued[i].window.windowID == id)
            return true;
    return false;
}

void SdlHost::setBackground(bool background, double t) {
    if (background == background_) return;
    background_ = background;
    if (background) {
        // Whatever was held when the player left must not stay held.
        mapper_.releaseAll(t);
        if (app_) app_->applicationDidEnterBackground();
        Audio::get().pauseAll();
    } else {
        Audio::get().resumeAll();
        if (app_) app_->applicationWillEnterForeground();
    }
}

int SdlHost::displayHolding(const WindowPlacement& p) {
    const SDL_Rect window{p.x, p.y, p.width, p.height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        SDL_Rect common;
        // A grip's worth of the window on the display is enough to drag it back.
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &common) &&
            common.w >= 64 && common.h >= 32)
            return i;
    }
    return -1;
}

void SdlHost::noteWindowed() {
    SDL_Window* window = getWindow();
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // A fullscreen, maximised or minimised window's size is not the one to come back to.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                 SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowSize(window, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    windowed_.hasPosition = true;
}

void SdlHost::rememberWindow() {
    SDL_Window* window = getWindow();
    if (options_.windowFile.empty() || !window) return;
    noteWindowed();
    WindowPlacement p = windowed_;
    p.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Nothing to write when nothing changed, and a bad size is never written.
    if (loadWindowPlacement(options_.windowFile) == p) return;
    if (parseWindowPlacement(formatWindowPlacement(p)) != p) return;
    saveWindowPlacement(options_.windowFile, p);
}

void SdlHost::toggleFullscreen() {
    SDL_Window* window = getWindow();
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlHost::drawFrame() {
    Director& director = *Director::getInstance();
    // A picture decoded ahead becomes a texture and goes up now, about a million texels a
    // frame (a few milliseconds), so the scene that loads it later only takes it.
    constexpr std::size_t kUploadTexelsPerFrame = 1u << 20;
    SdlRenderBackend& backend = *sdl_->backend;
    if (!uploading_)
        TextureCache::getInstance().makePreloadedTextures(
            1, [this](Texture2D* texture) { uploading_ = RefPtr<Texture2D>(texture); });
    if (uploading_ && backend.upload(uploading_.get(), kUploadTexelsPerFrame)) uploading_ = nullptr;
    commands_.clear();
    director.drawScene(commands_);
    sdl_->backend->render(commands_, SdlRenderBackend::viewOf(director));
}

void SdlHost::presentFrame() {
    const double start = options_.stats ? hostNow() : 0.0;
    SDL_RenderPresent(sdl_->renderer.get());
    if (options_.stats) {
        stats_.addPresent(hostNow() - start);
        stats_.addDrawCalls(sdl_->backend->getGeometryCalls());
    }
}

bool SdlHost::writeScreenshot() {
    std::vector<std::uint8_t> png = encodePng(lastFrame_);
    std::ofstream out(options_.screenshotFile, std::ios::binary | std::ios::trunc);
    if (png.empty() || !out ||
        !out.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size())) ||
        !out.flush()) {
        error_ = "cannot write the screenshot '" + options_.screenshotFile + "'";
        return false;
    }
    return true;
}

}  // namespace eng
