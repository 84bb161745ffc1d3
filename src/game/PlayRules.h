#pragma once
// The rules of play as plain data and functions: the per-tick motion of the ball, the four
// probe cells and what each tile kind does there, and the camera. They read and change a
// PlayState (a plain copyable struct: a copy is a snapshot) and the cells through the
// CellGrid interface, and say what the picture and the sound should do as a list of
// PlayCues, in the order things happened. GameScene turns the cues into sprites, sounds,
// score and its own state changes; tools and tests run the rules without any scene.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "game/TileKinds.h"

class CollisionMask;

// What a level run reports: one entry per moment worth a line.
struct PlayEvent {
    enum class Kind {
        FirstTap,     // play starts (the tap that dismisses "Ready")
        Jump,         // a jump starts
        LongJump,     // a long jump starts
        Land,         // a jump or fall ends on the track
        Fall,         // a fall starts
        Turn,         // the direction flips; detail: the new direction
        Gravity,      // gravity reverses; detail: the new gravity
        SpeedTarget,  // the target speed factor changes; value: the new target
        YellowStar,   // a star is collected; cell: where
        BlueStar,
        Crash,      // cell: what was hit (or the row left through)
        Completed,  // the level is completed
        Unusable,   // the level file cannot be played; text: why
    };
    Kind kind = Kind::FirstTap;
    std::uint64_t tick = 0;   // the director's tick count
    eng::Vec2 ball;           // the ball's map position (pixels, y down from the top)
    int column = 0, row = 0;  // the cell, where the kind names one
    int detail = 0;
    float value = 0.f;
    std::string text;
};
const char* playEventName(PlayEvent::Kind kind);

// The names of the scene's phases and of the ball's air and speed states, shared by the
// play state and the scene.
struct PlayPhases {
    enum State : std::int32_t {
        kIdle = 0,
        kPlaying = 1,
        kWaiting = 2,
        kCompleted = 3,
        kCrashed = 4,
        kEnding = 5,
        kGetReady = 6,
    };
    enum AirState : std::int32_t { kRolling = 0, kJumping = 1, kLongJumping = 2, kFalling = 3 };
    enum SpeedChange : std::int32_t { kSteady = 0, kAccelerating = 1, kDecelerating = 2 };
    // Which of the scene's own dialogs is open: the pause menu or one of its confirmations.
    enum DialogKind : std::int32_t {
        kNoDialog = 0,
        kPauseDialog = 1,
        kTokenDialog = 2,
        kExitDialog = 3,
    };
};

// Everything the play changes apart from the level's cells; plain data, cheap to copy.
struct PlayState : PlayPhases {
    // The scene's phase; the rules run only while it is kPlaying and never change it
    // (GameScene::changeState does, from the cues).
    std::int32_t state = kIdle;
    std::int32_t direction = 0;
    std::int32_t gravity = 0;
    std::int32_t airState = kRolling;
    float fallRemaining = 0.f;
    float jumpAngle = 0.f;
    float jumpHeight = 0.f;
    float speedFactor = 1.f;
    float targetSpeedFactor = 1.f;
    std::int32_t speedChange = kSteady;
    eng::Vec2 ballPosition;
    bool tapHeld = false;
    // A touch began since the last step: it jumps once even if it ended in between.
    bool tapPending = false;
    eng::Vec2 touchPoint;
    float clock = 0.f;
    std::int32_t backgroundVariant = 1;
    float scoreBase = 0.f;
    std::int32_t starBase = 0;
    std::int32_t yellowStars = 0;
    std::int32_t blueStars = 0;
    float videoCountdown = 150.f;
    // The scene's open dialog (a DialogKind), whose answer the scene takes; the rules never
    // read it.
    std::int32_t dialogKind = kNoDialog;
    // The level's running score and stars, kept in GameState while playing.
    float levelScore = 0.f;
    std::int32_t levelStarCount = 0;
    // Where the map node stands (the camera), and how the back ball turns and flips.
    eng::Vec2 mapPosition;
    float backBallRotation = 0.f;
    bool backBallFlipped = false;
    // The dust behind a fast ball: whether it shows, and how long its closing frames have
    // run (-1: not closing); they end by hiding it. Whether the dust shows decides how far
    // a speed-up sign goes in the Originals, so it is part of the rules, not of the picture.
    bool dustVisible = false;
    double dustClosing = -1.0;
    // The flame of the fastest speed burns (shown or fading in).
    bool flameVisible = false;
};

