/*
 * Builds and runs the pack-choice screens and the level-selection screen on top of a host that
 * supplies buttons, the tap lock, dialogs and screen changes. The move-in methods create the
 * buttons off screen, keep their menus in members and slide them in; the move-out methods slide
 * those same menus away. A tap is dropped while the host is locked; otherwise it writes the choice
 * into GameState, from which the level selection then works out its pack. UpdateLevelSelection
 * fills in the level number, the record and the arrows, which hold only placeholders after the
 * move-in.
 */
#include "progress/LevelScreens.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "map/LevelStars.h"
#include "progress/GameState.h"
#include "progress/LevelRecord.h"
#include "progress/MenuCodes.h"
#include "progress/ProgressTables.h"
#include "progress/ScreenMotion.h"

using namespace eng;

namespace {

// Also part of the 0.45 that the pack screens hand to screenChange: their longest slide delay,
// 0.2, plus this 0.25. Changing one means changing the other.
constexpr float kSlide = 0.25f;
// The record's two lines in the level-selection panel, between "Level :" and the number.
constexpr float kRecordScale = 0.36f;

// Horizontal moves only: a negative dx goes left, a positive one right. Arrivals pass true for
// easeOut, departures false.
void slide(Node* node, float delay, float dx, bool easeOut) {
    progress::slideHolder(node, delay, dx, 0.f, kSlide, easeOut);
}

// Null when the game type and pack select nothing, so callers check it. Marathon gives its pack 1
// whatever levelPack was left at by another game type. Not to be confused with
// progress::playedPack, which falls back to some pack and never gives null.
const progress::Pack* playedPack() {
    const GameState& g = GameState::getInstance();
    return progress::findSelectionPack(g.gameType, g.levelPack);
}

}  // namespace

LevelScreens::LevelScreens(MenuScreenHost& host) : host_(host) {}

// --- pack screens ------------------------------------------------------------------------------

void LevelScreens::movePackMenuIn(bool originals) {
    // One builder for both pack screens; the flag picks the texts, the unlock test and what the
    // taps do. The buttons' handlers capture this object, so it must be alive for as long as they
    // can be tapped.
    const GameState& g = GameState::getInstance();
    const float winW = host_.screenSize().width;
    const bool unlocked = originals ? g.IsEvolutionUnlocked() : g.IsWiseUnlocked();
    // A locked second pack still gets a button, labelled "?", whose tap explains how to unlock it.
    const char* second = unlocked ? (originals ? "Evolution" : "Wise") : "?";
    ScreenButton b2 =
        host_.addScreenButton(second, "Menu_Button_1.png", true, 0.5f,
                              [this, originals](Ref*) { secondPackTapped(originals); });
    ScreenButton b1 = host_.addScreenButton(
        originals ? "Beginning" : "Novice", "Menu_Button_1.png", true, originals ? 0.425f : 0.5f,
        [this, originals](Ref*) { firstPackTapped(originals); });
    ScreenButton back = host_.addScreenButton("Back", "Menu_Button_2.png", true, 0.5f,
                                              [this](Ref*) { packBackTapped(); });
    // Both pack screens share these three members, which is why one movePackMenuOut serves them
    // both.
    secondPackMenu_ = RefPtr<Menu>(b2.menu);
    firstPackMenu_ = RefPtr<Menu>(b1.menu);
    packBackMenu_ = RefPtr<Menu>(back.menu);
    float y = 0.f;
    // Each button starts beyond the right edge and moves left by its own width. On a screen 1000
    // wide, a button 200 wide starts at 1000 + 100 + 20 = 1120 and comes to rest at 920. The
    // heights are worked out from the bottom up, each from the one before, while the delays run
    // the other way, so "Back" moves first.
    b2.menu->setPosition(winW + b2.w / 2 + 20.f, b2.h / 2 + 60.f);
    y = b2.menu->getPositionY();
    slide(b2.menu, 0.2f, -b2.w, true);
    b1.menu->setPosition(winW + b1.w / 2 + 30.f, y + b1.h / 2 + 30.f);
    y = b1.menu->getPositionY();
    slide(b1.menu, 0.1f, -b1.w, true);
    back.menu->setPosition(winW + back.w / 2 + 2.f, y + back.h / 2 + 30.f);
    slide(back.menu, 0.f, -back.w, true);
}

void LevelScreens::movePackMenuOut() {
    slide(packBackMenu_.get(), 0.f, progress::holderWidth(packBackMenu_.get()), false);
    slide(firstPackMenu_.get(), 0.1f, progress::holderWidth(firstPackMenu_.get()), false);
    slide(secondPackMenu_.get(), 0.2f, progress::holderWidth(secondPackMenu_.get()), false);
}

void LevelScreens::MoveLevelPackMenuIn() {
    movePackMenuIn(false);
}
void LevelScreens::MoveLevelPackMenuOut() {
    movePackMenuOut();
}
void LevelScreens::MoveOriginalsLevelPackMenuIn() {
    movePackMenuIn(true);
}
void LevelScreens::MoveOriginalsLevelPackMenuOut() {
    movePackMenuOut();
}

