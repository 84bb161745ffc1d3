#pragma once
// Turns what the desktop offers (a mouse, a keyboard, gamepads) into what the game knows (a
// phone's touches and its back key), stamped in the director's clock:
//
//   mouse                      a touch at the pointer (id 0): began, moved while down, ended
//   Space, Up, W, gamepad A    a touch at the window centre (id 1) for as long as any of them
//                              is held
//   Space, gamepad A           also kKeySpace, pressed when the first of them goes down and
//                              released when the last is let go, after the touch (dialogs
//                              answer it); leaving the window or unplugging the pad lets go
//                              of it without a release, which would be a press
//   Up                         also kKeyUp, pressed and released (menus move their focus)
//   gamepad d-pad, left stick  kKeyLeft / kKeyRight / kKeyUp / kKeyDown, pressed and
//                              released (the stick past half its travel, until it is back
//                              inside a quarter)
//   gamepad Start              kKeyPause, pressed and released
//   Shift+Tab                  kKeyBackTab
//   Escape, Backspace, AC Back,
//   gamepad B and Back         the back key (pressed and released) when let go
//   Return, Tab, arrows, ...   their key codes from Keys.h, pressed and released
//   F11, Alt+Return            fullscreen on and off; the game does not see them
//
// Points are frame pixels (origin top-left); key repeats are ignored.

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "engine/Touch.h"
#include "engine/Types.h"

namespace eng {

class InputTimeline;

class InputMapper {
  public:
    enum class HostAction { None, ToggleFullscreen };

    static constexpr int kPointerTouchId = 0;
    static constexpr int kCentreTouchId = 1;

    explicit InputMapper(InputTimeline& out) : out_(out) {}

    // The centre touch lands at the middle of the frame.
    void setFrameSize(int width, int height);

    void pointerDown(const Vec2& point, double time);
    void pointerMove(const Vec2& point, double time);
    void pointerUp(const Vec2& point, double time);

    // key: an SDL_Keycode; mods: SDL_Keymod bits.
    HostAction keyDown(std::int32_t key, std::uint16_t mods, bool repeat, double time);
    void keyUp(std::int32_t key, double time);
    // button: an SDL_GameControllerButton; pad: the controller's instance id.
    void buttonDown(int button, int pad, double time);
    void buttonUp(int button, int pad, double time);
    // axis: an SDL_GameControllerAxis; value: its position, -32768 .. 32767.
    void axisMotion(int axis, int value, int pad, double time);
    // A pad went away: lets go of whatever it held.
    void padRemoved(int pad, double time);

    // The window lost the player: touches in progress are cancelled and held keys released,
    // so nothing stays stuck down.
    void releaseAll(double time);

    bool isPointerDown() const { return pointerDown_; }
    // Whether the latest press or release came from a gamepad (a button, or a stick tilted
    // past the press threshold), else from a mouse or keys.
    bool lastInputFromPad() const { return lastFromPad_; }
    bool isCentreTouchDown() const { return !centreSources_.empty(); }

    // The engine key code for a keyboard key that is delivered as a key (0 for the keys
    // that become touches or the back key, and for keys the game has no code for).
    static int engineKeyCode(std::int32_t key);

    // The engine key code a gamepad button is delivered as (0: none; A, B and Back are
    // the tap and the back key).
    static int padButtonKey(int button);

  private:
    // A held thing: (0, keycode) for keys, (pad + 1, button) for gamepad buttons and
    // (pad + 1, kStickSourceBase + axis) for a tilted stick.
    using Source = std::pair<long long, int>;
    static constexpr int kStickSourceBase = 1000;
    static constexpr int kStickPress = 16384;
    static constexpr int kStickRelease = 8192;

    void centreSourceDown(Source source, double time);
    void centreSourceUp(Source source, double time);
    void backSourceUp(Source source, double time);
    void selectSourceDown(Source source, double time);
    void selectSourceUp(Source source, double time);
    void emitTouch(TouchPhase phase, int id, const Vec2& point, double time);
    void emitKey(bool pressed, int code, double time);
    Vec2 centre() const;

    InputTimeline& out_;
    Size frame_{1136.f, 640.f};
    bool pointerDown_ = false;
    bool lastFromPad_ = false;
    Vec2 pointer_;
    std::set<Source> centreSources_;
    std::set<Source> backSources_;
    std::set<Source> selectSources_;
    std::map<Source, int> padKeys_;  // pad buttons and sticks delivered as key codes, pressed
    std::map<std::int32_t, int> keysDown_;  // keys delivered as key codes, pressed: their code
    std::set<std::int32_t> swallowed_;      // keys whose release the game must not see
};

}  // namespace eng
