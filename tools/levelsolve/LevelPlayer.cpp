/*
 * Plays one level at a time through the real game scene, with no window, sound or outside
 * reporting. The constructor swaps process-wide services (the host, the audio, the data folder
 * variable) and the destructor puts them back or lets them go, so only one player should exist at
 * a time. start() must succeed before step(), save() or restore() is used: it rebuilds the scene
 * from a clean director and taps through "Ready". The Motion and hash functions reduce a play
 * state to something a search can compare, and the two script functions turn press ticks into text
 * and back.
 */
#include "levelsolve/LevelPlayer.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "engine/sdl/ScreenRules.h"
#include "game/LevelRun.h"
#include "host/HostBackend.h"
#include "host/MainThread.h"
#include "progress/GameState.h"

namespace levels {

namespace fs = std::filesystem;

namespace {

// The frame `rollvex3 --headless` opens.
constexpr int kFrameWidth = 1136, kFrameHeight = 640;

// Feeds the four bytes of the float's bit pattern in, lowest first by shifting, so the result does
// not depend on the machine's byte order and the smallest change in a value changes the hash.
void mix(std::uint64_t& h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
}

// The solver plays thousands of runs: no dialog, advert, score or achievement of any of
// them reaches the desktop host (whose scores file is the player's).
class QuietHost : public host::HostBackend {
  public:
    void showAlert(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}
    void initAds() override {}
    void setBannerVisible(bool) override {}
    void showVideo() override {}
    void showPrivacyPolicy() override {}
    bool isRewardedVideoAvailable() override { return false; }
    bool isOfferWallAvailable() override { return false; }
    void showRewardedVideo() override {}
    void showOfferWall() override {}
    void signInUser() override {}
    void showAchievements() override {}
    void showLeaderboard(const std::string&) override {}
    void reportScore(int, const std::string&) override {}
    void reportAchievement(const std::string&, float) override {}
    bool openURL(const std::string&) override { return false; }
};

// Built on first use and kept until the program exits, so the pointer given to the host layer
// stays good for as long as a player uses it.
QuietHost& quietHost() {
    static QuietHost h;
    return h;
}

}  // namespace

// A field added to Motion has to be copied here and mixed into hash() by hand; the defaulted
// comparison picks it up by itself.
Motion Motion::of(const GameScene::PlayState& p) {
    Motion m;
    m.x = p.ballPosition.x;
    m.y = p.ballPosition.y;
    m.jumpAngle = p.jumpAngle;
    m.jumpHeight = p.jumpHeight;
    m.fallRemaining = p.fallRemaining;
    m.speedFactor = p.speedFactor;
    m.targetSpeedFactor = p.targetSpeedFactor;
    m.state = p.state;
    m.airState = p.airState;
    m.direction = p.direction;
    m.gravity = p.gravity;
    m.speedChange = p.speedChange;
    m.dustVisible = p.dustVisible;
    m.dustClosing = p.dustClosing;
    m.tapHeld = p.tapHeld;
    m.tapPending = p.tapPending;
    return m;
}

Motion Motion::coarse() const {
    // Rounds to the nearest multiple of the step: x = 567 gives 141.75, then 142, then 568. Fields
    // not rounded below, such as targetSpeedFactor and the states, must still match exactly.
    const auto q = [](float v, float step) { return std::round(v / step) * step; };
    Motion m = *this;
    m.x = q(x, 4.f);
    m.y = q(y, 4.f);
    m.jumpAngle = q(jumpAngle, 3.f);
    m.jumpHeight = q(jumpHeight, 4.f);
    m.fallRemaining = q(fallRemaining, 4.f);
    m.speedFactor = q(speedFactor, 0.05f);
    return m;
}

std::uint64_t Motion::hash() const {
    std::uint64_t h = kTrajectorySeed;
    for (float v : {x, y, jumpAngle, jumpHeight, fallRemaining, speedFactor, targetSpeedFactor})
        mix(h, v);
    for (std::int32_t v : {state, airState, direction, gravity, speedChange})
        mix(h, static_cast<float>(v));
    mix(h, dustVisible ? 1.f : 0.f);
    mix(h, static_cast<float>(dustClosing));
    // The two flags are packed into one number from 0 to 3, so each of the four combinations
    // hashes differently.
    mix(h, (tapHeld ? 1.f : 0.f) + (tapPending ? 2.f : 0.f));
    return h;
}

// Meant to be chained: start from kTrajectorySeed and pass each result back in with the next
// state. Stored runs carry the final value, so changing these fields or their order makes the
// stored hashes stop matching.
std::uint64_t hashTrajectory(std::uint64_t h, const GameScene::PlayState& p) {
    for (float v : {p.ballPosition.x, p.ballPosition.y, p.jumpHeight, p.jumpAngle, p.speedFactor,
                    static_cast<float>(p.airState), static_cast<float>(p.direction),
                    static_cast<float>(p.gravity)})
        mix(h, v);
    return h;
}

LevelPlayer::LevelPlayer(std::string assetsRoot) : assets_(std::move(assetsRoot)) {
    // Whatever a completed level saves goes to a folder of our own, never the player's.
    std::error_code ec;
    // mkdtemp writes the folder's real name over the X's in place, which is why the pattern is a
    // string of our own and not a literal.
    std::string pattern = (fs::temp_directory_path(ec) / "levelsolve-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data()) != nullptr) {
        dataDir_ = pattern;
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* before = std::getenv("ROLLVEX_DATA_DIR")) {
            hadDataDir_ = true;
            dataDirBefore_ = before;
        }
        ::setenv("ROLLVEX_DATA_DIR", dataDir_.c_str(), 1);
    }
    host::setBackend(&quietHost());
    host::bindMainThread();
    eng::Audio::install(std::make_unique<eng::SilentAudioEngine>());
}

