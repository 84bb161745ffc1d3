#pragma once
// The scene layer the game is played in: one instance from the moment play starts until
// the player leaves, playing level after level of the chosen game type and pack.
//
// Files: GameScene.cpp builds the scene, starts levels, runs the rules' per-tick step
// (game/PlayRules.h) and turns its cues into sprites, sounds and state changes, and handles
// input; GameSceneCompletion.cpp holds scoring, completion and the endings,
// GameSceneAnimations.cpp the block animations, GameScenePause.cpp the pause menu and its
// confirmations; GameSceneBackdrop.cpp is where the backdrop is created and scrolled.
//
// Everything the play changes lives in two places, so a level tool can branch from any
// moment: PlayState (the rules' plain copyable struct) and the cells the play rewrote
// (collected stars). captureSnapshot / restoreSnapshot copy both; the level's own tiles,
// animations of hidden and floating tiles and the scene's furniture are rebuilt only by a
// level start.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "game/CollisionMask.h"
#include "game/PathProgress.h"
#include "game/PlayRules.h"
#include "game/TileKinds.h"
#include "progress/LevelRecord.h"

namespace eng {
class Action;
class EventCustom;
class Label;
class LayerColor;
class Node;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace eng
class BallSprite;
class ProgressBar;
class TapHint;
class QTMXLayer;
class QTMXMap;

class GameScene : public eng::Layer, public PlayPhases {
  public:
    // The play state and the phase names are the rules' (game/PlayRules.h).
    using PlayState = ::PlayState;

    // A cell the play rewrote: its gid at level start and now.
    struct ChangedCell {
        int column = 0;
        int row = 0;
        std::uint32_t originalGid = 0;
        std::uint32_t gid = 0;
        bool operator==(const ChangedCell&) const = default;
    };
    struct Snapshot {
        PlayState play;
        std::vector<ChangedCell> cells;
        float pathCovered = 0.f;  // the distance the progress bar has counted
    };

    // --- creation ---------------------------------------------------------------------
    // None of these returns null: a missing level file or picture leaves the scene empty
    // of it, and the game carries on. A scene holding a new GameScene that plays the level
    // chosen in GameState.
    static eng::Scene* createScene();
    // The same for one level file (level designers, tools, tests): crashes retry it, and
    // the level after it is the same file again.
    static eng::Scene* createSceneForLevel(const std::string& levelFile);
    static GameScene* create();
    static GameScene* createForLevel(const std::string& levelFile);
    // The pictures a level in this theme loads as it starts (both backdrop variants, for
    // the one chosen is drawn by lot), for decoding them ahead
    // (TextureCache::preloadImages) while the scene before it still runs.
    static std::vector<std::string> picturesFor(const std::string& themeName);
    bool init() override;
    bool init(const std::string& levelFile);
    ~GameScene() override;

    // How the scene leaves for the menu. The menu installs its own scene maker; without
    // one (the level runner, tests) leaving asks the director to end.
    // `pictures` names what that scene loads, decoded ahead while the game's curtain falls.
    static void setMenuSceneMaker(std::function<eng::Scene*()> maker,
                                  std::function<std::vector<std::string>()> pictures = {});
    // Why a map cannot be played ("" when it can): no "Level" layer, no ball start, a
    // zero cell size.
    static std::string checkLevel(QTMXMap* map);
    // The level file for the game type, pack and current level of GameState.
    static std::string levelFileName();

    // --- level start ------------------------------------------------------------------
    void PrepareAndStartLevel(bool newLevel);

    // --- per-tick step and its parts --------------------------------------------------
    void update(float dt) override;
    void StartDustAnimation();
    // Runs the dust's closing frames, `elapsed` seconds in; the rules hide the dust when
    // they end (rules::advanceDust).
    void closeDust(float elapsed);
    void StopDustActions(eng::Node* node);
    void StopFlameActions(eng::Node* node);
    void RunCollideAnimation();
    void BallCollideFinished(eng::Node* node);
    void FailedFadeInFinished(eng::Node* node);
    void StarFadeFinished(eng::Node* node);
    bool CheckCollision(const eng::Vec2& size, const eng::Vec2& ballStart,
                        const eng::Vec2& tileStart) const;

    // What a completed level left behind, once its bookkeeping is done.
    struct CompletionReport {
        int level = 0;            // the level completed
        float storedScore = 0.f;  // stored as the level's score
        int storedStars = 0;
        bool tokenEarned = false;
        int tokenCount = 0;                     // tokens owned afterwards
        std::vector<std::string> achievements;  // identifiers reported, in order
        std::string leaderboard;                // the pack's leaderboard
        int leaderboardScore = 0;               // the pack's total score reported to it
        int nextLevel = 0;
        bool ending = false;  // the pack is finished: its ending text follows
    };
    void setCompletionObserver(std::function<void(const CompletionReport&)> observer) {
        completionObserver_ = std::move(observer);
    }

