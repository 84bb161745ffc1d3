/*
 * Advances the play by one step: the ball's motion first, then the cells it touches, then the
 * camera. A Step object wraps the caller's state, field, grid and cue list for that one call and
 * changes them in place. Nothing is played or drawn here: sounds, points, visuals and events are
 * appended to the cue list in the order they occur. The cell work rests on probeGeometry, which
 * turns the ball's position into four probes, and a probe can end that work early. The dust's
 * closing time runs in advanceDust, apart from the step.
 */
#include "game/PlayRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "game/CollisionMask.h"

using eng::Vec2;

// These names go into the run report as they stand, so changing one changes what readers of the
// report must look for. The switch has no default, which lets a compiler warn about a kind without
// a name.
const char* playEventName(PlayEvent::Kind kind) {
    switch (kind) {
        case PlayEvent::Kind::FirstTap:
            return "first_tap";
        case PlayEvent::Kind::Jump:
            return "jump";
        case PlayEvent::Kind::LongJump:
            return "long_jump";
        case PlayEvent::Kind::Land:
            return "land";
        case PlayEvent::Kind::Fall:
            return "fall";
        case PlayEvent::Kind::Turn:
            return "turn";
        case PlayEvent::Kind::Gravity:
            return "gravity";
        case PlayEvent::Kind::SpeedTarget:
            return "speed_target";
        case PlayEvent::Kind::YellowStar:
            return "yellow_star";
        case PlayEvent::Kind::BlueStar:
            return "blue_star";
        case PlayEvent::Kind::Crash:
            return "crash";
        case PlayEvent::Kind::Completed:
            return "completed";
        case PlayEvent::Kind::Unusable:
            return "unusable";
    }
    return "?";
}

namespace rules {

// With cells of 64 and a ball at x 112, y 96 on its track, the left edge is at 80: u is 1 and l is
// 16. The top edge is at 64: r is 1 and q is 0, so the ball row is 1 and the support row 2. With
// gravity switched the ball row is still 1, but the support row is 0.
ProbeGeometry probeGeometry(const PlayState& p, float tw, float th) {
    ProbeGeometry g;
    // Remainders are taken with floor, so positions above the map (a long jump from row 0)
    // measure their overlaps the same way as inside it.
    const float a = p.ballPosition.x - tw / 2.f;
    // Left of the map the left edge is negative: at -10 with cells of 64, floor gives column -1
    // and an overlap of 54. Truncation would give column 0.
    g.u = static_cast<int>(std::floor(a / tw));
    g.l = a - tw * std::floor(a / tw);
    const float b = p.ballPosition.y - p.jumpHeight - th / 2.f;
    g.q = b - th * std::floor(b / th);
    const int r = static_cast<int>(std::floor(b / th));
    g.upper = r;
    g.lower = r + 1;
    // A ball lined up exactly fills row r alone. With gravity switched its support is the row
    // above, so both rows move up by one; otherwise the ball would be tested one row too low.
    if (g.q == 0.f && p.gravity != 0) {
        g.upper = r - 1;
        g.lower = r;
    }
    g.ballRow = p.gravity == 0 ? g.upper : g.lower;
    g.supportRow = p.gravity == 0 ? g.lower : g.upper;
    // An overlap of up to an eighth of a cell does not count as touching the next column. With
    // cells of 64, l = 8 keeps ua at u and l = 9 makes it u + 1.
    g.ua = g.l > tw / 8.f ? g.u + 1 : g.u;
    g.rear = p.direction == 0 ? g.u : g.ua;
    g.front = p.direction == 0 ? g.ua : g.u;
    return g;
}

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.f;
// The peak height of a normal jump in pixels; a long jump doubles it.
constexpr float kJumpAmplitude = 88.f;
// Degrees of the jump's half circle per pixel of base speed. At speed 240 and 60 steps a second a
// normal jump turns 5.3 degrees a step and lands on step 34; a long jump turns 4.8 and lands on
// step 38.
constexpr float kJumpRate = 1.325f;
constexpr float kLongJumpRate = 1.2f;
constexpr float kFallRate = 1.5f;
constexpr float kSpeedRate = 1.5f;
// The dust's closing frames end within this of their length, as timed actions do, so a
// length made of whole ticks ends on its tick.
constexpr double kTimeSlack = 1e-6;

// End leaves the remaining probes and the support check undone for this step, not just the current
// cell.
enum class CellWork { Next, End };

// One step of play under way: the state, the field, the cells and the cues it adds.
class Step {
  public:
    Step(PlayState& p, const PlayField& f, CellGrid& grid, std::vector<PlayCue>& cues)
        : p_(p),
          f_(f),
          grid_(grid),
          cues_(cues),
          tw_(static_cast<float>(f.tileWidth)),
          th_(static_cast<float>(f.tileHeight)) {}

