#pragma once
// The developer view of `rollvex3 --backdrop WORLD:VARIANT`: one backdrop alone, scrolling
// as behind a running game, so each world and variant can be looked at in a window or
// written with --headless --screenshot.

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Layer.h"

struct BackdropChoice {
    bool requested = false;
    int world = 0;    // a Worlds value
    int variant = 1;  // 1 or 2
};

// Parses "Cartoon:1", "retro:2", "3:1" ...; false with `error` saying what was wrong.
bool ParseBackdropChoice(const std::string& text, BackdropChoice& choice, std::string& error);

// Takes "--backdrop VALUE" or "--backdrop=VALUE" out of `args` (the program's other options
// are left for the host). False with `error` set when the value is missing or bad.
bool TakeBackdropOption(std::vector<std::string>& args, BackdropChoice& choice, std::string& error);

// The line --help adds for the option. Inline: the desktop launcher prints it without
// loading the game library.
inline const char* BackdropOptionHelp() {
    return "  --backdrop W:V     show the backdrop of world W (Cartoon, Futuristic, Doodle,\n"
           "                     Retro) in variant V (1 or 2) alone, scrolling as in the game\n";
}

// The scene layer of the view: the backdrop, scrolled every tick by what the game scene
// passes for a ball running at `kBallSpeed` points per second.
class BackdropViewLayer : public eng::Layer {
  public:
    static constexpr float kBallSpeed = 240.f;
    // Never null.
    static BackdropViewLayer* create(int world, int variant);
    using eng::Layer::init;
    bool init(int world, int variant);
    void update(float dt) override;
    class BackgroundNode* getBackground() const {
        return background_;
    }

  protected:
    BackdropViewLayer() = default;
    friend struct eng::Creation;

  private:
    class BackgroundNode* background_ = nullptr;  // a child
};

class BackdropApp : public eng::Application {
  public:
    explicit BackdropApp(BackdropChoice choice) : choice_(choice) {}
    bool applicationDidFinishLaunching() override;

  private:
    BackdropChoice choice_;
};
