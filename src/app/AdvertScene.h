#pragma once
// The first scene: a full-window advert from the news feed that fades in from black, stays
// 3 s and fades back to black (4.05 s in all), then hands over to the splash scene. A tap
// (a touch that ends) cuts it short: the black cover fades in from wherever it is, and the
// splash follows once.

#include "engine/Layer.h"

namespace eng {
class LayerColor;
class Node;
class Scene;
class Sprite;
}  // namespace eng

class AdvertScene : public eng::Layer {
  public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kShowSeconds = 3.f;
    static constexpr float kSettleSeconds = 0.05f;

    // A new scene holding the advert layer, never null.
    static eng::Scene* createScene();
    bool init() override;

    // End of the cover's sequence: the splash scene replaces this one.
    void FadeInFinished();
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    eng::Sprite* getAdvertSprite() const { return advertSprite; }
    eng::LayerColor* getAdvertCover() const { return advertCover; }
    bool isLeaving() const { return leaving; }

  protected:
    AdvertScene() = default;
    friend struct eng::Creation;

  private:
    // Children of the layer, kept alive by it.
    eng::Sprite* advertSprite = nullptr;
    eng::LayerColor* advertCover = nullptr;
    eng::LayerColor* backdrop = nullptr;
    bool leaving = false;
    // The splash is asked for once, however the taps and the sequence fall.
    bool handedOver = false;
};
