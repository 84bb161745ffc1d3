#pragma once
// A small tour of the engine for the host tests (the program itself runs the game):
// colour layers, a rolling and jumping ball, flipped and fading sprites, a twinkling sky of
// stars in one batch, a clipped scrolling strip, bitmap-font labels and a button that
// answers. Everything is drawn from pictures made in code, so it needs no asset files;
// "Music/Menu.mp3" plays when the assets have it.
//
// A tap anywhere (Space, Up, W, gamepad A) makes the ball jump; the button counts its taps
// and announces each through the custom event kDemoButtonEvent, whose user data points to
// the new count (an int).

#include <cstdint>
#include <string>

#include "engine/Application.h"
#include "engine/Layer.h"

namespace eng {
class Label;
class MenuItemSprite;
class Node;
class Ref;
class Scene;
}  // namespace eng

inline constexpr const char* kDemoButtonEvent = "DemoButtonTapped";

class DemoScene : public eng::Layer {
  public:
    static eng::Scene* createScene();
    static DemoScene* create();
    bool init() override;

    void ButtonTapped(eng::Ref* sender);
    int getTapCount() const { return taps_; }
    // Where the button is, in design units (for scripted runs and tests).
    static eng::Vec2 buttonPosition();
    // The bitmap font the labels use (DemoApp writes one and sets it).
    static void setFontFile(const std::string& fntFile);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    // The back key asks whether to leave; "Yes" ends the program.
    void onKeyReleased(int keyCode) override;
    void onEnter() override;
    void onExit() override;

  protected:
    DemoScene() = default;
    friend struct eng::Creation;

  private:
    void jump();

    eng::Node* ball_ = nullptr;  // children of the layer's tree
    eng::Label* counter_ = nullptr;
    eng::MenuItemSprite* button_ = nullptr;
    int taps_ = 0;
    bool askingToLeave_ = false;
    std::uint64_t alertListener_ = 0;
};

// Launches the demo: writes its pixel font to a private temporary folder, runs the demo
// scene, whose labels read the font, and removes the folder again.
class DemoApp : public eng::Application {
  public:
    DemoApp();
    ~DemoApp() override;
    bool applicationDidFinishLaunching() override;
};

// Writes "DemoPixel.fnt" and "DemoPixel.png" (a 5 x 7 pixel font of capitals, digits and
// some punctuation; lower case shows as capitals) into `folder`, at `scale` image pixels per
// font pixel. False when the files cannot be written.
bool writeDemoFont(const std::string& folder, int scale);
