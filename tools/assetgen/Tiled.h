#pragma once
// Files for level designers: a Tiled tileset per theme naming what each tile does, a Tiled
// project, and a level template whose layer data is base64 + zlib, the form the game reads.

#include <string>

#include "Output.h"

namespace assetgen {

std::string base64(const std::string& bytes);
void writeTiled(Output& out);

}  // namespace assetgen
