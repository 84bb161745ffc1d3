#pragma once
// The tappable button of every menu screen: the engine's picture item, drawn half
// transparent while a finger is down on it. The label a screen puts on the picture is a
// child of the picture, so it dims with it.

#include "engine/MenuItem.h"

class QMenuItemSprite : public eng::MenuItemSprite {
  public:
    // The handler is a member of `target` receiving the tapped item. Null when the base
    // cannot be set up (no normal picture); a sprite's create never gives none, so a picture
    // made so needs no check.
    template <class T, class Base = T>
    static QMenuItemSprite* create(eng::Node* normalPicture, eng::Node* selectedPicture, T* target,
                                   void (Base::*handler)(eng::Ref* sender)) {
        return create(normalPicture, selectedPicture, eng::menuHandler<T, Base>(target, handler));
    }
    static QMenuItemSprite* create(eng::Node* normalPicture, eng::Node* selectedPicture,
                                   eng::MenuCallback handler);
    // No handler of its own: a sub-item of a toggle item, which carries the handler.
    static QMenuItemSprite* create(eng::Node* normalPicture);

    ~QMenuItemSprite() override;

    using eng::MenuItemSprite::init;
    bool init(eng::Node* normalPicture, eng::Node* selectedPicture, eng::MenuCallback handler);

    void selected() override;
    void unselected() override;

  protected:
    QMenuItemSprite() = default;
    friend struct eng::Creation;
};
