#pragma once
// What the store and level screens need of the menu scene they are shown in: its layer of
// screen widgets, its buttons, its screen changes, dialogs and curtain. The menu scene
// implements it; the screens keep their own state and never reach past it (not into the
// game, which the menu scene starts).

#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"
#include "progress/MenuCodes.h"

namespace eng {
class Label;
class Layer;
class Menu;
class MenuItem;
}  // namespace eng

// A menu button: a picture of the theme's menu sheet with a label on it, in a one-item menu
// that has been added to the screen layer. Every field is set (a missing picture is an empty
// one, never a null).
struct ScreenButton {
    eng::Menu* menu = nullptr;
    eng::MenuItem* item = nullptr;
    eng::Label* label = nullptr;
    float w = 0.f, h = 0.f;
};

class MenuScreenHost {
  public:
    using Tap = std::function<void(eng::Ref* sender)>;

    virtual eng::Layer* screenLayer() const = 0;
    virtual eng::Size screenSize() const = 0;
    virtual float screenLabelLift() const = 0;
    virtual float screenLabelInset() const = 0;
    // The theme's menu font file.
    virtual std::string screenFont() const = 0;
    // A button entering from the right (label at its inner, left side) or from the left.
    virtual ScreenButton addScreenButton(const std::string& text, const std::string& frame,
                                         bool fromRight, float labelScale, Tap tap) = 0;
    // True while screen-changing taps are refused: a change is pending, or the scene is
    // being left.
    virtual bool screenLocked() const = 0;
    virtual bool sceneLeaving() const = 0;
    virtual void screenClick() const = 0;
    // Records the transition code and builds that screen `delay` seconds later.
    virtual void screenChange(MenuCodes::Transition code, float delay) = 0;
    // Opens a host alert after recording its kind as the pending dialog.
    virtual void screenDialog(MenuCodes::AlertKind kind, const std::string& title,
                              const std::string& message, const std::string& positive,
                              const std::string& negative, const std::string& neutral) = 0;
    virtual int pendingDialog() const = 0;
    // The curtain fade that rebuilds the menu scene (a new theme).
    virtual void rebuildMenuScene() = 0;
    // Leaves for the game scene with the chosen level.
    virtual void startGame() = 0;
    virtual bool rewardedVideoAvailable() const = 0;
    virtual bool offerWallAvailable() const = 0;

  protected:
    ~MenuScreenHost() = default;
};