void LevelScreens::secondPackTapped(bool originals) {
    if (host_.screenLocked()) return;
    host_.screenClick();
    GameState& g = GameState::getInstance();
    // Tested afresh from the progress, not from the label. With 65 levels in the first pack,
    // "Wise" opens once the highest level is 66, that is, past the last one.
    if (!(originals ? g.IsEvolutionUnlocked() : g.IsWiseUnlocked())) {
        host_.screenDialog(MenuCodes::kAlertNone, "Locked!",
                           originals ? "Sorry, you need to complete 'Beginning' level pack to "
                                       "unlock this level pack! :)"
                                     : "Sorry, you need to complete 'Novice' level pack to unlock "
                                       "this level pack! :)",
                           "Ok", "", "");
        return;
    }
    // Must be set before the game or the level selection starts, as both the selected pack and its
    // level fields are looked up through it.
    g.levelPack = 2;
    const progress::Pack& second =
        progress::playedPack(originals ? GameType::Originals : GameType::Levels, 2);
    // With no level beyond the first reached there is nothing to choose from, so the selection
    // screen is skipped.
    if (g.*second.highest <= 1) {
        host_.startGame();
        return;
    }
    movePackMenuOut();
    host_.screenChange(MenuCodes::kToLevelSelection, 0.45f);
}

// The flag is ignored: the game type already tells the two first packs apart, and both go to the
// level selection.
void LevelScreens::firstPackTapped(bool) {
    if (host_.screenLocked()) return;
    host_.screenClick();
    GameState::getInstance().levelPack = 1;
    movePackMenuOut();
    host_.screenChange(MenuCodes::kToLevelSelection, 0.45f);
}

void LevelScreens::packBackTapped() {
    if (host_.screenLocked()) return;
    host_.screenClick();
    movePackMenuOut();
    host_.screenChange(MenuCodes::kToGameType, 0.45f);
}

// These handlers only fix the flag or drop the sender; the lock check and the click are done in
// the shared methods.
void LevelScreens::WiseTapped(Ref*) {
    secondPackTapped(false);
}
void LevelScreens::NoviceTapped(Ref*) {
    firstPackTapped(false);
}
void LevelScreens::LevelPackBackTapped(Ref*) {
    packBackTapped();
}
void LevelScreens::EvolutionTapped(Ref*) {
    secondPackTapped(true);
}
void LevelScreens::BeginningTapped(Ref*) {
    firstPackTapped(true);
}
void LevelScreens::OriginalsLevelPackBackTapped(Ref*) {
    packBackTapped();
}

// --- level selection ---------------------------------------------------------------------------

void LevelScreens::MoveLevelSelectionMenuIn() {
    const Size win = host_.screenSize();

    const ScreenButton next =
        progress::addPageArrow(host_, true, kSlide, [this](Ref* s) { LevelsNextTapped(s); });
    nextMenu_ = RefPtr<Menu>(next.menu);
    const ScreenButton prev =
        progress::addPageArrow(host_, false, kSlide, [this](Ref* s) { LevelsPreviousTapped(s); });
    previousMenu_ = RefPtr<Menu>(prev.menu);
    ScreenButton back = host_.addScreenButton("Back", "Menu_Button_2.png", true, 0.5f,
                                              [this](Ref* s) { LevelsBackTapped(s); });
    backMenu_ = RefPtr<Menu>(back.menu);
    // "Back" comes in from the right and "Start" from the left. A "Start" 200 wide begins at -30 -
    // 100 = -130 and stops at 70.
    back.menu->setPosition(win.width + back.w / 2 + 2.f, back.h / 2 + 20.f);
    slide(back.menu, 0.1f, -back.w, true);
    ScreenButton start = host_.addScreenButton("Start", "Menu_Button_4.png", false, 0.5f,
                                               [this](Ref*) { host_.startGame(); });
    startMenu_ = RefPtr<Menu>(start.menu);
    start.menu->setPosition(-30.f - start.w / 2, start.h / 2 + 20.f);
    slide(start.menu, 0.1f, start.w, true);

    panel_ = RefPtr<Sprite>(Sprite::createWithSpriteFrameName("Menu_BackgroundTemplate.png"));
    const Size panel = panel_->getContentSize();
    panel_->setPosition(win.width / 2, win.height / 2);
    // Grows from nothing in the middle of the screen. The labels are its children, so they grow
    // and shrink with it and need no motion of their own.
    panel_->setScale(0.f);
    panel_->runAction(EaseSineOut::create(ScaleTo::create(kSlide, 1.f)));
    host_.screenLayer()->addChild(panel_.get());
    const std::string font = host_.screenFont();
    // "01" and the empty record text are placeholders until UpdateLevelSelection runs.
    titleLabel_ = RefPtr<Label>(Label::createWithBMFont(font, "Level :"));
    levelLabel_ = RefPtr<Label>(Label::createWithBMFont(font, "01"));
    const float titleH = titleLabel_->getContentSize().height;
    // Title and number sit one title height in from the top and bottom: in a panel 300 high with a
    // title 40 high, at 260 and 40, leaving the record at 150.
    titleLabel_->setPosition(panel.width / 2, panel.height - titleH);
    levelLabel_->setPosition(panel.width / 2, titleH);
    panel_->addChild(titleLabel_.get());
    panel_->addChild(levelLabel_.get());
    // On the panel's own plain ground, which every theme's font reads on (a backdrop need
    // not), in the room between the title and the number; small, in the same font.
    recordLabel_ = RefPtr<Label>(Label::createWithBMFont(font, ""));
    recordLabel_->setScale(kRecordScale);
    recordLabel_->setAlignment(TextHAlignment::CENTER);
    recordLabel_->setPosition(panel.width / 2, panel.height / 2);
    panel_->addChild(recordLabel_.get());
}

