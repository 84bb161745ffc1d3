#include "background/ParallaxRow.h"

#include <algorithm>

ParallaxRow* ParallaxRow::create(eng::SpriteFrame* frame, float speed, float scale, float y,
                                 int z) {
    return eng::createAutoreleased<ParallaxRow>(frame, speed, scale, y, z);
}

bool ParallaxRow::init(eng::SpriteFrame* frame, float speed, float scale, float y, int z) {
    frame_ = eng::RefPtr<eng::SpriteFrame>(frame);
    speed_ = speed;
    scale_ = scale;
    y_ = y;
    z_ = z;
    return true;
}

ParallaxRow::~ParallaxRow() {
    removeAllItems();
}

void ParallaxRow::appendItem(ParallaxItem* item) {
    if (!item) return;
    item->retain();
    items_.push_back(item);
}

void ParallaxRow::insertItemAtFront(ParallaxItem* item) {
    if (!item) return;
    item->retain();
    items_.insert(items_.begin(), item);
}

void ParallaxRow::removeItem(ParallaxItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->release();
}

void ParallaxRow::removeAllItems() {
    std::vector<ParallaxItem*> items;
    items.swap(items_);
    for (ParallaxItem* item : items) item->release();
}