    void run(float dt);

  private:
    void cells(float o);
    CellWork applyTile(int probe, int column, int row, std::uint32_t gid, int kind, float L,
                       float S, float o);
    CellWork maskedObstacle(int probe, int column, int row, std::uint32_t gid, float L, float S);
    CellWork block(int probe, int column, int row, int kind, float S);
    void collectStar(int column, int row, int kind);
    void speedUp();
    void speedDown();
    void foldJump();
    void startFall(float remaining);
    void crash(int column, int row);
    void complete();
    void camera();

    // Sounds are queued by file name; nothing is played here.
    void sound(const char* file) {
        PlayCue c;
        c.kind = PlayCue::Kind::Sound;
        c.sound = file;
        cues_.push_back(c);
    }
    void cue(PlayCue::Kind kind, float value = 0.f, int column = 0, int row = 0, int detail = 0) {
        PlayCue c;
        c.kind = kind;
        c.value = value;
        c.column = column;
        c.row = row;
        c.detail = detail;
        cues_.push_back(c);
    }
    // The ball's position is copied at this moment, so a change of position belongs before the
    // report. It is the track position; the height of a jump is not taken off.
    void report(PlayEvent::Kind kind, int column = 0, int row = 0, int detail = 0,
                float value = 0.f) {
        PlayCue c;
        c.kind = PlayCue::Kind::Report;
        c.event.kind = kind;
        c.event.ball = p_.ballPosition;
        c.event.column = column;
        c.event.row = row;
        c.event.detail = detail;
        c.event.value = value;
        cues_.push_back(c);
    }
    // A negative dustClosing means that no closing frames are running; from 0 up it is the time
    // they have run. Starting the dust cancels a closing under way.
    void startDust() {
        p_.dustVisible = true;
        p_.dustClosing = -1.0;
        cue(PlayCue::Kind::DustStart);
    }
    // Called on every step in the air, so it returns early to send the cue only once.
    void hideDust() {
        if (!p_.dustVisible) return;
        p_.dustVisible = false;
        p_.dustClosing = -1.0;
        cue(PlayCue::Kind::DustHide);
    }

