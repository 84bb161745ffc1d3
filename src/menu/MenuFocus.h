#pragma once
// The keyboard and gamepad focus of the menu screen on show. The buttons of the screen (the
// holders in the screens' layer, each item of them that is enabled and visible) form a ring
// in reading order: rows from the top, each from the left. Right, Down and Tab move the focus
// to the next button, Left, Up and Shift+Tab to the previous one, wrapping round; Enter and
// Space (gamepad A) press the focused button: going down shows its pressed picture, letting
// go activates it, as a tap on it would. While the frame is hidden, a moving key only shows
// it where it is.
//
// The frame, in the theme's colours, follows the focused button; it shows once a key is used
// and hides at a touch (not at one a key stands in for). The layer lies above the screens,
// so it sees every touch first, and lets each pass. When a new screen is built the focus
// goes to the button named by `newScreen` (the one that opened the screen being left), else
// to the first one that is not "Back"; a button rebuilt in place (the store's Buy becoming
// Select) hands the focus to the one nearest to where it was. The scene says when keys may
// act at all (`refused`: its tap lock, a slide, leaving): then a key does nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {
class MenuItem;
}

class MenuFocus : public eng::Layer {
  public:
    struct Style {
        eng::Color4B inner;  // the frame
        eng::Color4B outer;  // its outline, which keeps it clear on any backdrop
    };
    // The frame's colours in a theme (Cartoon, Futuristic, Doodle, Retro).
    static Style styleFor(const std::string& theme);

    // Never null.
    static MenuFocus* create(eng::Node* screens, Style style, std::function<bool()> refused);

    // A new screen is being built: the focus goes to the button labelled `label` once it is
    // on show (else to the first button but "Back").
    void newScreen(std::string label);
    // The focused button's label ("" when none).
    std::string focusedLabel() const;
    eng::MenuItem* getFocusedItem() const;
    bool isFrameShown() const;
    // The ring as it is now, in reading order.
    std::vector<eng::MenuItem*> ring() const;

    // True when the focus took the key.
    bool keyPressed(int keyCode);
    bool keyReleased(int keyCode);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void update(float dt) override;

    // The label shown on a menu item (the shown choice, for toggles), or "".
    static std::string labelOf(const eng::MenuItem* item);

  protected:
    MenuFocus() = default;
    friend struct eng::Creation;

  private:
    bool build(eng::Node* screens, Style style, std::function<bool()> refused);
    // The item's box in the window.
    static eng::Rect worldBox(const eng::MenuItem* item);
    // Picks the button to focus when none on show has it.
    void choose(const std::vector<eng::MenuItem*>& buttons);
    void moveFocus(int step);
    void letGoOfPress();
    void placeFrame();

    eng::Node* screens_ = nullptr;
    std::function<bool()> refused_;
    eng::RefPtr<eng::MenuItem> focused_;
    eng::RefPtr<eng::MenuItem> pressed_;
    int pressedKey_ = 0;
    std::string wanted_;  // the label to focus on the screen being built
    bool hadFocus_ = false;
    eng::Rect lastBox_;
    bool shown_ = false;
    eng::Node* frame_ = nullptr;  // eight bars: the outline, then the frame
};
