#pragma once
// The eased slide that brings a screen's widgets in and takes them out again, shared by the
// menu scene and the store and level screens it shows, so every screen moves alike; and the
// paging arrows those screens slide in.

#include "progress/MenuScreenHost.h"

namespace eng {
class Menu;
class Node;
}  // namespace eng

namespace progress {

// Moves `holder` by (dx, dy) over `duration` seconds after `delay`: easing out as it comes
// in, easing in as it leaves. Nothing happens without a holder.
void slideHolder(eng::Node* holder, float delay, float dx, float dy, float duration, bool easeOut);

// The width of a one-item menu's button; 0 without a menu or a button.
float holderWidth(const eng::Menu* holder);

// A paging button at mid-height sliding in over `duration`: "next" (">") from the right,
// else "previous" ("<") from the left. The Futuristic theme shows a "V" turned either way.
ScreenButton addPageArrow(MenuScreenHost& host, bool next, float duration, MenuScreenHost::Tap tap);

}  // namespace progress
