#pragma once
// The maker's splash "QorvaSplash.png" on black, with one of three entrance animations
// drawn at random (a fade, a pop, a roll-in); then the menu scene. It starts the menu
// music, when music is on, so that it plays on into the menu.

#include "engine/Layer.h"

namespace eng {
class LayerColor;
class Node;
class Scene;
class Sprite;
}  // namespace eng

class SplashScene : public eng::Layer {
  public:
    enum Variant { Fade = 0, Pop = 1, RollIn = 2 };
    static constexpr const char* kSplashImage = "QorvaSplash.png";
    static constexpr const char* kMusic = "Menu.mp3";
    static constexpr float kMusicVolume = 0.8f;

    // A new scene holding the splash layer, never null. The variant is drawn from the
    // game's random source.
    static eng::Scene* createScene();
    // The same with a chosen variant (0, 1 or 2).
    static eng::Scene* createScene(int variant);
    bool init() override;
    bool init(int variant);

    // End of the splash sprite's sequence: hides it; the menu scene replaces this one.
    void AnimationFinished(eng::Node* sender);

    int getVariant() const { return variant; }
    eng::Sprite* getSplashSprite() const { return splash; }

  protected:
    SplashScene() = default;
    friend struct eng::Creation;

  private:
    // Children of the layer, kept alive by it.
    eng::LayerColor* black = nullptr;
    eng::Sprite* splash = nullptr;
    int variant = 0;
};
