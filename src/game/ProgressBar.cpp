/*
 * Draws level progress as two strips of colour, a groove across the window's width and a fill over
 * it whose width follows the fraction, plus a small marker for the best percentage. The setters
 * clamp their input and return early when the value is unchanged, so repeated calls leave the
 * nodes alone.
 */
#include "game/ProgressBar.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/LayerColor.h"

namespace {

constexpr float kMarkerWidth = 2.f;
constexpr float kMarkerHeight = 7.f;

}  // namespace

ProgressBar::Style ProgressBar::styleFor(const std::string& theme) {
    if (theme == "Futuristic") return {{0, 240, 255, 255}, {0, 40, 90, 160}};
    if (theme == "Doodle") return {{40, 70, 200, 255}, {255, 255, 255, 170}};
    if (theme == "Retro") return {{255, 255, 255, 255}, {0, 0, 0, 170}};
    // Any name not matched above, Cartoon included, gets these colours.
    return {{255, 222, 40, 255}, {110, 50, 0, 160}};
}

ProgressBar* ProgressBar::create(const std::string& theme) {
    return eng::createAutoreleased<ProgressBar>(eng::initBy,
                                                [&](ProgressBar& b) { return b.build(theme); });
}

bool ProgressBar::build(const std::string& theme) {
    if (!Node::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    width_ = win.width;
    const Style style = styleFor(theme);
    const float y = win.height - kHeight;
    auto* groove = eng::LayerColor::create(style.groove, width_, kHeight);
    groove->setPosition(0.f, y);
    addChild(groove);
    fill_ = eng::LayerColor::create(style.fill, 0.f, kHeight);
    fill_->setPosition(0.f, y);
    addChild(fill_);
    // The marker hangs below the bar, outlined in the groove's colour.
    marker_ = eng::LayerColor::create(style.groove, kMarkerWidth + 2.f, kMarkerHeight + 1.f);
    auto* core = eng::LayerColor::create(style.fill, kMarkerWidth, kMarkerHeight);
    core->setPosition(1.f, 1.f);
    marker_->addChild(core);
    marker_->setVisible(false);
    addChild(marker_);
    // The fields start at -1, which no clamped value equals, so these first calls get past the
    // early returns and bring the nodes into step.
    setFraction(0.f);
    setBest(0);
    return true;
}

void ProgressBar::setFraction(float fraction) {
    fraction = std::clamp(fraction, 0.f, 1.f);
    if (fraction == fraction_) return;
    fraction_ = fraction;
    fill_->changeWidth(width_ * fraction);
}

void ProgressBar::setBest(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == best_) return;
    best_ = percent;
    marker_->setVisible(percent > 0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Centres the marker, 4 wide with its outline, on the percentage: at width 480, 50 gives 240 -
    // 1 - 1 = 238. The clamp keeps it whole at the ends, so 100 gives 476 instead of 478.
    const float x =
        std::clamp(width_ * static_cast<float>(percent) / 100.f - kMarkerWidth / 2.f - 1.f, 0.f,
                   width_ - kMarkerWidth - 2.f);
    marker_->setPosition(x, win.height - kMarkerHeight - 1.f);
}