    PlayState& p_;
    const PlayField& f_;
    CellGrid& grid_;
    std::vector<PlayCue>& cues_;
    const float tw_, th_;
    // The attempt ended in this step (a crash or the far end): nothing more starts.
    bool ended_ = false;
};

// Halves away from zero.
float roundHalfAway(float v) {
    return std::round(v);
}

// The horizontal move and the air phase come before the cell work, which must see the new
// position. The camera comes after it, because landing, falling and gravity switches can still
// move the ball.
void Step::run(float dt) {
    PlayState& p = p_;
    const float speed = f_.baseSpeed;

    // Points come with time, not distance, and the speed factor does not enter. Speed 208 gives
    // 41.6 a second, and 240 gives 48 + 10.67 = 58.67.
    cue(PlayCue::Kind::Points, (speed / 5.f + (speed - 208.f) / 3.f) * dt);

    // A held tap jumps whenever the ball is on its track; so does a tap that began and
    // ended between two steps, which the held flag alone would miss.
    const bool tapped = p.tapHeld || p.tapPending;
    // Cleared even when the ball is in the air, so a short tap during a jump is dropped and not
    // saved up for the landing. A held tap still counts on the next step.
    p.tapPending = false;
    if (tapped && p.airState == PlayState::kRolling) {
        p.airState = PlayState::kJumping;
        p.jumpAngle = 0.f;
        sound("BallJump.wav");
        report(PlayEvent::Kind::Jump);
    }

    // The speed factor moves towards its target.
    const float rate = kSpeedRate * dt * (f_.originals ? 2.f : 1.f);
    if (p.speedChange == PlayState::kAccelerating) {
        p.speedFactor += rate;
        // The factor is set exactly on its target when it passes it. Only then does the change
        // become steady again, which the speed signs wait for.
        if (p.speedFactor > p.targetSpeedFactor) {
            p.speedFactor = p.targetSpeedFactor;
            p.speedChange = PlayState::kSteady;
        }
    } else if (p.speedChange == PlayState::kDecelerating) {
        p.speedFactor -= rate;
        if (p.speedFactor < p.targetSpeedFactor) {
            p.speedFactor = p.targetSpeedFactor;
            p.speedChange = PlayState::kSteady;
        }
    }

    if (p.direction == 0)
        p.ballPosition.x += speed * dt * p.speedFactor;
    else
        p.ballPosition.x -= speed * dt * p.speedFactor;

    // The air phase; o is the overshoot of a fall that ends in this step.
    float o = 0.f;
    bool landedInAir = false;
    if (p.airState == PlayState::kJumping || p.airState == PlayState::kLongJumping) {
        const bool jumping = p.airState == PlayState::kJumping;
        // The angle follows the base speed without the factor. A jump therefore lasts equally long
        // at any factor and covers twice the distance at factor 2.
        p.jumpAngle += speed * dt * (jumping ? kJumpRate : kLongJumpRate);
        // Coming down leaves the ball on the track it jumped from, as ballPosition.y never
        // changed. Whether that track still has support is decided in the cell work below.
        if (p.jumpAngle > 180.f) {
            p.airState = PlayState::kRolling;
            p.jumpAngle = 0.f;
            p.jumpHeight = 0.f;
            landedInAir = true;
        } else {
            // The height follows a sine: 0 at the start, the full 88 or 176 at 90 degrees and 0
            // again at 180. It is negative under switched gravity, where a jump goes down the map.
            p.jumpHeight = roundHalfAway(std::sin(p.jumpAngle * kDegreesToRadians) *
                                         kJumpAmplitude * (jumping ? 1.f : 2.f));
            if (p.gravity != 0) p.jumpHeight = -p.jumpHeight;
        }
        hideDust();
    } else if (p.airState == PlayState::kFalling) {
        hideDust();
        const float fall = speed * dt * kFallRate;
        p.fallRemaining -= fall;
        p.ballPosition.y += p.gravity == 0 ? fall : -fall;
        if (p.fallRemaining < 0.f) {
            // With 2 pixels left and a fall of 6, o is -4. The ball is set to its row's centre,
            // and the 4 pixels are passed on in case the fall goes on there.
            o = p.fallRemaining;
            // Sets the ball on the centre of its current row: with cells of 64, y 230 lies in row
            // 3 and becomes 224.
            p.ballPosition.y = th_ * 0.5f + th_ * std::floor(p.ballPosition.y / th_);
            p.airState = PlayState::kRolling;
            p.fallRemaining = 0.f;
            landedInAir = true;
        }
    } else if (p.speedFactor > 1.f && !p.dustVisible) {
        startDust();
    }

    cells(o);
    // Reported only if the cell work left the ball rolling: a new fall, a long jump or a crash
    // takes its place. A landing on top of a block is reported in block instead.
    if (landedInAir && p.airState == PlayState::kRolling && !ended_) report(PlayEvent::Kind::Land);

    camera();
    // The back ball rolls with the distance travelled.
    const float turn = 2.f * speed * p.speedFactor * dt;
    // Switching gravity mirrors the rolling as well, so running left under switched gravity turns
    // the same way as running right under normal gravity.
    const bool forward = (p.direction == 0) == (p.gravity == 0);
    p.backBallRotation += forward ? turn : -turn;
}

// The geometry is worked out once, before the probes. A turn or gravity switch by one probe does
// not move the cells of the later ones, but they do see the new direction and gravity.
void Step::cells(float o) {
    PlayState& p = p_;
    const float tw = tw_, th = th_;
    const int W = f_.columns, H = f_.rows;

    const ProbeGeometry g = probeGeometry(p, tw, th);
    const int u = g.u, ua = g.ua, upper = g.upper, lower = g.lower;
    const float l = g.l, q = g.q;
    const int ballRow = g.ballRow, supportRow = g.supportRow;

    // The map's ends: entering, leaving at the far end, falling out.
    if (p.direction == 0) {
        // While the ball is still entering, no cell is read.
        if (u < 0) return;
        if (u >= W) return complete();
    } else {
        if (ua >= W) return;
        if (u <= -2) return complete();
    }
    // The support row lies outside the map, so nothing can hold the ball. This comes before the
    // probes, which would otherwise ask the grid for rows beyond its edge.
    if (p.gravity == 0 && lower >= H) return crash(u, lower);
    if (p.gravity != 0 && upper < 0) return crash(u, upper);
    // No cell effects, falls or crashes while the ball overlaps the map's last column.
    if (!(u >= 0 && ua <= W - 2)) return;

    // How far the ball reaches into the cell ahead, whichever way it runs. With cells of 64 and l
    // = 16, that is 16 running right and 48 running left.
    const float L = p.direction == 0 ? l : (l > 0.f ? tw - l : 0.f);
    // How far it reaches into the support row, and 0 when it sits exactly on its track.
    const float S = p.gravity == 0 ? q : (q > 0.f ? th - q : q);
    const int rear = g.rear, front = g.front;
    // Probes 0 and 1 are the rear and front cell in the ball's row, 2 and 3 those in the support
    // row. The functions below rely on this numbering.
    const int columns[4] = {rear, front, rear, front};
    const int rows[4] = {ballRow, ballRow, supportRow, supportRow};
    bool solid[4] = {false, false, false, false};
    for (int probe = 0; probe < 4; ++probe) {
        const std::uint32_t gid = grid_.gidAt(columns[probe], rows[probe]);
        const int kind = tiles::kindForGid(f_.theme, gid);
        // Noted before the tile acts, so the support check uses the cell as it was when read.
        solid[probe] = tiles::isSolidKind(kind);
        if (applyTile(probe, columns[probe], rows[probe], gid, kind, L, S, o) == CellWork::End)
            return;
    }
    // The support: the ball falls when the cell under its centre is not solid.
    if (p.airState == PlayState::kRolling &&
        ((L <= tw / 2.f && !solid[2]) || (L >= tw / 2.f && !solid[3]))) {
        // The distance a finished fall went too far is carried into the next one: 4 pixels over
        // means moving the ball 4 further and falling 60 of a 64 cell. A ball falling past several
        // rows so keeps an even pace.
        const float overshoot = std::fabs(o);
        p.ballPosition.y += p.gravity == 0 ? overshoot : -overshoot;
        startFall(th - overshoot);
    }
}

// Applies one probed cell. The kinds are tested in turn and the first match decides; a kind with
// no effect lets the next probe go on.
CellWork Step::applyTile(int probe, int column, int row, std::uint32_t gid, int kind, float L,
                         float S, float o) {
    PlayState& p = p_;
    const float tw = tw_, th = th_;
    if (kind == tiles::kYellowStar || kind == tiles::kBlueStar) {
        collectStar(column, row, kind);
        return CellWork::Next;
    }
    if (tiles::isMaskedObstacle(kind)) return maskedObstacle(probe, column, row, gid, L, S);
    if (tiles::isBlock(kind)) return block(probe, column, row, kind, S);
    if (tiles::isHazard(kind)) {
        // A hazard acts on the cell under the ball's centre: the front cells from half a cell of
        // overlap, the rear support cell up to half. The rear cell in the ball's row never crashes
        // it.
        if (((probe == 1 || probe == 3) && L >= tw / 2.f) || (probe == 2 && L <= tw / 2.f)) {
            crash(column, row);
            return CellWork::End;
        }
        return CellWork::Next;
    }
    if ((tiles::isTurnLeft(kind) && p.direction == 0) ||
        (tiles::isTurnRight(kind) && p.direction == 1)) {
        // The sign acts only on a ball running against it, so the turn itself stops the same sign
        // from acting again in later probes and steps.
        p.direction = 1 - p.direction;
        sound("DirectionSign.wav");
        report(PlayEvent::Kind::Turn, column, row, p.direction);
        return CellWork::Next;
    }
    if (tiles::isSpeedUp(kind)) {
        // Signs are ignored while the factor is still changing. This keeps one sign, met by
        // several probes and steps, from counting again at once; the target stops at 2.
        if (p.speedChange == PlayState::kSteady && p.targetSpeedFactor < 2.f) speedUp();
        return CellWork::Next;
    }
    if (tiles::isSpeedDown(kind)) {
        if (p.speedChange == PlayState::kSteady && p.targetSpeedFactor > 1.f) speedDown();
        return CellWork::Next;
    }
    if (tiles::isGravitySwitch(kind)) {
        // The ball must reach 16 pixels into the cell ahead before gravity can switch.
        if (L >= 16.f) {
            const bool flipped = grid_.flippedVertically(column, row);
            // An unflipped switch works only under normal gravity and a flipped one only under
            // switched gravity. Once it has acted, its own condition no longer holds, so it does
            // not switch back on the next step.
            if ((!flipped && p.gravity == 0) || (flipped && p.gravity != 0)) {
                p.gravity = p.gravity == 0 ? 1 : 0;
                p.backBallFlipped = !p.backBallFlipped;
                cue(PlayCue::Kind::GravityFlip);
                // Done after the gravity change: the height still has the old sign, so the ball
                // stays where it is seen and falls from there.
                foldJump();
                sound("GravityChange.wav");
                report(PlayEvent::Kind::Gravity, column, row, p.gravity);
            }
        }
        // A switch in the front support cell ends the cell work, whether or not gravity changed in
        // this step.
        if (probe == 3) {
            foldJump();
            if (p.airState != PlayState::kFalling) startFall(th + o);
            return CellWork::End;
        }
        return CellWork::Next;
    }
    return CellWork::Next;
}

// Crashes on touching pixels, not on a shared cell, so a ball can pass close to the shape.
CellWork Step::maskedObstacle(int probe, int column, int row, std::uint32_t gid, float L, float S) {
    const PlayState& p = p_;
    const float tw = tw_, th = th_;
    // A ball rolling exactly on its track has no overlap with the support row for a pixel test. It
    // crashes once its centre is over the obstacle.
    if (probe == 3 && S == 0.f && p.jumpAngle == 0.f) {
        if (L >= tw / 2.f) return crash(column, row), CellWork::End;
        return CellWork::Next;
    }
    // The pixel test over the part of the cell the ball overlaps.
    const bool frontCell = probe == 1 || probe == 3;
    // The mask has half the map's resolution. With cells of 64 and L = 16, the strip is 8 mask
    // pixels wide in the front cell and 24 in the rear one.
    const float n = std::floor((frontCell ? L : tw - L) / 2.f);
    // True when the cell lies to the right of the ball's left edge: the front cell running right,
    // or the rear cell running left. The ball's right strip is then compared with the tile's left
    // strip.
    const bool rightOfLeftEdge = (p.direction == 0) == frontCell;
    const float W2 = tw / 2.f, H2 = th / 2.f;
    const Vec2 tile = CollisionMask::tileOrigin(tiles::maskTileForGid(f_.theme, gid), f_.tileWidth,
                                                f_.tileHeight);
    const Vec2 ball = CollisionMask::tileOrigin(1, f_.tileWidth, f_.tileHeight);
    Vec2 size, ballStart, tileStart;
    size.x = n;
    // With a half width of 32 and n = 8, the ball's strip starts at 24 and the tile's at 0. On the
    // other side the two offsets change places.
    ballStart.x = ball.x + (rightOfLeftEdge ? W2 - n : 0.f);
    tileStart.x = rightOfLeftEdge ? tile.x : tile.x + W2 - n;
    // With cells of 64 and S = 16, the ball row compares 24 mask rows, from 0 in the ball and from
    // 8 in the tile. The support row compares 8, from 24 in the ball and from 0 in the tile.
    if (probe <= 1) {
        const float m = std::floor((th - S) / 2.f);
        size.y = m;
        ballStart.y = ball.y;
        tileStart.y = tile.y + H2 - m;
    } else {
        const float k = std::floor(S / 2.f);
        size.y = k;
        ballStart.y = ball.y + H2 - k;
        tileStart.y = tile.y;
    }
    if (f_.mask != nullptr && f_.mask->collides(size, ballStart, tileStart))
        return crash(column, row), CellWork::End;
    return CellWork::Next;
}

// A block stops the ball or carries it, depending on the jump: coming down it lands, going up it
// crashes. Rolling into one ahead in the same row crashes too.
CellWork Step::block(int probe, int column, int row, int kind, float S) {
    PlayState& p = p_;
    const float th = th_;
    bool landed = false, crashed = false, longJump = false;
    // Only past the peak; exactly 90 degrees still counts as going up.
    if (p.jumpAngle > 90.f) {
        p.airState = PlayState::kRolling;
        // The ball settles in the row it is seen in, which may be higher than where it jumped.
        // With cells of 64, y 224 and height 70, the centre is at 154 in row 2, so the new track
        // is at 160.
        p.ballPosition.y = th * 0.5f + th * std::floor((p.ballPosition.y - p.jumpHeight) / th);
        p.jumpAngle = 0.f;
        p.jumpHeight = 0.f;
        landed = true;
        report(PlayEvent::Kind::Land);
    } else {
        if ((probe == 1 && S == 0.f) || p.jumpAngle > 0.f) {
            crash(column, row);
            crashed = true;
        }
        if (!crashed && p.airState != PlayState::kRolling) return CellWork::Next;
    }
    // A ball that has just landed is rolling by now, so a long-jump block throws it up again in
    // the same step, and both events are reported.
    if (!crashed && p.airState == PlayState::kRolling && tiles::isLongJumpBlock(kind) && !ended_) {
        p.airState = PlayState::kLongJumping;
        p.jumpAngle = 0.f;
        sound("BallLongJump.wav");
        report(PlayEvent::Kind::LongJump);
        longJump = true;
    }
    // After a landing the probed rows belong to the old height. Ending here keeps the support
    // check from starting a fall with them.
    return landed || crashed || longJump ? CellWork::End : CellWork::Next;
}

void Step::collectStar(int column, int row, int kind) {
    PlayState& p = p_;
    const bool yellow = kind == tiles::kYellowStar;
    // The cell changes at once, so a second probe on the same cell finds a collected star and
    // nothing is counted twice.
    grid_.setGid(column, row,
                 static_cast<std::uint32_t>(yellow ? tiles::kCollectedYellowStar
                                                   : tiles::kCollectedBlueStar));
    // The value gives the points: 25 for a yellow star and 125 for a blue one.
    const int value = yellow ? 1 : 5;
    (yellow ? p.yellowStars : p.blueStars) += 1;
    cue(PlayCue::Kind::Points, static_cast<float>(value * 25));
    cue(PlayCue::Kind::StarTaken, 0.f, column, row, value);
    sound(yellow ? "YellowStarCollect.wav" : "BlueStarCollect.wav");
    report(yellow ? PlayEvent::Kind::YellowStar : PlayEvent::Kind::BlueStar, column, row, value);
}

void Step::speedUp() {
    PlayState& p = p_;
    // In the Originals a sign that finds the dust gone goes two steps: dust, then flame.
    for (int pass = 0;; ++pass) {
        // Targets move in halves, which a float holds exactly, so the equality tests here and in
        // speedDown hold.
        p.targetSpeedFactor += 0.5f;
        p.speedChange = PlayState::kAccelerating;
        if (p.targetSpeedFactor == 1.5f && !p.dustVisible) {
            startDust();
            // In the Originals a sign met at 1 with no dust sets 1.5 and starts the dust, then
            // goes round again to 2 and the flame. Only the final target is reported.
            if (f_.originals && pass == 0) continue;
        } else {
            p.flameVisible = true;
            cue(PlayCue::Kind::FlameIn);
        }
        break;
    }
    sound("BallSpeedUp.wav");
    report(PlayEvent::Kind::SpeedTarget, 0, 0, 0, p.targetSpeedFactor);
}

void Step::speedDown() {
    PlayState& p = p_;
    for (int pass = 0;; ++pass) {
        p.targetSpeedFactor -= 0.5f;
        p.speedChange = PlayState::kDecelerating;
        if (p.targetSpeedFactor == 1.f) {
            // The closing frames run even on a dust hidden by a jump; they end by hiding it.
            p.dustClosing = 0.0;
            cue(PlayCue::Kind::DustClose);
        } else {
            p.flameVisible = false;
            cue(PlayCue::Kind::FlameOut);
            // In the Originals a sign met at 2 puts out the flame at 1.5 and goes on to 1, where
            // the dust closes. From 1.5 a single pass reaches 1.
            if (f_.originals && pass == 0) continue;
        }
        break;
    }
    sound("BallSpeedDown.wav");
    report(PlayEvent::Kind::SpeedTarget, 0, 0, 0, p.targetSpeedFactor);
}

// Turns the jump's height into track position, so the ball does not move on screen: y 224 with
// height 70 becomes y 154 with height 0. Outside a jump nothing happens.
void Step::foldJump() {
    PlayState& p = p_;
    if (p.airState != PlayState::kJumping && p.airState != PlayState::kLongJumping) return;
    p.ballPosition.y -= p.jumpHeight;
    p.jumpAngle = 0.f;
    p.jumpHeight = 0.f;
    p.airState = PlayState::kRolling;
}

void Step::startFall(float remaining) {
    p_.airState = PlayState::kFalling;
    p_.fallRemaining = remaining;
    report(PlayEvent::Kind::Fall);
}

// The visuals are switched off in the state without cues of their own; the crash cue stands for
// them all. The event comes before that cue in the list.
void Step::crash(int column, int row) {
    report(PlayEvent::Kind::Crash, column, row);
    ended_ = true;
    p_.dustVisible = false;
    p_.dustClosing = -1.0;
    p_.flameVisible = false;
    cue(PlayCue::Kind::Crash, 0.f, column, row);
}

// Only the cue is sent; no completed event is reported from here.
void Step::complete() {
    ended_ = true;
    p_.dustVisible = false;
    p_.dustClosing = -1.0;
    p_.flameVisible = false;
    cue(PlayCue::Kind::Complete);
}

void Step::camera() {
    PlayState& p = p_;
    const float tw = tw_, th = th_;
    const float ww = f_.windowWidth;
    const float mapWidth = static_cast<float>(f_.columns) * tw;
    float v;
    if (p.direction == 0) {
        // Running right, the map stays put for the first four cells, then moves so that the ball
        // keeps four cells from the left. With cells of 64 and x 300 the offset is -44; the limit
        // below stops it at the map's right end.
        v = p.ballPosition.x > tw * 4.f ? tw * 4.f - p.ballPosition.x : 0.f;
        v = std::max(v, ww - mapWidth);
    } else {
        // Running left, the map stays at its right end while the ball is in the last four cells.
        // After that the ball is held eleven cells from the window's left, until the map's left
        // end is reached.
        if (p.ballPosition.x < mapWidth - 4.f * tw) {
            v = tw * 11.f - p.ballPosition.x;
            if (ww == 568.f) v += tw * 2.75f;
        } else {
            v = ww - mapWidth;
        }
        v = std::min(v, 0.f);
    }
    // The map moves under the ball, which stays 4.5 cells up the window.
    p.mapPosition =
        Vec2(v, th * 4.5f + (p.ballPosition.y - th * static_cast<float>(f_.rows)) - p.jumpHeight);
}

}  // namespace

// Returns true only on the tick that ends the closing frames. The state is reset at that moment,
// so later calls return false until the dust closes again.
bool advanceDust(PlayState& p, const PlayField& field, float dt) {
    if (p.dustClosing < 0.0) return false;
    p.dustClosing += dt;
    if (p.dustClosing + kTimeSlack < static_cast<double>(field.dustClosingSeconds)) return false;
    p.dustClosing = -1.0;
    p.dustVisible = false;
    return true;
}

// Cues are added after those already in the list, which is not cleared here.
void step(PlayState& p, const PlayField& field, CellGrid& grid, float dt,
          std::vector<PlayCue>& cues) {
    Step(p, field, grid, cues).run(dt);
}

// The whole text must be a plain 0 or 1: "1" gives 1, while "", "2", "1 " and "left" all give 0,
// running right.
int startDirection(const std::string& property) {
    int value = 0;
    const char* end = property.data() + property.size();
    const auto [ptr, ec] = std::from_chars(property.data(), end, value);
    if (ec != std::errc() || ptr != end || (value != 0 && value != 1)) return 0;
    return value;
}

}  // namespace rules
