/*
 * Follows input from its sources to the tick that will consume it. Script text is parsed into
 * timed events; separately, device calls go to an InputMapper, which turns them into touches and
 * keys on an InputTimeline, and the tests take them off again up to a time limit. The last test
 * covers the clock that cuts host time into fixed ticks and converts input stamps to the
 * director's time. Most tests are tables, and the stamps are plain numbers passed in, so no real
 * device or waiting is involved.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Keys.h"
#include "engine/sdl/FrameClock.h"
#include "engine/sdl/InputMapper.h"
#include "engine/sdl/InputScript.h"
#include "engine/sdl/InputTimeline.h"

namespace {

using eng::InputMapper;
using eng::ScriptEvent;
using eng::TimedInput;
using eng::TouchPhase;
using Kind = ScriptEvent::Kind;

// --- the script file -----------------------------------------------------------------------

TEST(InputScript, ReadsEveryKindOfEvent) {
    // The text also varies the layout: a tab as separator, a Windows line ending, a trailing
    // comment, a key name with a space in it, two events at the same time and a last line without
    // a newline.
    eng::InputScript s = eng::parseInputScript(
        "# a whole flow\n"
        "\n"
        "0.5 down 100 200   # press\n"
        "0.55\tmove 110.5 200\n"
        "0.6 up 120 200\r\n"
        "1 key space down\n"
        "1.2 key Left Shift up\n"
        "1.2 button a down\n"
        "2 quit");
    ASSERT_TRUE(s.ok()) << s.error;
    // The loop below indexes events by the table's positions, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(s.events.size(), 7u);
    // Fields that a kind does not use are expected to stay zero or false, so the table also
    // catches values left over from another event.
    struct Expect {
        double time;
        Kind kind;
        float x, y;
        std::int32_t code;
        bool pressed;
    };
    const Expect expect[] = {
        {0.5, Kind::PointerDown, 100, 200, 0, false},
        {0.55, Kind::PointerMove, 110.5f, 200, 0, false},
        {0.6, Kind::PointerUp, 120, 200, 0, false},
        {1.0, Kind::Key, 0, 0, SDLK_SPACE, true},
        {1.2, Kind::Key, 0, 0, SDLK_LSHIFT, false},
        {1.2, Kind::Button, 0, 0, SDL_CONTROLLER_BUTTON_A, true},
        {2.0, Kind::Quit, 0, 0, 0, false},
    };
    for (std::size_t i = 0; i < std::size(expect); ++i) {
        SCOPED_TRACE(i);
        const ScriptEvent& e = s.events[i];
        EXPECT_DOUBLE_EQ(e.time, expect[i].time);
        EXPECT_EQ(e.kind, expect[i].kind);
        EXPECT_EQ(e.point, eng::Vec2(expect[i].x, expect[i].y));
        EXPECT_EQ(e.code, expect[i].code);
        EXPECT_EQ(e.pressed, expect[i].pressed);
    }
}

TEST(InputScript, ErrorsGiveTheLineAndWhatWasWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"soon down 1 2", "line 1: 'soon' is not a time"},
        {"-1 down 1 2", "line 1: '-1' is not a time"},
        {"1 down 1 2\n# fine\n0.5 up 1 2", "line 3: time 0.5 is earlier"},
        {"0.1", "line 1: an event is missing"},
        {"0 jump", "line 1: unknown event 'jump'"},
        {"0 down 5", "line 1: 'down' needs two numbers"},
        {"0 move 5 six", "line 1: 'move' needs two numbers"},
        {"0 quit\n0 key space", "line 2: 'key' needs a name and then down or up"},
        {"0 key NoSuchKey down", "line 1: unknown key name 'NoSuchKey'"},
        {"0 button z up", "line 1: unknown gamepad button 'z'"},
        {"0 quit now", "line 1: 'quit' takes nothing"},
        {"inf quit", "line 1: 'inf' is not a time"},
        {"0x10 quit", "line 1: '0x10' is not a time"},  // strtod would read 16 s
        {"nan quit", "line 1: 'nan' is not a time"},
        {"1e999 quit", "line 1: '1e999' is not a time"},
        {"0 down 0x20 5", "line 1: 'down' needs two numbers"},
    };
    for (const Case& c : cases) {
        eng::InputScript s = eng::parseInputScript(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(s.ok());
        // One bad line discards the whole script. The third case has a good first event, and even
        // that must not be handed out.
        EXPECT_TRUE(s.events.empty());
        // rfind with position 0 matches only at the start, so the message must begin with this
        // text but may go on after it.
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
    }
}

// --- translating devices into touches and keys ---------------------------------------------

// One input as the director will get it, in a form that is easy to write down.
struct Seen {
    char what;  // 'B'egan 'M'oved 'E'nded 'C'ancelled touch, 'P'ressed 'R'eleased key
    int id;     // touch id or key code
    float x, y;
    double t;
    // Times and points are compared exactly. That works because the mapper passes stamps and
    // pointer positions on unchanged, and the centre of the frame sizes used here is a whole
    // number.
    bool operator==(const Seen&) const = default;
};

// Empties the timeline, since 1e9 lies after every stamp used here, and flattens it to one entry
// per touch or key. Entries keep the order of handing over, so comparing lists also checks the
// order of inputs with equal stamps.
std::vector<Seen> drain(eng::InputTimeline& timeline) {
    std::vector<Seen> out;
    for (const TimedInput& in : timeline.takeBefore(1e9)) {
        if (in.kind == TimedInput::Kind::Touches) {
            // Indexed by the numeric value of TouchPhase, so the letters must stay in the order of
            // its enumerators.
            static const char phases[] = {'B', 'M', 'E', 'C'};
            for (const eng::ViewTouch& t : in.touches)
                out.push_back(
                    {phases[static_cast<int>(in.phase)], t.id, t.point.x, t.point.y, in.time});
        } else {
            out.push_back(
                {in.kind == TimedInput::Kind::KeyPressed ? 'P' : 'R', in.keyCode, 0, 0, in.time});
        }
    }
    return out;
}

// Gives a failed comparison a readable list of what was actually seen.
std::string show(const std::vector<Seen>& seen) {
    std::string s;
    for (const Seen& e : seen)
        s += std::string(1, e.what) + std::to_string(e.id) + "@" + std::to_string(e.x) + "," +
             std::to_string(e.y) + "t" + std::to_string(e.t) + " ";
    return s;
}

TEST(InputMapper, DevicesBecomeTouchesAndKeys) {
    const int kBack = eng::kKeyBack;
    const int P = InputMapper::kPointerTouchId, C = InputMapper::kCentreTouchId;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything; what they need
        // has to come through the mapper or be a constant.
        void (*play)(InputMapper&);
        std::vector<Seen> expect;
    };
    const Case cases[] = {
        {"mouse press, drag and release; moves without a press are nobody's",
         [](InputMapper& m) {
             m.pointerMove({5, 5}, 0.0);
             m.pointerDown({10, 20}, 0.1);
             m.pointerMove({10, 20}, 0.15);  // not a move at all
             m.pointerMove({30, 40}, 0.2);
             m.pointerUp({35, 45}, 0.3);
             // The press has already ended, so a second release adds nothing.
             m.pointerUp({35, 45}, 0.4);
         },
         {{'B', P, 10, 20, 0.1}, {'M', P, 30, 40, 0.2}, {'E', P, 35, 45, 0.3}}},
        {"Space, Up, W and pad A are one finger at the centre while any is held; Space and "
         "pad A are also one Space key, Up also the Up key",
         [](InputMapper& m) {
             m.keyDown(SDLK_SPACE, 0, false, 1.0);
             // W joins the finger that Space already put down, so no second touch begins, and W
             // sends no key of its own.
             m.keyDown(SDLK_w, 0, false, 1.1);
             m.keyDown(SDLK_SPACE, 0, true, 1.15);  // repeat
             // Lets go of the Space key but not of the finger, which W still holds.
             m.keyUp(SDLK_SPACE, 1.2);
             // The finger is already down, so pad A adds only a new Space press at 1.3.
             m.buttonDown(SDL_CONTROLLER_BUTTON_A, 3, 1.3);
             m.keyUp(SDLK_w, 1.4);
             // The last holder leaves, so the touch ends here, followed by the Space release with
             // the same stamp.
             m.buttonUp(SDL_CONTROLLER_BUTTON_A, 3, 1.5);
             m.keyDown(SDLK_UP, 0, false, 2.0);
             m.keyUp(SDLK_UP, 2.1);
         },
         {{'B', C, 568, 320, 1.0},
          {'P', eng::kKeySpace, 0, 0, 1.0},
          {'R', eng::kKeySpace, 0, 0, 1.2},
          {'P', eng::kKeySpace, 0, 0, 1.3},
          {'E', C, 568, 320, 1.5},
          {'R', eng::kKeySpace, 0, 0, 1.5},
          {'B', C, 568, 320, 2.0},
          {'P', eng::kKeyUp, 0, 0, 2.0},
          {'E', C, 568, 320, 2.1},
          {'R', eng::kKeyUp, 0, 0, 2.1}}},
        {"Shift+Tab, the pad's d-pad and Start give their keys",
         [](InputMapper& m) {
             m.keyDown(SDLK_TAB, KMOD_LSHIFT, false, 1.0);
             // The release carries no modifier, yet it must let go of the back-tab key that the
             // press gave. Choosing the key afresh from the release would leave back-tab held.
             m.keyUp(SDLK_TAB, 1.1);
             m.buttonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 1.2);
             m.buttonUp(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 1.3);
             // Unlike the keyboard's Up, the pad's Up gives just the key and no centre touch.
             m.buttonDown(SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 1.31);
             m.buttonUp(SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 1.32);
             m.buttonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1.33);
             m.buttonUp(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1.34);
             m.buttonDown(SDL_CONTROLLER_BUTTON_START, 0, 1.35);
             m.buttonUp(SDL_CONTROLLER_BUTTON_START, 0, 1.36);
             m.buttonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 1.4);
             // Unplugging lets go of what the pad held, so Right is released at 1.5 and does not
             // stay stuck.
             m.padRemoved(0, 1.5);
             m.buttonUp(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 1.6);  // already let go
         },
         {{'P', eng::kKeyBackTab, 0, 0, 1.0},
          {'R', eng::kKeyBackTab, 0, 0, 1.1},
          {'P', eng::kKeyLeft, 0, 0, 1.2},
          {'R', eng::kKeyLeft, 0, 0, 1.3},
          {'P', eng::kKeyUp, 0, 0, 1.31},
          {'R', eng::kKeyUp, 0, 0, 1.32},
          {'P', eng::kKeyDown, 0, 0, 1.33},
          {'R', eng::kKeyDown, 0, 0, 1.34},
          {'P', eng::kKeyPause, 0, 0, 1.35},
          {'R', eng::kKeyPause, 0, 0, 1.36},
          {'P', eng::kKeyRight, 0, 0, 1.4},
          {'R', eng::kKeyRight, 0, 0, 1.5}}},
        {"the left stick holds a direction past half its travel until it is back inside a "
         "quarter; other axes are nobody's",
         [](InputMapper& m) {
             // SDL axes run from -32768 to 32767, so half the travel is about 16384 and a quarter
             // about 8192. 12000 lies between them: too little to press, but enough to keep a
             // direction held.
             m.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 12000, 0, 1.0);   // not yet
             m.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 20000, 0, 1.1);   // right
             // The same value as the first motion, with a different outcome because Right is now
             // held. The gap between the two limits keeps a stick near one of them from pressing
             // and releasing over and over.
             m.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 12000, 0, 1.2);   // still right
             m.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 4000, 0, 1.3);    // let go
             // SDL's vertical axis is negative upwards.
             m.axisMotion(SDL_CONTROLLER_AXIS_LEFTY, -30000, 0, 1.4);  // up
             // One motion crosses from one side to the other, so Up must be released before Down
             // is pressed, both stamped 1.5.
             m.axisMotion(SDL_CONTROLLER_AXIS_LEFTY, 30000, 0, 1.5);   // straight to down
             m.axisMotion(SDL_CONTROLLER_AXIS_RIGHTX, 30000, 0, 1.6);
             m.padRemoved(0, 1.7);
         },
         {{'P', eng::kKeyRight, 0, 0, 1.1},
          {'R', eng::kKeyRight, 0, 0, 1.3},
          {'P', eng::kKeyUp, 0, 0, 1.4},
          {'R', eng::kKeyUp, 0, 0, 1.5},
          {'P', eng::kKeyDown, 0, 0, 1.5},
          {'R', eng::kKeyDown, 0, 0, 1.7}}},
        {"Escape, Backspace, pad B and pad Back give the back key on release only",
         [](InputMapper& m) {
             // The press sends nothing yet. On release the key goes down and up at once, which is
             // why both expected entries carry 1.5.
             m.keyDown(SDLK_ESCAPE, 0, false, 1.0);
             m.keyUp(SDLK_ESCAPE, 1.5);
             m.keyUp(SDLK_BACKSPACE, 1.6);  // its press was never seen
             m.keyDown(SDLK_BACKSPACE, 0, false, 1.7);
             m.keyUp(SDLK_BACKSPACE, 1.8);
             m.buttonDown(SDL_CONTROLLER_BUTTON_B, 0, 2.0);
             m.buttonUp(SDL_CONTROLLER_BUTTON_B, 0, 2.2);
             m.buttonDown(SDL_CONTROLLER_BUTTON_BACK, 0, 2.3);
             m.buttonUp(SDL_CONTROLLER_BUTTON_BACK, 0, 2.4);
         },
         {{'P', kBack, 0, 0, 1.5},
          {'R', kBack, 0, 0, 1.5},
          {'P', kBack, 0, 0, 1.8},
          {'R', kBack, 0, 0, 1.8},
          {'P', kBack, 0, 0, 2.2},
          {'R', kBack, 0, 0, 2.2},
          {'P', kBack, 0, 0, 2.4},
          {'R', kBack, 0, 0, 2.4}}},
        {"other keys keep their codes; fullscreen keys never reach the game",
         [](InputMapper& m) {
             m.keyDown(SDLK_RETURN, 0, false, 1.0);
             // A repeat from a held key is dropped, so the game sees a single press.
             m.keyDown(SDLK_RETURN, 0, true, 1.1);
             m.keyUp(SDLK_RETURN, 1.2);
             // The chord is returned to the caller as an action and leaves nothing on the
             // timeline. The release that follows must stay silent too, or the game would see
             // Enter let go without a press.
             EXPECT_EQ(m.keyDown(SDLK_RETURN, KMOD_LALT, false, 1.3),
                       InputMapper::HostAction::ToggleFullscreen);
             m.keyUp(SDLK_RETURN, 1.4);
             EXPECT_EQ(m.keyDown(SDLK_F11, 0, false, 1.5),
                       InputMapper::HostAction::ToggleFullscreen);
             m.keyUp(SDLK_F11, 1.6);
             // SDL names letter keys by their lower-case character, while the game gets the
             // upper-case one.
             m.keyDown(SDLK_q, 0, false, 1.7);
             m.keyUp(SDLK_q, 1.8);
             m.keyDown(SDLK_7, 0, false, 1.9);
             m.keyUp(SDLK_LSHIFT, 2.0);  // no code, and never pressed
         },
         {{'P', eng::kKeyEnter, 0, 0, 1.0},
          {'R', eng::kKeyEnter, 0, 0, 1.2},
          {'P', 'Q', 0, 0, 1.7},
          {'R', 'Q', 0, 0, 1.8},
          {'P', '7', 0, 0, 1.9}}},
        {"leaving the window cancels touches and lets go of keys, Space without a release",
         [](InputMapper& m) {
             m.pointerDown({1, 2}, 1.0);
             m.pointerMove({3, 4}, 1.1);
             m.keyDown(SDLK_SPACE, 0, false, 1.2);
             m.keyDown(SDLK_ESCAPE, 0, false, 1.25);
             m.keyDown(SDLK_TAB, 0, false, 1.3);
             // Touches are cancelled before keys are let go, and the pointer's is cancelled at its
             // last position, 3,4, not where it was pressed. Only Tab gets a release; Escape had
             // sent nothing so far.
             m.releaseAll(1.4);
             m.keyUp(SDLK_SPACE, 1.5);   // already let go
             m.keyUp(SDLK_ESCAPE, 1.5);  // no back key for a press from before
             m.pointerUp({3, 4}, 1.5);
         },
         {{'B', P, 1, 2, 1.0},
          {'M', P, 3, 4, 1.1},
          {'B', C, 568, 320, 1.2},
          {'P', eng::kKeySpace, 0, 0, 1.2},
          {'P', eng::kKeyTab, 0, 0, 1.3},
          {'C', P, 3, 4, 1.4},
          {'C', C, 568, 320, 1.4},
          {'R', eng::kKeyTab, 0, 0, 1.4}}},
        {"a pad unplugged while holding A lifts the finger; the other pad's press stays",
         [](InputMapper& m) {
             m.buttonDown(SDL_CONTROLLER_BUTTON_A, 1, 1.0);
             m.buttonDown(SDL_CONTROLLER_BUTTON_A, 2, 1.1);
             // Holds are kept per pad: pad 2 still has A down, so neither the touch nor the Space
             // key ends until 1.3.
             m.padRemoved(1, 1.2);
             m.buttonUp(SDL_CONTROLLER_BUTTON_A, 2, 1.3);
         },
         {{'B', C, 568, 320, 1.0},
          {'P', eng::kKeySpace, 0, 0, 1.0},
          {'E', C, 568, 320, 1.3},
          {'R', eng::kKeySpace, 0, 0, 1.3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh timeline and mapper for each case, since held keys would otherwise carry over to
        // the next.
        eng::InputTimeline timeline;
        InputMapper mapper(timeline);
        // The centre touch lands at half this size, which gives the 568,320 in the table.
        mapper.setFrameSize(1136, 640);
        c.play(mapper);
        std::vector<Seen> seen = drain(timeline);
        EXPECT_EQ(seen, c.expect) << show(seen);
    }
}

// The centre touch is a key's stand-in (menus leave it to their focus), the pointer's is
// not; the mapper tells whether the pad was the last thing used.
TEST(InputMapper, MarksKeyTouchesAndTheLastDevice) {
    eng::InputTimeline timeline;
    InputMapper mapper(timeline);
    EXPECT_FALSE(mapper.lastInputFromPad());
    mapper.buttonDown(SDL_CONTROLLER_BUTTON_A, 0, 1.0);
    EXPECT_TRUE(mapper.lastInputFromPad());
    mapper.buttonUp(SDL_CONTROLLER_BUTTON_A, 0, 1.1);
    mapper.pointerDown({3, 4}, 1.2);
    EXPECT_FALSE(mapper.lastInputFromPad());
    // A resting stick's drift, a trigger and a stick coming back are not the player
    // taking up the pad; a tilt past the press threshold is.
    mapper.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 100, 0, 1.3);
    // Past a quarter of the travel but short of half, so it presses no direction and does not
    // count as using the pad.
    mapper.axisMotion(SDL_CONTROLLER_AXIS_LEFTY, -9000, 0, 1.3);
    mapper.axisMotion(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, 0, 1.3);
    EXPECT_FALSE(mapper.lastInputFromPad());
    mapper.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 20000, 0, 1.3);
    EXPECT_TRUE(mapper.lastInputFromPad());
    mapper.axisMotion(SDL_CONTROLLER_AXIS_LEFTX, 0, 0, 1.35);
    mapper.keyDown(SDLK_q, 0, false, 1.4);
    EXPECT_FALSE(mapper.lastInputFromPad());
    // Keys add nothing to this list because they carry no touches. What remains is pad A's touch
    // beginning and ending, both marked, and the pointer's press, which is not.
    std::vector<bool> fromKey;
    for (const TimedInput& in : timeline.takeBefore(1e9))
        for (const eng::ViewTouch& t : in.touches) fromKey.push_back(t.fromKey);
    EXPECT_EQ(fromKey, (std::vector<bool>{true, true, false}));
}

TEST(InputTimeline, HandsOverInTimeOrderAndOnlyWhatIsDue) {
    eng::InputTimeline timeline;
    InputMapper mapper(timeline);
    mapper.setFrameSize(100, 50);
    // Stamps arrive out of order (a script and live devices feed the same timeline).
    mapper.pointerDown({1, 1}, 0.30);
    // Added second but due first, so the timeline must order by stamp and not by arrival.
    mapper.keyDown(SDLK_TAB, 0, false, 0.10);
    mapper.keyUp(SDLK_TAB, 0.30);
    mapper.keyDown(SDLK_SPACE, 0, false, 0.2);

    std::vector<Seen> first;
    // The limit is exclusive: Space at 0.2 stays behind and only Tab's press at 0.10 comes out.
    // Any other kind would show up as a question mark.
    for (const TimedInput& in : timeline.takeBefore(0.2))
        first.push_back(
            {in.kind == TimedInput::Kind::KeyPressed ? 'P' : '?', in.keyCode, 0, 0, in.time});
    EXPECT_EQ(first, (std::vector<Seen>{{'P', eng::kKeyTab, 0, 0, 0.10}}));
    // Five inputs went in, because Space counts as a touch and a key, and one was taken out.
    EXPECT_EQ(timeline.size(), 4u);
    // A stamp exactly at a tick's end belongs to the next tick.
    EXPECT_EQ(timeline.takeBefore(0.2).size(), 0u);
    // Equal stamps keep the order in which they were added: the finger before its key at 0.2, the
    // pointer before Tab's release at 0.30.
    EXPECT_EQ(drain(timeline), (std::vector<Seen>{{'B', InputMapper::kCentreTouchId, 50, 25, 0.2},
                                                  {'P', eng::kKeySpace, 0, 0, 0.2},
                                                  {'B', InputMapper::kPointerTouchId, 1, 1, 0.30},
                                                  {'R', eng::kKeyTab, 0, 0, 0.30}}));
}

// --- splitting host time into ticks ---------------------------------------------------------

TEST(FrameClock, TicksDueDropTheOldestSurplusAndMapStamps) {
    const double dt = 1.0 / 60.0;
    eng::FrameClock clock(dt);
    clock.restart(10.0);
    struct Step {
        double hostNow;
        int cap;
        int ticks;
        double firstTick;  // host time of the first of them
    };
    // The steps share one clock, so each row depends on those before it. By the fifth, 4 ticks
    // have run and 14.2 have passed, so 10 are due; the cap lets 4 run, the 6 oldest are dropped
    // and the first one run starts at tick 10. The leftover 0.2 still counts towards the last row.
    const Step steps[] = {
        {10.0 + 0.5 * dt, 5, 0, 10.0},             // not a whole tick yet
        {10.0 + dt, 5, 1, 10.0},                   // exactly on the boundary
        {10.0 + 3.5 * dt, 5, 2, 10.0 + dt},        // the fraction stays for later
        {10.0 + 4.0 * dt, 5, 1, 10.0 + 3 * dt},    // and completes here
        {10.0 + 14.2 * dt, 4, 4, 10.0 + 10 * dt},  // a stall: six oldest dropped
        {10.0 + 15.0 * dt, 0, 1, 10.0 + 14 * dt},  // a cap below 1 still runs one
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hostNow);
        // This has to come before firstTickHostTime(), which tells of the latest advance. When no
        // tick is due, it gives the start of the one still filling up.
        EXPECT_EQ(clock.advance(s.hostNow, s.cap), s.ticks);
        EXPECT_NEAR(clock.firstTickHostTime(), s.firstTick, 1e-9);
    }
    // After the stall, an input from just before the frame lands in the last tick run,
    // one from the dropped stretch in the first.
    clock.restart(20.0);
    // Ten whole ticks are due and three may run, numbers 7, 8 and 9, so the first starts at 20 + 7
    // dt.
    ASSERT_EQ(clock.advance(20.0 + 10.5 * dt, 3), 3);
    const double directorAtFirst = 7.0;
    // The stamp lies 9.6 - 7 = 2.6 ticks after the first tick's start, which puts it inside the
    // third and last one.
    EXPECT_NEAR(clock.toDirectorTime(20.0 + 9.6 * dt, directorAtFirst), 7.0 + 2.6 * dt, 1e-9);
    // This stamp is from a dropped tick and maps to before the first tick's start. It is therefore
    // already due when that tick asks for its input, and is delivered late instead of being lost.
    EXPECT_LT(clock.toDirectorTime(20.0 + 2.0 * dt, directorAtFirst), directorAtFirst);
}

}  // namespace