// The scene goes first, then the pictures kept for it, and the main thread queue is drained while
// the quiet host is still installed. A filled dataDir_ is the sign that the environment was
// changed and has to be restored.
LevelPlayer::~LevelPlayer() {
    teardown();
    pictures_.clear();
    host::drainMainThread();
    host::unbindMainThread();
    host::setBackend(nullptr);
    if (!dataDir_.empty()) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        if (hadDataDir_)
            ::setenv("ROLLVEX_DATA_DIR", dataDirBefore_.c_str(), 1);
        else
            ::unsetenv("ROLLVEX_DATA_DIR");
    }
}

// The pointer is dropped before the reset because the running scene owns what it points to. Until
// start() builds a new layer, play() and whatever calls it must not be used.
void LevelPlayer::teardown() {
    scene_ = nullptr;
    eng::Director::getInstance()->reset();
    eng::AutoreleasePool::getInstance().clear();
}

bool LevelPlayer::start(const PlaySettings& settings) {
    // Taken while the last level's scene still holds its pictures: some (the backdrop's
    // sheet) are loaded after the scene is made, as it plays.
    if (settings.theme == picturesTheme_) {
        pictures_ = eng::TextureCache::getInstance().getCachedTextures();
    } else {
        // After a theme change nothing is collected yet; the new theme's pictures are first taken
        // at the following start() with the same theme.
        pictures_.clear();
        picturesTheme_ = settings.theme;
    }
    teardown();
    why_.clear();
    eng::Director& director = *eng::Director::getInstance();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.setSearchPaths({});
    eng::applyScreenRules(director, kFrameWidth, kFrameHeight, assets_);
    for (const char* folder : {"Music", "Sound", "Levels"}) files.addSearchPath(folder);
    // A fixed seed makes the same level and presses play out the same way each time, which replays
    // and trajectory hashes depend on.
    eng::Random::getInstance().seed(1);

    GameState& gs = GameState::getInstance();
    gs.themeName = settings.theme;
    gs.ballNo = 1;
    gs.gameDifficulty = settings.speed;
    gs.gameType = settings.gameType;
    gs.levelPack = 1;

    // On this early return scene_ is still null, so the caller may ask for why() but not for the
    // play state.
    if (const std::string bad = checkLevelFile(settings.levelFile); !bad.empty()) {
        why_ = bad;
        return false;
    }
    std::error_code ec;
    std::string file = settings.levelFile;
    // A path to an existing file is made absolute; any other name is left as it is for the search
    // paths set above.
    if (fs::is_regular_file(file, ec)) file = fs::absolute(file, ec).string();
    GameScene* layer = GameScene::createForLevel(file);
    scene_ = layer;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    tick_ = 0;

    // "Ready" moves in; the first tap once it is shown starts the play.
    while (play().state != GameScene::kWaiting && tick_ < 600) step(false);
    if (play().state != GameScene::kWaiting) {
        why_ = settings.levelFile + ": the level never shows \"Ready\"";
        return false;
    }
    // If "Ready" shows at tick 90, the tap belongs to tick 90, the counter then stands at 91, and
    // the play has until tick 690 to begin.
    readyTap_ = tick_;
    step(true);
    while (play().state == GameScene::kWaiting && tick_ < readyTap_ + 600) step(false);
    if (!playing()) {
        why_ = settings.levelFile + ": the play does not start";
        return false;
    }
    playStart_ = tick_;
    return true;
}

