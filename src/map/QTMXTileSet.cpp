#include "map/QTMXTileSet.h"

QTMXTileSet* QTMXTileSet::create() {
    auto* set = new QTMXTileSet();
    set->autorelease();
    return set;
}