    // --- scoring, completion, endings (GameSceneCompletion.cpp) -------------------------
    void AddToScore(float points);
    void LevelCompleted();
    void LevelCompletedFinished(eng::Node* node);
    void RunGameCompleted();
    void StartScrollingText(eng::Node* node);
    void ScrollEndingText(const std::string& file);
    // GameSceneAnimations.cpp
    void UpdateBlockAnimations(int firstColumn, int lastColumn, int firstRow, int lastRow);
    // Whether the frame step may ever change a cell holding this gid in this theme.
    static bool mayAnimate(tiles::Theme theme, std::uint32_t gid);
    void learnAnimatedGids();
    // Marks the cells that may animate, a bit each (a row of words per row of the layer).
    void findAnimatedCells();

    // --- pause menu (GameScenePause.cpp) ------------------------------------------------
    void ShowPauseMenu();
    void AlertViewCallback(eng::EventCustom* event);

    // --- furniture and input ------------------------------------------------------------
    void MoveGetReadyIn();
    void GetReadyMoveInFinished(eng::Node* node);
    void GetReadyMoveOutFinished(eng::Node* node);
    void FadeInGameFinished();
    void ExitGameFadeInFinished(eng::Node* node);
    void FadeInMusic(float dt);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onKeyReleased(int keyCode) override;
    void onEnter() override;
    void onExit() override;

    // --- play state -------------------------------------------------------------------
    const PlayState& getPlayState() const { return play_; }
    // Brings the sprites, labels and GameState in line with the captured moment.
    Snapshot captureSnapshot() const;
    void restoreSnapshot(const Snapshot& snapshot);
    const std::vector<ChangedCell>& getChangedCells() const { return changed_; }

    // Called for every reported moment of play (level runner, tools, tests).
    void setEventObserver(std::function<void(const PlayEvent&)> observer) {
        observer_ = std::move(observer);
    }

    // The base speed: the speed setting, or 240 when it lies outside 208-272.
    float getBaseSpeed() const { return baseSpeed_; }
    bool isLeaving() const { return leaving_; }

    // --- the scene's objects, for tests and tools ---------------------------------------
    QTMXMap* getMap() const { return map_; }
    QTMXLayer* getLevelLayer() const { return layer_; }
    const std::vector<eng::RefPtr<BallSprite>>& getBallSprites() const { return balls_; }
    eng::Node* getBallNode() const { return ballNode_; }
    eng::Sprite* getDustSprite() const { return dust_; }
    eng::Sprite* getFlameSprite() const { return flame_; }
    eng::Sprite* getReadyLogo() const { return readyLogo_; }
    eng::Sprite* getCompletedLogo() const { return completedLogo_; }
    eng::Sprite* getPauseIcon() const { return pauseIcon_; }
    TapHint* getTapHint() const { return hint_; }
    ProgressBar* getProgressBar() const { return progressBar_; }
    eng::Label* getCrashPercentLabel() const { return crashPercentLabel_; }
    eng::Label* getNewBestLabel() const { return newBestLabel_; }
    const PathProgress& getPathProgress() const { return path_; }
    // The level's record: "Attempt 12 · Best 64 %" (the attempt about to start while
    // "Get Ready!" waits for its tap).
    std::string attemptText() const;
    // The stored record of the level being played (the one shown, until the next starts).
    progress::LevelRecord levelRecord() const;
    eng::Sprite* getStarIcon() const { return starIcon_; }
    eng::Sprite* getTokenIcon() const { return tokenIcon_; }
    eng::Label* getScoreLabel() const { return scoreLabel_; }
    eng::Label* getLevelLabel() const { return levelLabel_; }
    eng::Label* getTokenLabel() const { return tokenLabel_; }
    eng::Label* getStarLabel() const { return starLabel_; }
    eng::Label* getEarnedLabel() const { return earnedLabel_; }
    eng::LayerColor* getFadeLayer() const { return fadeLayer_; }
    eng::SpriteBatchNode* getForeground() const { return foreground_; }
    eng::Node* getBackground() const { return background_; }
    const eng::Rect& getPauseArea() const { return pauseArea_; }
    const CollisionMask& getCollisionMask() const { return mask_; }
    int getLevelNumber() const { return levelNumber_; }
    eng::Node* getEndingText() const { return endingText_; }
    eng::Sprite* getEarnedIcon() const { return earnedIcon_; }

  protected:
    GameScene() = default;
    friend struct eng::Creation;

  private:
    // The scene's phase changes here only, along the transitions of
    // sceneTransitionAllowed (game/SceneStates.h); false (and no change) for any other.
    // restoreSnapshot alone puts back a whole moment, phase included.
    bool changeState(State to);

    // Steps of the per-tick motion while playing: the rules' step, then what its cues ask
    // of the picture, the sound and the scene, then the camera.
    void playStep(float dt);
    void applyCue(const PlayCue& cue);
    void showStarTaken(int column, int row, int value);

