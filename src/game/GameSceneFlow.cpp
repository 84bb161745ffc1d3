// Scoring, the end of a level, the block animations and the pause menu. Kept apart from
// the motion and the tile effects so each can grow on its own.

#include <cmath>
#include <cstdint>

#include "app/AlertView.h"
#include "app/QAdManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "game/GameScene.h"
#include "host/HostEvents.h"
#include "progress/GameState.h"

namespace {

constexpr std::int32_t kPauseDialog = 1;
constexpr std::int32_t kExitDialog = 3;

}  // namespace

// The label is rewritten only when the number it shows changes, while levelScore keeps its
// fraction. With scoreBase at 100, going from 10.2 to 10.4 gives 110 both times and leaves the
// label alone; going on to 10.6 gives 111 and sets new text.
void GameScene::AddToScore(float points) {
    GameState& gs = GameState::getInstance();
    const auto shown = [this](float s) {
        return static_cast<long long>(std::trunc(play_.scoreBase + std::round(s)));
    };
    const float before = gs.levelScore;
    gs.levelScore = before + points;
    if (shown(gs.levelScore) != shown(before))
        scoreLabel_->setString(std::string("Score ") + std::to_string(shown(gs.levelScore)));
}

// The ball has left the map at its far end: it stops, and the level counts as done.
void GameScene::LevelCompleted() {
    QAdManager::getInstance()->setBannerVisible(true);
    // Actions are stopped before the sprites are hidden, so none of them goes on changing a sprite
    // that is out of sight.
    dust_->stopAllActions();
    dust_->setVisible(false);
    flame_->stopAllActions();
    flame_->setVisible(false);
    play_.state = kCompleted;
    // Reported after the state is set, so whoever handles the event finds the level already
    // completed.
    Report(PlayEvent::Kind::Completed);
}

void GameScene::LevelCompletedFinished(eng::Node* node) {
    (void)node;
    completedLogo_->setVisible(false);
    foreground_->setVisible(false);
    earnedLabel_->setVisible(false);
}

void GameScene::RunGameCompleted() {
    play_.state = kEnding;
}

void GameScene::StartScrollingText(eng::Node* node) {
    (void)node;
    // The pointer is cleared along with the removal, so a repeated call finds nothing to remove
    // and cannot touch the old node.
    if (endingText_ != nullptr) {
        endingText_->removeFromParentAndCleanup(true);
        endingText_ = nullptr;
    }
}

void GameScene::ScrollEndingText(const std::string& file) {
    (void)file;
}

// Animated tiles keep the frame they were drawn with.
void GameScene::UpdateBlockAnimations(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    (void)firstColumn;
    (void)lastColumn;
    (void)firstRow;
    (void)lastRow;
}

void GameScene::ShowPauseMenu() {
    AlertView* alert = AlertView::create();
    // The answer arrives later through AlertViewCallback, which reads dialogKind to know which
    // question was answered.
    play_.dialogKind = kPauseDialog;
    alert->setTitle("Paused!");
    alert->setMessage("");
    alert->setPositive("Resume Game");
    alert->setNegative("Exit Game");
    alert->show();
}

// The same button value means different things in the two dialogs, so dialogKind is looked at
// first. An event without data is ignored.
void GameScene::AlertViewCallback(eng::EventCustom* event) {
    if (event == nullptr || event->getUserData() == nullptr) return;
    const std::int32_t button = *static_cast<const std::int32_t*>(event->getUserData());
    eng::Director* director = eng::Director::getInstance();
    switch (play_.dialogKind) {
        case kPauseDialog:
            if (button == host::kAlertPositive) {
                director->resume();
            } else if (button == host::kAlertNegative) {
                AlertView* alert = AlertView::create();
                // The director is not resumed here, so the game stays paused behind the second
                // question.
                play_.dialogKind = kExitDialog;
                alert->setTitle("Exit Game Confirmation!");
                alert->setMessage("Are you sure you want to exit the current game?");
                alert->setPositive("Yes");
                alert->setNegative("No");
                alert->show();
            }
            break;
        case kExitDialog:
            if (button == host::kAlertNegative) {
                // Declining the exit goes back to the pause menu, not straight into play; any
                // other answer confirms the exit.
                ShowPauseMenu();
            } else {
                // The scene is made idle before updates resume, so the level does not play on
                // while the screen fades.
                play_.state = kIdle;
                director->resume();
                FadeInGameFinished();
            }
            break;
        default:
            break;
    }
}
