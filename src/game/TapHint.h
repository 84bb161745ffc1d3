#pragma once
// The first minute's prompt: a line in the HUD's font saying how to jump on this device
// ("Tap to jump" on a phone; "Tap, click or press Space to jump" on the desktop, and
// "Press A to jump" while a gamepad is what the player last used). It shows from every
// "Get Ready!" until play starts; on the first level of a pack it stays until the first
// jump. It sits at the top right, under nothing of the HUD and above the track, so it covers
// neither the ball's way in from the left nor the first obstacles. It only draws: no rule,
// timing or stored value depends on it.

#include <string>

#include "engine/Node.h"

namespace eng {
class Label;
}

class TapHint : public eng::Node {
  public:
    // font: the HUD's bitmap font; left: where the room it may fill starts (after the pause
    // icon). It ends a margin short of the window's right edge. Never null.
    static TapHint* create(const std::string& font, float left);

    // "Get Ready!" comes in; untilJump: the hint outlasts the start of play.
    void showHint(bool untilJump);
    // Play starts (the tap that dismisses "Get Ready!").
    void tapped();
    void jumped();
    // A crash or the level's completion.
    void hideHint();

    bool isShown() const { return isVisible(); }
    eng::Label* getLabel() const { return label_; }
    // The line for a desktop or a phone, with the pad's button when a pad was used last.
    static std::string textFor(bool desktop, bool pad);

    void update(float dt) override;

  protected:
    TapHint() = default;
    friend struct eng::Creation;

  private:
    bool build(const std::string& font, float left);
    void refresh();

    eng::Label* label_ = nullptr;
    float room_ = 0.f;
    bool untilJump_ = false;
    bool pad_ = false;
};
