/*
 * Puts menu widgets in motion. slideHolder moves a widget by an offset from where it stands, so
 * callers first place it off screen and later send it back by its width, which holderWidth reads;
 * addPageArrow does the first half of this for the paging buttons.
 */
#include "progress/ScreenMotion.h"

#include <utility>

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "progress/GameState.h"

using namespace eng;

namespace progress {

void slideHolder(Node* holder, float delay, float dx, float dy, float duration, bool easeOut) {
    if (!holder) return;
    ActionInterval* move = MoveBy::create(duration, Vec2(dx, dy));
    ActionInterval* eased = easeOut ? static_cast<ActionInterval*>(EaseSineOut::create(move))
                                    : static_cast<ActionInterval*>(EaseSineIn::create(move));
    if (delay > 0.f)
        holder->runAction(Sequence::create(DelayTime::create(delay), eased));
    else
        holder->runAction(eased);
}

float holderWidth(const Menu* holder) {
    if (!holder || holder->getChildrenCount() == 0) return 0.f;
    return holder->getChildren().front()->getContentSize().width;
}

ScreenButton addPageArrow(MenuScreenHost& host, bool next, float duration,
                          MenuScreenHost::Tap tap) {
    const Size win = host.screenSize();
    const float inset = host.screenLabelInset(), lift = host.screenLabelLift();
    const bool futuristic = GameState::getInstance().themeName == "Futuristic";
    ScreenButton b = host.addScreenButton(futuristic ? "V" : (next ? ">" : "<"),
                                          next ? "Menu_Button_6.png" : "Menu_Button_5.png", next,
                                          1.f, std::move(tap));
    b.label->setPosition(next ? inset : b.w - inset, b.h / 2 + 2 * lift);
    if (futuristic) {
        b.label->setRotation(next ? -90.f : 90.f);
        b.label->setPosition(b.label->getPosition() + Vec2(next ? 25.f : -25.f, -13.f));
    }
    // Centred half a width past the edge, the button is just out of view, and a slide by its full
    // width brings it flush with that edge: 100 wide on an 800 wide screen, "next" goes from 850
    // to 750 and "previous" from -50 to 50.
    b.menu->setPosition(next ? win.width + b.w / 2 : -b.w / 2, win.height / 2);
    slideHolder(b.menu, 0.f, next ? -b.w : b.w, 0.f, duration, true);
    return b;
}

}  // namespace progress
