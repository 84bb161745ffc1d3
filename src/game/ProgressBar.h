#pragma once
// The thin bar along the top edge of a level: how much of the level's path the ball has
// covered, in the theme's colours, with a marker at the best share reached so far. It only
// draws: no rule, timing or stored value depends on it.

#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

namespace eng {
class LayerColor;
}

class ProgressBar : public eng::Node {
  public:
    struct Style {
        eng::Color4B fill;    // the covered part and the best marker's core
        eng::Color4B groove;  // the part still to go, clear on any backdrop
    };
    // The colours of a theme (Cartoon, Futuristic, Doodle, Retro): those of the menus' focus
    // frame, so the game reads as the same game.
    static Style styleFor(const std::string& theme);
    // Spans the window's width at its top edge. Never null.
    static ProgressBar* create(const std::string& theme);

    void setFraction(float fraction);
    // The best share so far, 0-100; 0 hides the marker.
    void setBest(int percent);

    float getFraction() const { return fraction_; }
    int getBest() const { return best_; }
    eng::LayerColor* getFill() const { return fill_; }
    eng::LayerColor* getMarker() const { return marker_; }

    static constexpr float kHeight = 3.f;

  protected:
    ProgressBar() = default;
    friend struct eng::Creation;

  private:
    bool build(const std::string& theme);
    float width_ = 0.f;
    float fraction_ = -1.f;
    int best_ = -1;
    eng::LayerColor* fill_ = nullptr;
    eng::LayerColor* marker_ = nullptr;
};
