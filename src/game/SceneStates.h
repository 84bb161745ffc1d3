#pragma once
// The game scene's phases and the changes between them, listed once. GameScene changes its
// phase only through these; a change not listed is refused, so a late call-back (a logo
// that arrives after the player has left, a crash's fade after an exit) cannot move the
// scene back into play.

#include <cstdint>

#include "game/PlayRules.h"

// Whether the scene may go from phase `from` to phase `to`:
//   any          -> idle       a level start, or leaving for the menu
//   idle         -> get ready  the level is prepared; "Ready" moves in
//   get ready    -> waiting    "Ready" has arrived
//   waiting      -> playing    the first tap, once "Ready" has gone
//   waiting, playing -> completed  the far end, or a token spent
//   playing      -> crashed    the ball hit something
//   completed    -> ending     the pack's last level is done
bool sceneTransitionAllowed(std::int32_t from, std::int32_t to);
