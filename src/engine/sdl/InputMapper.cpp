/*
 * Turns SDL key, button, stick and pointer events into stamped touches and key events and pushes
 * them onto the timeline given at construction. Several physical inputs can hold the same logical
 * one, so each is recorded as a Source or key code when it goes down. The first to arrive sends
 * the begin or press, the last to leave sends the end or release. Ups act on these records, so an
 * up whose down was not recorded sends nothing. padRemoved and releaseAll empty the records when
 * the matching ups cannot be relied on.
 */
#include "engine/sdl/InputMapper.h"

#include <SDL.h>

#include "engine/Keys.h"
#include "engine/sdl/InputTimeline.h"

namespace eng {

namespace {

// Space and Up also send a key of their own, which keyDown and keyUp add beside the touch; W gives
// the touch alone.
bool isCentreKey(std::int32_t key) {
    return key == SDLK_SPACE || key == SDLK_UP || key == SDLK_w;
}

bool isBackKey(std::int32_t key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

bool isReturn(std::int32_t key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

}  // namespace

// Centre and back keys are ruled out first: without that, W would reach the letter range below and
// come out as 'W'.
int InputMapper::engineKeyCode(std::int32_t key) {
    if (isCentreKey(key) || isBackKey(key)) return kKeyNone;
    if (isReturn(key)) return kKeyEnter;
    switch (key) {
        case SDLK_TAB:
            return kKeyTab;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return kKeyMenu;
        default:
            break;
    }
    // SDL's letter keycodes are lowercase ASCII in sequence, so SDLK_d is 3 past SDLK_a and
    // becomes 'A' + 3 = 'D'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return kKeyNone;
}

void InputMapper::setFrameSize(int width, int height) {
    frame_ = {static_cast<float>(width), static_cast<float>(height)};
}

// Worked out on each call, so a centre touch held across a size change ends at the new middle. A
// 1136 x 640 frame gives (568, 320).
Vec2 InputMapper::centre() const {
    return {frame_.width * 0.5f, frame_.height * 0.5f};
}

// Each input carries a single touch, so a pointer touch and a centre touch in progress together
// travel as separate inputs.
void InputMapper::emitTouch(TouchPhase phase, int id, const Vec2& point, double time) {
    TimedInput in;
    in.kind = TimedInput::Kind::Touches;
    in.time = time;
    in.phase = phase;
    in.touches.push_back(ViewTouch{id, point, id == kCentreTouchId});
    out_.push(std::move(in));
}

void InputMapper::emitKey(bool pressed, int code, double time) {
    TimedInput in;
    in.kind = pressed ? TimedInput::Kind::KeyPressed : TimedInput::Kind::KeyReleased;
    in.time = time;
    in.keyCode = code;
    out_.push(std::move(in));
}

// A press while the pointer is already down sends nothing, so touch id 0 never begins twice, but
// it still counts as use of the mouse.
void InputMapper::pointerDown(const Vec2& point, double time) {
    lastFromPad_ = false;
    if (pointerDown_) return;
    pointerDown_ = true;
    pointer_ = point;
    emitTouch(TouchPhase::Began, kPointerTouchId, point, time);
}

// Leaves lastFromPad_ alone, unlike a press or release: merely moving the mouse does not take over
// from the pad.
void InputMapper::pointerMove(const Vec2& point, double time) {
    if (!pointerDown_ || point == pointer_) return;
    pointer_ = point;
    emitTouch(TouchPhase::Moved, kPointerTouchId, point, time);
}

void InputMapper::pointerUp(const Vec2& point, double time) {
    lastFromPad_ = false;
    if (!pointerDown_) return;
    pointerDown_ = false;
    pointer_ = point;
    emitTouch(TouchPhase::Ended, kPointerTouchId, point, time);
}

void InputMapper::centreSourceDown(Source source, double time) {
    // Must be read before the insert. Holding Space and then W sends Began once; letting go of
    // Space sends nothing, and letting go of W sends Ended.
    bool wasDown = isCentreTouchDown();
    centreSources_.insert(source);
    if (!wasDown) emitTouch(TouchPhase::Began, kCentreTouchId, centre(), time);
}

void InputMapper::centreSourceUp(Source source, double time) {
    // A source that was not holding the touch, for example one already cleared by releaseAll,
    // stops here; otherwise the empty set below would send an Ended without a Began.
    if (centreSources_.erase(source) == 0) return;
    if (!isCentreTouchDown()) emitTouch(TouchPhase::Ended, kCentreTouchId, centre(), time);
}

// The press and release go out together with one stamp, and the timeline keeps equal times in push
// order, so the press comes first. Each held back source sends its own pair when let go.
void InputMapper::backSourceUp(Source source, double time) {
    if (backSources_.erase(source) == 0) return;
    emitKey(true, kKeyBack, time);
    emitKey(false, kKeyBack, time);
}

// Counts holders as centreSourceDown does, but for kKeySpace: a pad's A pressed while Space is
// held adds no second press.
void InputMapper::selectSourceDown(Source source, double time) {
    const bool wasDown = !selectSources_.empty();
    selectSources_.insert(source);
    if (!wasDown) emitKey(true, kKeySpace, time);
}

void InputMapper::selectSourceUp(Source source, double time) {
    if (selectSources_.erase(source) == 0) return;
    if (selectSources_.empty()) emitKey(false, kKeySpace, time);
}

InputMapper::HostAction InputMapper::keyDown(std::int32_t key, std::uint16_t mods, bool repeat,
                                             double time) {
    // Comes before everything else, so holding F11 toggles fullscreen once and a repeat does not
    // change lastFromPad_.
    if (repeat) return HostAction::None;
    lastFromPad_ = false;
    if (key == SDLK_F11 || (isReturn(key) && (mods & KMOD_ALT))) {
        // Remembered by key alone, without the modifiers, so keyUp still recognises Return when
        // Alt was let go first.
        swallowed_.insert(key);
        return HostAction::ToggleFullscreen;
    }
    if (isCentreKey(key)) {
        // Owner 0 marks the keyboard. The touch is pushed before the select key, and the equal
        // stamps keep that order on delivery.
        centreSourceDown({0, key}, time);
        if (key == SDLK_SPACE) selectSourceDown({0, key}, time);
        // emplace reports true only for a new entry, so a second down without an up between sends
        // no second press.
        if (key == SDLK_UP && keysDown_.emplace(key, kKeyUp).second) emitKey(true, kKeyUp, time);
    } else if (isBackKey(key)) {
        backSources_.insert({0, key});
    } else if (int code = engineKeyCode(key); code != kKeyNone) {
        // The changed code is what gets stored, so the release matches the press as kKeyBackTab
        // even if Shift is let go before Tab.
        if (code == kKeyTab && (mods & KMOD_SHIFT)) code = kKeyBackTab;
        if (keysDown_.emplace(key, code).second) emitKey(true, code, time);
    }
    return HostAction::None;
}

void InputMapper::keyUp(std::int32_t key, double time) {
    if (swallowed_.erase(key)) return;
    if (isCentreKey(key)) {
        centreSourceUp({0, key}, time);
        if (key == SDLK_SPACE) selectSourceUp({0, key}, time);
        // Up is the only centre key that keyDown stores here, so for Space and W the erase finds
        // nothing.
        if (keysDown_.erase(key)) emitKey(false, kKeyUp, time);
    } else if (isBackKey(key)) {
        backSourceUp({0, key}, time);
    } else if (auto it = keysDown_.find(key); it != keysDown_.end()) {
        const int code = it->second;
        keysDown_.erase(it);
        emitKey(false, code, time);
    }
}

void InputMapper::buttonDown(int button, int pad, double time) {
    lastFromPad_ = true;
    // Adding 1 keeps pads apart from the keyboard's owner 0: pad 0 becomes owner 1. Widening first
    // keeps the sum from overflowing an int.
    Source source{static_cast<long long>(pad) + 1, button};
    if (button == SDL_CONTROLLER_BUTTON_A) {
        centreSourceDown(source, time);
        selectSourceDown(source, time);
    } else if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK) {
        // Only noted here; the back key is sent by backSourceUp on release.
        backSources_.insert(source);
    } else if (const int code = padButtonKey(button); code != kKeyNone) {
        if (padKeys_.emplace(source, code).second) emitKey(true, code, time);
    }
}

int InputMapper::padButtonKey(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kKeyLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kKeyRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kKeyUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kKeyDown;
        case SDL_CONTROLLER_BUTTON_START:
            return kKeyPause;
        default:
            return kKeyNone;
    }
}

// Treats each stick axis of a pad as one held key at most, kept in padKeys_ beside the buttons.
// Moving right through 17000, 10000, 8000 and 10000 presses at the first value, holds at the
// second, releases at the third and does nothing at the last, which is short of the press
// threshold.
void InputMapper::axisMotion(int axis, int value, int pad, double time) {
    int negative = kKeyNone, positive = kKeyNone;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        negative = kKeyLeft;
        positive = kKeyRight;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // The stick's y grows downwards.
        negative = kKeyUp;
        positive = kKeyDown;
    } else {
        return;
    }
    // A stick tilted past the press threshold holds its direction's key until it comes back
    // inside the release threshold: the gap keeps a stick resting near the edge from
    // chattering.
    Source source{static_cast<long long>(pad) + 1, kStickSourceBase + axis};
    auto held = padKeys_.find(source);
    int wanted = kKeyNone;
    if (held != padKeys_.end()) {
        const bool stillNegative = held->second == negative && value < -kStickRelease;
        const bool stillPositive = held->second == positive && value > kStickRelease;
        if (stillNegative || stillPositive) return;
    }
    // Reached with nothing held or with the held direction given up. A jump from -20000 to 20000
    // on the x axis releases Left and presses Right in the same call.
    if (value <= -kStickPress) wanted = negative;
    if (value >= kStickPress) wanted = positive;
    if (held != padKeys_.end()) {
        emitKey(false, held->second, time);
        // The old entry has to go before the emplace below, which would not overwrite an existing
        // one.
        padKeys_.erase(held);
    }
    if (wanted != kKeyNone) {
        // Only a real tilt says the pad is in use: a resting stick drifts and jitters
        // around its middle, and a pad on the desk must not claim the player's hands.
        lastFromPad_ = true;
        padKeys_.emplace(source, wanted);
        emitKey(true, wanted, time);
    }
}

