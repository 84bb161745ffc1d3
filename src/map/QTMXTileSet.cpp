/*
 * Makes blank tile sets through an init that cannot fail.
 */
#include "map/QTMXTileSet.h"

QTMXTileSet* QTMXTileSet::create() {
    return eng::createAutoreleased<QTMXTileSet>(eng::initBy, [](QTMXTileSet&) { return true; });
}
