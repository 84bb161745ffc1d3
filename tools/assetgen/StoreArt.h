#pragma once
// The store description "Store_Android.xml": the four themes (Cartoon owned from the start),
// the nine balls (ball 1 owned from the start) and the four token packs, with their prices
// in stars and the pictures of the menu sheet that show them.

#include "Output.h"

namespace assetgen {

void writeStore(Output& out);

}  // namespace assetgen
