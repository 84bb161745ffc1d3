#pragma once
// What a level file offers in stars, as the game counts them: a yellow star 1, a blue one 5,
// in the layer named "Level". Reads the file alone, without building a map node, for
// screens that show a level's record. A missing or unreadable file offers 0.

#include <string>

int levelStarTotal(const std::string& file);
