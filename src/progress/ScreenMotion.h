#pragma once
// The eased slide that brings a screen's widgets in and takes them out again, shared by the
// menu scene and the store and level screens it shows, so every screen moves alike.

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

}  // namespace progress