void InputMapper::buttonUp(int button, int pad, double time) {
    lastFromPad_ = true;
    Source source{static_cast<long long>(pad) + 1, button};
    if (button == SDL_CONTROLLER_BUTTON_A) {
        centreSourceUp(source, time);
        selectSourceUp(source, time);
    } else if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK) {
        backSourceUp(source, time);
    } else if (auto it = padKeys_.find(source); it != padKeys_.end()) {
        const int code = it->second;
        // The code is copied out first because erasing invalidates the iterator.
        padKeys_.erase(it);
        emitKey(false, code, time);
    }
}

// Back and select holds are dropped without an event, while direction and Start keys get their
// release and the centre touch ends if no other source holds it. Keyboard and other pads' holds
// stay as they are.
void InputMapper::padRemoved(int pad, double time) {
    const long long owner = static_cast<long long>(pad) + 1;
    for (auto it = backSources_.begin(); it != backSources_.end();)
        it = it->first == owner ? backSources_.erase(it) : std::next(it);
    for (auto it = selectSources_.begin(); it != selectSources_.end();)
        it = it->first == owner ? selectSources_.erase(it) : std::next(it);
    for (auto it = padKeys_.begin(); it != padKeys_.end();) {
        if (it->first.first != owner) {
            ++it;
            continue;
        }
        emitKey(false, it->second, time);
        it = padKeys_.erase(it);
    }
    // Collected first because centreSourceUp erases from centreSources_, which would invalidate a
    // loop running over that set.
    std::set<Source> held;
    for (const Source& s : centreSources_)
        if (s.first == owner) held.insert(s);
    for (const Source& s : held) centreSourceUp(s, time);
}

// Works straight from the records, then empties them, so ups that arrive later find nothing and
// send nothing.
void InputMapper::releaseAll(double time) {
    if (pointerDown_) {
        pointerDown_ = false;
        emitTouch(TouchPhase::Cancelled, kPointerTouchId, pointer_, time);
    }
    if (isCentreTouchDown()) {
        // Cleared directly rather than through centreSourceUp, which would send Ended instead of
        // Cancelled.
        centreSources_.clear();
        emitTouch(TouchPhase::Cancelled, kCentreTouchId, centre(), time);
    }
    backSources_.clear();
    selectSources_.clear();
    for (const auto& [key, code] : keysDown_) emitKey(false, code, time);
    keysDown_.clear();
    for (const auto& [source, code] : padKeys_) emitKey(false, code, time);
    padKeys_.clear();
    swallowed_.clear();
}

}  // namespace eng
