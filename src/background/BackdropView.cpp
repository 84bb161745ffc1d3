/*
 * Turns the --backdrop option into a choice of world and variant and shows that backdrop by
 * itself. TakeBackdropOption removes the option from the arguments and has ParseBackdropChoice
 * read its value; BackdropApp then runs a scene whose layer builds a BackgroundNode and scrolls it
 * on each tick.
 */
#include "background/BackdropView.h"

#include <cctype>

#include "background/BackgroundNode.h"
#include "engine/Director.h"
#include "engine/OptionReader.h"
#include "engine/Scene.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ParseBackdropChoice(const std::string& text, BackdropChoice& choice, std::string& error) {
    const auto colon = text.find(':');
    const std::string world = lower(text.substr(0, colon));
    // "Doodle:2" splits into "doodle" and "2". Without a colon the whole text is the world and the
    // variant is empty, which the check below refuses.
    const std::string variant = colon == std::string::npos ? "" : text.substr(colon + 1);
    const char* names[4] = {"cartoon", "futuristic", "doodle", "retro"};
    int w = -1;
    // The index found here is later cast to Worlds, so the names must stay in the order of that
    // enum.
    for (int i = 0; i < 4; ++i)
        if (world == names[i] || world == std::to_string(i)) w = i;
    if (w < 0 || (variant != "1" && variant != "2")) {
        error =
            "--backdrop: expected WORLD:VARIANT with WORLD one of Cartoon, Futuristic, "
            "Doodle, Retro (or 0 to 3) and VARIANT 1 or 2, not '" +
            text + "'";
        return false;
    }
    // `choice` is written only once both parts are accepted; a refused text leaves it as it was.
    choice.requested = true;
    choice.world = w;
    choice.variant = variant == "2" ? 2 : 1;
    return true;
}

bool TakeBackdropOption(std::vector<std::string>& args, BackdropChoice& choice,
                        std::string& error) {
    // The first --backdrop is the view's; a second is left for the host, which refuses it.
    bool taken = false;
    bool readable = true;
    eng::OptionReader reader(args);
    while (reader.next()) {
        if (taken || reader.name() != "--backdrop") {
            reader.keep();
            continue;
        }
        std::string value;
        if (!reader.value(value)) {
            error = "--backdrop needs a value WORLD:VARIANT, e.g. --backdrop Doodle:2";
            return false;
        }
        // A bad value does not end the loop: the option is still taken out of `args`, and the
        // false result is returned at the end. A missing value returns before `args` is replaced.
        readable = ParseBackdropChoice(value, choice, error);
        taken = true;
    }
    args = reader.rest();
    return readable;
}

BackdropViewLayer* BackdropViewLayer::create(int world, int variant) {
    return eng::createAutoreleased<BackdropViewLayer>(world, variant);
}

bool BackdropViewLayer::init(int world, int variant) {
    if (!eng::Layer::init()) return false;
    background_ = BackgroundNode::create();
    addChild(background_, 0);
    background_->PrepareBackground(static_cast<Worlds>(world), variant, 0);
    scheduleUpdate();
    return true;
}

void BackdropViewLayer::update(float dt) {
    // The game scene scrolls by 5 x (the map's movement this frame) x dt; the map moves
    // left as the ball runs right.
    const float mapMovement = -kBallSpeed * dt;
    // For a tick of 1/60 second the map moves -4 points and the backdrop gets -4 / 60 x 5, about
    // -0.33; negative scrolls left.
    background_->UpdateBackground(mapMovement * dt * 5.f);
}

bool BackdropApp::applicationDidFinishLaunching() {
    eng::Scene* scene = eng::Scene::create();
    BackdropViewLayer* layer = BackdropViewLayer::create(choice_.world, choice_.variant);
    scene->addChild(layer);
    eng::Director::getInstance()->runWithScene(scene);
    return true;
}
