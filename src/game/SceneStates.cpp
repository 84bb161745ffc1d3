/*
 * Checks a requested phase change against a fixed table of from-to pairs, with idle handled
 * outside it.
 */
#include "game/SceneStates.h"

namespace {

using P = PlayPhases;

struct Transition {
    std::int32_t from, to;
};

constexpr Transition kTransitions[] = {
    {P::kIdle, P::kGetReady},     {P::kGetReady, P::kWaiting},  {P::kWaiting, P::kPlaying},
    {P::kWaiting, P::kCompleted}, {P::kPlaying, P::kCompleted}, {P::kPlaying, P::kCrashed},
    {P::kCompleted, P::kEnding},
};

}  // namespace

bool sceneTransitionAllowed(std::int32_t from, std::int32_t to) {
    // Idle is accepted from every phase, idle included; no other phase may change to itself.
    if (to == P::kIdle) return true;
    for (const Transition& t : kTransitions)
        if (t.from == from && t.to == to) return true;
    return false;
}
