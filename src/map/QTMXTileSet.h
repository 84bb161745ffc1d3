#pragma once
// One tile set of a map: tiles cut from one image in a grid with a margin around it and
// spacing between tiles. A plain record, filled by the map reader.

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

class QTMXTileSet : public eng::Ref {
  public:
    // Autoreleased and never null, all fields zero or empty.
    static QTMXTileSet* create();

    std::string name;
    int firstGid = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    // The image actually loaded (the override or the file's own image), as handed to the
    // texture cache; its content size in points. A tile set whose image did not load has
    // a zero image size and no tiles.
    std::string imageFile;
    eng::Size imageSize;

  protected:
    QTMXTileSet() = default;
    friend struct eng::Creation;
};