std::string LevelScreens::recordText(const progress::Pack& pack, int level, int starTotal) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    // The same prefix, level and suffix form the keys under which GameState stores results.
    const std::string key = pack.prefix + std::to_string(level);
    const int stars = std::max(0, store.getIntegerForKey(key + pack.starSuffix));
    // A hand-edited score may be anything: shown whole and within int, NaN as 0.
    const float score = store.getFloatForKey(key + pack.scoreSuffix);
    // NaN has to be caught before the clamp, which would let it through, and the clamp has to come
    // before the cast, because converting NaN or an out-of-range value to an integer is undefined.
    // Double holds both ends of int exactly; float does not hold INT_MAX. A score of 1234.5 shows
    // as 1235, infinity as INT_MAX.
    const double whole = std::isnan(score) ? 0.0 : std::round(static_cast<double>(score));
    const long long shown = static_cast<long long>(
        std::clamp(whole, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    const progress::LevelRecord r = progress::loadLevelRecord(pack, level);
    // Gives two lines, such as "Stars 2 / 3 · Score 1235" over "Best 80 % · Attempts 4".
    return "Stars " + std::to_string(stars) + " / " + std::to_string(starTotal) + " \u00b7 Score " +
           std::to_string(shown) + "\nBest " + std::to_string(r.bestPercent) +
           " % \u00b7 Attempts " + std::to_string(r.attempts);
}

// Each menu leaves by the side it belongs to, hence the negative widths for the left-hand pair.
void LevelScreens::MoveLevelSelectionMenuOut() {
    slide(previousMenu_.get(), 0.f, -progress::holderWidth(previousMenu_.get()), false);
    slide(nextMenu_.get(), 0.f, progress::holderWidth(nextMenu_.get()), false);
    slide(backMenu_.get(), 0.1f, progress::holderWidth(backMenu_.get()), false);
    slide(startMenu_.get(), 0.1f, -progress::holderWidth(startMenu_.get()), false);
    if (panel_) panel_->runAction(EaseSineIn::create(ScaleTo::create(kSlide, 0.f)));
}

void LevelScreens::UpdateLevelSelection() {
    const progress::Pack* p = playedPack();
    if (!p) return;
    GameState& g = GameState::getInstance();
    // Never past the pack's last level nor the highest reached, never below 1.
    g.clampCurrentLevel();
    const int current = g.*p->current;
    char text[16];
    // Level 5 shows as "05". The widest int takes 11 characters and the terminator, so 16 are
    // enough.
    std::snprintf(text, sizeof text, "%02d", current);
    if (levelLabel_) levelLabel_->setString(text);
    if (recordLabel_)
        recordLabel_->setString(recordText(
            *p, current,
            levelStarTotal(std::string(p->play.levelFile) + std::to_string(current) + ".tmx")));
    // Both tests are needed: after a pack of 65 levels is completed its highest level can be 66,
    // and only the last-level test then hides the arrow at 65.
    const bool atEnd = current >= g.*p->highest || current >= p->lastLevel;
    if (nextMenu_) nextMenu_->setVisible(!atEnd);
    if (previousMenu_) previousMenu_->setVisible(current > 1);
}

void LevelScreens::stepLevel(int step) {
    const progress::Pack* p = playedPack();
    if (!p || host_.screenLocked()) return;
    host_.screenClick();
    // The step is added unchecked; UpdateLevelSelection clamps the result before anything is
    // shown, so the two belong together.
    GameState::getInstance().*p->current += step;
    UpdateLevelSelection();
}

void LevelScreens::LevelsNextTapped(Ref*) {
    // A hidden arrow must not react: the clamp would undo the step, but the click would still be
    // made.
    if (nextMenu_ && !nextMenu_->isVisible()) return;
    stepLevel(1);
}

void LevelScreens::LevelsPreviousTapped(Ref*) {
    if (previousMenu_ && !previousMenu_->isVisible()) return;
    stepLevel(-1);
}

void LevelScreens::LevelsBackTapped(Ref*) {
    if (host_.screenLocked()) return;
    host_.screenClick();
    MoveLevelSelectionMenuOut();
    // Only the Levels type returns to its pack screen; the other types go to the game-type choice.
    const bool levels = GameState::getInstance().gameType == GameType::Levels;
    host_.screenChange(levels ? MenuCodes::kToLevelPacks : MenuCodes::kLevelSelectionToGameType,
                       0.65f);
}
