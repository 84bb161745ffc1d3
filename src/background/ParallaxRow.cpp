/*
 * Keeps a row's tiles in left-to-right order through counted references, so listing a tile retains
 * it and dropping it gives up only the row's share.
 */
#include "background/ParallaxRow.h"

#include <algorithm>

ParallaxRow* ParallaxRow::create(eng::SpriteFrame* frame, float speed, float scale, float y,
                                 int z) {
    return eng::createAutoreleased<ParallaxRow>(frame, speed, scale, y, z);
}

bool ParallaxRow::init(eng::SpriteFrame* frame, float speed, float scale, float y, int z) {
    // A null frame is accepted and init still succeeds, so getFrame() can return nullptr.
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
    if (item) items_.emplace_back(item);
}

void ParallaxRow::insertItemAtFront(ParallaxItem* item) {
    if (item) items_.insert(items_.begin(), eng::RefPtr<ParallaxItem>(item));
}

void ParallaxRow::removeItem(ParallaxItem* item) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [item](const eng::RefPtr<ParallaxItem>& p) { return p.get() == item; });
    // This may release the last reference, leaving the caller's pointer dangling; a tile not in
    // the row changes nothing.
    if (it != items_.end()) items_.erase(it);
}

void ParallaxRow::removeAllItems() {
    // Released after the list is empty, in case a tile's destruction looks at the row.
    std::vector<eng::RefPtr<ParallaxItem>> items;
    items.swap(items_);
}
