#include "progress/ScreenMotion.h"

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Menu.h"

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

}  // namespace progress