// The level's cells as the rules see them: the layer of the scene, or a plain grid in tests.
class CellGrid {
  public:
    virtual ~CellGrid() = default;
    // The cell's plain gid; 0 outside the grid.
    virtual std::uint32_t gidAt(int column, int row) const = 0;
    // Whether the cell's tile is drawn upside down (a gravity switch for reversed gravity).
    virtual bool flippedVertically(int column, int row) const = 0;
    // The play rewrites a cell (a collected star).
    virtual void setGid(int column, int row, std::uint32_t gid) = 0;
};

// The fixed facts of an attempt the rules work with.
struct PlayField {
    tiles::Theme theme = tiles::Theme::Cartoon;
    bool originals = false;   // game type Originals: faster speed changes, double sign steps
    float baseSpeed = 240.f;  // pixels per second at speed factor 1
    int tileWidth = 32, tileHeight = 32;
    int columns = 0, rows = 0;  // the level layer's size in cells
    float windowWidth = 480.f;
    // How long the dust's closing frames run (the reversed start frames).
    float dustClosingSeconds = 0.3f;
    const CollisionMask* mask = nullptr;  // null: no masked obstacle ever touches
};

// One thing the picture, the sound or the scene has to do, in the order it happened.
struct PlayCue {
    enum class Kind {
        Points,       // value: points for the level's score
        Sound,        // sound: the effect to play
        Report,       // event: a moment worth reporting (its tick is the scene's to fill)
        DustStart,    // the dust shows and runs its frames from the first
        DustClose,    // the dust runs its closing frames
        DustHide,     // the dust stops and hides
        FlameIn,      // the flame fades in and burns
        FlameOut,     // the flame fades out, then hides
        StarTaken,    // column, row: the cell (already rewritten); detail: the star's value
        GravityFlip,  // the balls that flip with gravity flip
        Crash,        // the attempt ends in a crash
        Complete,     // the ball has left the map at its far end
    };
    Kind kind = Kind::Points;
    float value = 0.f;
    int column = 0, row = 0, detail = 0;
    const char* sound = nullptr;
    PlayEvent event;
};

namespace rules {

// The dust's closing frames run on by dt (they run before the step, whatever the state);
// true when they have just ended and hidden the dust.
bool advanceDust(PlayState& p, const PlayField& field, float dt);

// One tick of play: score for the time, a jump on a tap, the speed factor, the advance, the
// air phase, the map's ends, the four probe cells and their tiles, the support and the
// camera (p.mapPosition). Cues are appended to `cues`.
void step(PlayState& p, const PlayField& field, CellGrid& grid, float dt,
          std::vector<PlayCue>& cues);

// Where the ball stands among the cells, as the step's four probes see it: the column its
// left edge is in (u) and the one its right edge reaches (ua, once past an eighth of a
// tile), the two rows its lower edge lies between (upper, lower), how far into its cells it
// is (l across, q up), and from those the rear and front columns, the ball's row and the row
// it rolls on. Tools that follow a run ask here rather than redo the arithmetic.
struct ProbeGeometry {
    int u = 0, ua = 0, upper = 0, lower = 0;
    float l = 0.f, q = 0.f;
    int rear = 0, front = 0, ballRow = 0, supportRow = 0;
};
ProbeGeometry probeGeometry(const PlayState& p, float tileWidth, float tileHeight);

// The direction a level's "StartDirection" property gives: 0 or 1; anything else (no
// number, another number, trailing text) plays as the default 0.
int startDirection(const std::string& property);

}  // namespace rules
