#pragma once
// The tile sheets: what every gid is, and its drawing in each theme.
//
// A sheet is 512 points wide with 16 tiles of 32 x 32 points per row; gid n sits at column
// (n - 1) mod 16, row (n - 1) div 16. "Cartoon" has 8 rows (gids 1..128), the other themes
// 16 rows (gids 1..256). Gids not listed in the catalogue stay transparent.

#include <string>
#include <vector>

#include "Raster.h"
#include "Theme.h"

namespace assetgen {

inline constexpr int kTileSize = 32;
inline constexpr int kTilesPerRow = 16;
inline constexpr int kSheetWidth = kTileSize * kTilesPerRow;

int sheetHeight(Theme theme);  // in points

struct TileEntry {
    int gid = 0;
    std::string kind;  // machine name of what the tile does: "star", "obstacle", "ground", ...
    std::string name;  // what a level designer sees
    bool solid = false;
    int kindId = 0;  // the gid of the tile kind this art stands for (animation frames and
                     // second-backdrop art point back at the kind they show)
};

// Every gid that the theme's sheet draws, in gid order.
std::vector<TileEntry> tileCatalogue(Theme theme);
// The kind of a gid as the game sees it (the Cartoon gid numbering), 0 for empty.
int kindOfGid(Theme theme, int gid);

// scale 1: SD (1 pixel per point), 2: HD.
Rgba renderTileSheet(Theme theme, int scale);
// One tile drawn on its own (contact sheets).
Rgba renderTile(Theme theme, int gid, int scale);

}  // namespace assetgen