// The counter moves only at the end, so a press given while tick() is t is the press of tick t.
void LevelPlayer::step(bool press) {
    eng::Director& director = *eng::Director::getInstance();
    if (press) director.handleTouches(eng::TouchPhase::Began, {{1, eng::Vec2(kPressX, kPressY)}});
    director.tick(1);
    if (press) director.handleTouches(eng::TouchPhase::Ended, {{1, eng::Vec2(kPressX, kPressY)}});
    ++tick_;
}

// A Saved carries no start or ready tick, so it belongs to the start() it was taken under.
void LevelPlayer::restore(const Saved& s) {
    scene_->restoreSnapshot(s.snapshot);
    tick_ = s.tick;
}

// Only the first line of the comment gets a "#" here; further lines in it must bring their own or
// readInputScript() refuses the text.
std::string inputScript(int readyTapTick, const std::vector<int>& presses,
                        const std::string& comment) {
    std::ostringstream out;
    out << "# " << comment << "\n";
    out << "# one touch a line pair: down in the tick it lands in, up in the next\n";
    const auto line = [&](int t, const char* what) {
        char buf[96];
        // Aims at the middle of the tick, so rounding to six decimals cannot move the touch into a
        // neighbour: tick 90 is written as 1.508333, and times 60 that is 90.49998, which the
        // reader floors to 90 again.
        std::snprintf(buf, sizeof buf, "%.6f %s %d %d\n", (t + 0.5) / 60.0, what,
                      static_cast<int>(kPressX), static_cast<int>(kPressY));
        out << buf;
    };
    for (int t : [&] {
             std::vector<int> all{readyTapTick};
             all.insert(all.end(), presses.begin(), presses.end());
             return all;
         }()) {
        line(t, "down");
        line(t + 1, "up");
    }
    return out.str();
}

// Only the "down" lines carry information; "up" lines are checked and dropped, since a press lasts
// one tick, and the coordinates are ignored. The outputs are written only when the whole text has
// been accepted.
bool readInputScript(const std::string& text, int& readyTap, std::vector<int>& presses) {
    std::istringstream in(text);
    std::string line;
    std::vector<int> downs;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        double seconds = 0;
        char what[16] = {};
        if (std::sscanf(line.c_str(), "%lf %15s", &seconds, what) != 2) return false;
        if (std::strcmp(what, "down") == 0)
            downs.push_back(static_cast<int>(std::floor(seconds * 60.0)));
        else if (std::strcmp(what, "up") != 0)
            return false;
    }
    if (downs.empty()) return false;
    readyTap = downs.front();
    presses.assign(downs.begin() + 1, downs.end());
    return true;
}

}  // namespace levels