    void buildFurniture();
    void buildActions();
    void playEffect(const char* file) const;
    void noteForHint(PlayEvent::Kind kind);
    void report(PlayEvent::Kind kind, int column = 0, int row = 0, int detail = 0,
                float value = 0.f, std::string text = {});
    // Pauses the engine, lets go of the held tap and opens the pause menu.
    void openPauseMenu();
    // The menu scene replaces this one (or the director ends without a menu).
    void returnToMenu();
    void refreshLabels();
    // The level's record (progress/LevelRecord.h): an attempt starts, the ball crashed or
    // completed the level. A token's skip notes nothing.
    void noteAttemptStarted();
    void noteCrashProgress();
    void noteCompletionProgress();
    void measurePath();
    bool inPauseArea(const eng::Vec2& point) const;
    // The backdrop (GameSceneBackdrop.cpp).
    void createBackground();
    void prepareBackground(int world, int variant, int direction);
    void updateBackground(float delta);

    PlayState play_;
    std::vector<ChangedCell> changed_;
    // The attempt's facts for the rules, and the cues of the step under way (kept to reuse
    // their storage).
    PlayField field_;
    std::vector<PlayCue> cues_;

    // Level and settings of the attempt.
    std::string levelFileOverride_;
    std::string themeName_;
    tiles::Theme theme_ = tiles::Theme::Cartoon;
    // mayAnimate's answers for theme_ by gid (1: may animate), gid 0 (empty) a no.
    static constexpr std::uint32_t kAnimatedMemo = 1024;
    std::array<std::uint8_t, kAnimatedMemo> animatedGids_{};
    // The cells of the layer whose gid may animate, as findAnimatedCells left them plus those
    // the frame step wrote since; remade when the layer's revision says someone else wrote.
    std::vector<std::uint64_t> animatedCells_;
    int animatedWordsPerRow_ = 0;
    std::uint64_t animatedRevision_ = ~std::uint64_t{0};
    const QTMXLayer* animatedLayer_ = nullptr;
    float baseSpeed_ = 240.f;
    int levelNumber_ = 1;
    int tw_ = 0, th_ = 0, mapW_ = 0, mapH_ = 0;
    // On the way to the menu: beside the phase, since an ending keeps scrolling while the
    // scene fades out, and nothing started after this point may finish.
    bool leaving_ = false;

    CollisionMask mask_;

    // Children of the scene's tree (kept by their parents).
    eng::Node* background_ = nullptr;
    eng::Node* ballNode_ = nullptr;
    eng::SpriteBatchNode* foreground_ = nullptr;
    eng::Sprite* readyLogo_ = nullptr;
    eng::Sprite* completedLogo_ = nullptr;
    eng::Sprite* earnedIcon_ = nullptr;
    eng::Label* earnedLabel_ = nullptr;
    eng::LayerColor* fadeLayer_ = nullptr;
    eng::Sprite* dust_ = nullptr;
    eng::Sprite* flame_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* levelLabel_ = nullptr;
    TapHint* hint_ = nullptr;  // how to jump, from "Get Ready!" to the first move
    ProgressBar* progressBar_ = nullptr;
    eng::Label* crashPercentLabel_ = nullptr;  // "58 %" beside the crashed ball
    eng::Label* newBestLabel_ = nullptr;       // "New best!" under it
    PathProgress path_;
    eng::Label* tokenLabel_ = nullptr;
    eng::Label* starLabel_ = nullptr;
    eng::Sprite* tokenIcon_ = nullptr;
    eng::Sprite* starIcon_ = nullptr;
    eng::Sprite* pauseIcon_ = nullptr;
    eng::Node* endingText_ = nullptr;
    QTMXMap* map_ = nullptr;
    QTMXLayer* layer_ = nullptr;
    std::vector<eng::RefPtr<BallSprite>> balls_;  // back, then front
    eng::Rect pauseArea_;

    // Kept for reuse; always run as clones.
    eng::RefPtr<eng::Action> dustAction_;
    eng::RefPtr<eng::Action> reversedDustAction_;
    eng::RefPtr<eng::Action> flameAction_;

    std::uint64_t alertListener_ = 0;
    std::function<void(const PlayEvent&)> observer_;

    // A completed level whose bookkeeping is still to come, and what its completion
    // earns: decided once, when the level is completed (GameSceneCompletion.cpp). Beside
    // the phase rather than in it: an exit during the "Completed" logo makes the scene idle
    // first and then still does the bookkeeping.
    bool completionPending_ = false;
    bool completionFirst_ = false;
    bool completionEarnsToken_ = false;
    std::function<void(const CompletionReport&)> completionObserver_;
    // Stops what a leaving scene must not finish: the logos' and the crash's call-backs
    // (GameScenePause.cpp).
    void stopPendingSequences();
};
