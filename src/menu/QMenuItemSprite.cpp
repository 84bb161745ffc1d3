/*
 * Makes tappable picture items and shows a press by fading the normal picture to opacity 128, then
 * back to 255 on release. The one-picture create goes through the three-argument one, which passes
 * on what init needs to set up the base item.
 */
#include "menu/QMenuItemSprite.h"

QMenuItemSprite::~QMenuItemSprite() = default;

QMenuItemSprite* QMenuItemSprite::create(eng::Node* normalPicture, eng::Node* selectedPicture,
                                         eng::MenuCallback handler) {
    return eng::createAutoreleased<QMenuItemSprite>(normalPicture, selectedPicture,
                                                    std::move(handler));
}

QMenuItemSprite* QMenuItemSprite::create(eng::Node* normalPicture) {
    return create(normalPicture, nullptr, eng::MenuCallback{});
}

bool QMenuItemSprite::init(eng::Node* normalPicture, eng::Node* selectedPicture,
                           eng::MenuCallback handler) {
    return initWithNormalSprite(normalPicture, selectedPicture, nullptr, std::move(handler));
}

// The base handles its own state first; an item without a normal picture is simply not faded.
void QMenuItemSprite::selected() {
    eng::MenuItemSprite::selected();
    if (eng::Node* picture = getNormalImage()) picture->setOpacity(128);
}

void QMenuItemSprite::unselected() {
    eng::MenuItemSprite::unselected();
    if (eng::Node* picture = getNormalImage()) picture->setOpacity(255);
}
