#pragma once
// The game type being played. Held in an int: a value outside the three types is
// representable and simply selects no pack.
enum class GameType : int { Levels = 0, Marathon = 1, Originals = 2 };
