#pragma once
// The ending texts and the credits, written as the game's own words.

#include "Output.h"

namespace assetgen {

void writeTexts(Output& out);

}  // namespace assetgen
