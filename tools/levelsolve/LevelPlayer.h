#pragma once
// One level played in this process through the real game scene, headless, tick by tick,
// set up as `rollvex3 --level FILE --headless` sets it up (the 1136 x 640 frame, the same
// search paths and settings), so that a run found here replays there to the same end.
//
// Input is one button: a press at a tick is a touch that begins before that tick and ends
// before the next one. The game only looks at the held finger while the ball rolls, so a
// one-tick tap at every jump is all the input a run ever needs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "game/GameScene.h"
#include "progress/GameType.h"

namespace levels {

struct PlaySettings {
    std::string levelFile;
    float speed = 240.f;
    GameType gameType = GameType::Levels;
    std::string theme = "Cartoon";
};

// The part of the play state the rules read (game/PlayRules.h), so the part that decides
// where the ball goes from here: two moments with equal motion have the same future
// whatever stars were taken on the way. The dust is in it, since whether it shows decides
// how far an Originals speed-up sign goes, and so is the finger (always up between this
// player's ticks, whose presses last one tick). What the rules only write (the camera, the
// back ball's turn, the flame, the score) is left out.
struct Motion {
    float x = 0, y = 0, jumpAngle = 0, jumpHeight = 0, fallRemaining = 0;
    float speedFactor = 0, targetSpeedFactor = 0;
    std::int32_t state = 0, airState = 0, direction = 0, gravity = 0, speedChange = 0;
    bool dustVisible = false;
    double dustClosing = -1.0;
    bool tapHeld = false, tapPending = false;
    bool operator==(const Motion&) const = default;
    static Motion of(const GameScene::PlayState& p);
    // The same motion on a coarse grid (4 pixels, 3 degrees of jump, 0.05 of speed): the
    // search treats moments this close as one. A moment it keeps is always a real one, so
    // this costs completeness at worst, never a wrong run.
    Motion coarse() const;
    std::uint64_t hash() const;
};

// Ball position, jump and air state folded into a running hash (FNV-1a over the bits).
std::uint64_t hashTrajectory(std::uint64_t h, const GameScene::PlayState& p);
inline constexpr std::uint64_t kTrajectorySeed = 1469598103934665603ull;

class LevelPlayer {
  public:
    // assetsRoot: the content folder (assets/). Installs silent audio and a host that shows
    // and reports nothing.
    explicit LevelPlayer(std::string assetsRoot);
    ~LevelPlayer();
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    // Builds the scene for the level and plays up to the first tick of play (the tap that
    // dismisses "Ready" included). False with why() set when the level cannot be played.
    bool start(const PlaySettings& settings);
    const std::string& why() const { return why_; }

    // One tick, with or without a press. Ticks count from the start of the run.
    void step(bool press);
    int tick() const { return tick_; }
    // The tick the play started in (every press comes later).
    int playStartTick() const { return playStart_; }
    // The tick of the tap that dismissed "Ready".
    int readyTapTick() const { return readyTap_; }

    GameScene* scene() const { return scene_; }
    const GameScene::PlayState& play() const { return scene_->getPlayState(); }
    bool playing() const { return play().state == GameScene::kPlaying; }
    bool completed() const { return play().state == GameScene::kCompleted; }
    bool rolling() const { return playing() && play().airState == GameScene::kRolling; }

    struct Saved {
        GameScene::Snapshot snapshot;
        int tick = 0;
    };
    Saved save() const { return {scene_->captureSnapshot(), tick_}; }
    void restore(const Saved& s);

  private:
    void teardown();
    std::string assets_;
    std::string dataDir_;  // the settings folder of the runs, removed at the end
    std::string dataDirBefore_;
    bool hadDataDir_ = false;
    std::string why_;
    GameScene* scene_ = nullptr;  // kept by the running scene
    int tick_ = 0;
    int playStart_ = 0;
    int readyTap_ = 0;
    // The pictures of the levels played so far in this theme (sheets, tile set, fonts),
    // kept so that the next level's scene finds them decoded: every scene drops the cache's
    // unused pictures as it starts. Let go when the theme changes and with the player.
    std::vector<eng::RefPtr<eng::Texture2D>> pictures_;
    std::string picturesTheme_;
};

// The window pixel every press of a run touches (the middle of the lower half of the
// 1136 x 640 frame, away from the pause icon).
inline constexpr float kPressX = 568.f, kPressY = 480.f;

// A run as an input script for `rollvex3 --input`: the ready tap and every press, each as
// a touch down in its tick and up in the next.
std::string inputScript(int readyTapTick, const std::vector<int>& presses,
                        const std::string& comment);
// The ticks of the presses of a script written by inputScript (the first press, the ready
// tap, goes to readyTap). False when the text holds something else.
bool readInputScript(const std::string& text, int& readyTap, std::vector<int>& presses);

}  // namespace levels
