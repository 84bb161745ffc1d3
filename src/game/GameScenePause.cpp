// The pause menu and its two confirmations, shown as the host's native dialogs. The scene's
// updating stays paused from the pause menu until "Resume Game", a confirmed token or a
// confirmed exit. The host's answer carries only the button, so the scene records which
// dialog it opened, and forgets it once that dialog has been answered.

#include <cstdint>
#include <string>

#include "app/AlertView.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "game/BallSprite.h"
#include "game/GameScene.h"
#include "host/HostEvents.h"
#include "progress/GameState.h"

namespace {

// The pause menu resumes with the pause key too; the confirmations guard a token and the
// level under way, so they open on "No".
enum class Keys { Pause, Guarded };

void showAlert(const std::string& title, const std::string& message, const std::string& positive,
               const std::string& neutral, const std::string& negative, Keys keys) {
    AlertView* alert = AlertView::create();
    alert->setPauseAnswersPositive(keys == Keys::Pause);
    alert->setGuarded(keys == Keys::Guarded);
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setPositive(positive);
    if (!neutral.empty()) alert->setNeutral(neutral);
    alert->setNegative(negative);
    alert->show();
}

// A token skips the level being played: only once it has started (waiting for the first
// tap or playing) and only with a token in hand.
bool canSpendToken(std::int32_t state) {
    return GameState::getInstance().tokenCount > 0 &&
           (state == GameScene::kWaiting || state == GameScene::kPlaying);
}

}  // namespace

void GameScene::ShowPauseMenu() {
    play_.dialogKind = kPauseDialog;
    showAlert("Paused!", attemptText(), "Resume Game",
              canSpendToken(play_.state) ? "Use Token" : "", "Exit Game", Keys::Pause);
}

void GameScene::AlertViewCallback(eng::EventCustom* event) {
    if (event == nullptr || event->getUserData() == nullptr) return;
    const std::int32_t button = *static_cast<const std::int32_t*>(event->getUserData());
    const std::int32_t kind = play_.dialogKind;
    if (kind != kPauseDialog && kind != kTokenDialog && kind != kExitDialog) return;
    if (kind == kPauseDialog && button != host::kAlertPositive && button != host::kAlertNeutral &&
        button != host::kAlertNegative)
        return;
    // Answered: a second delivery of the same answer finds no dialog to act on.
    play_.dialogKind = kNoDialog;
    eng::Director* director = eng::Director::getInstance();
    GameState& gs = GameState::getInstance();

    switch (kind) {
        case kPauseDialog:
            if (button == host::kAlertPositive) {
                director->resume();
            } else if (button == host::kAlertNeutral) {
                // "Use Token" was not offered (no token, or no level under way): the menu
                // comes back as it is now.
                if (!canSpendToken(play_.state)) {
                    ShowPauseMenu();
                    return;
                }
                play_.dialogKind = kTokenDialog;
                showAlert("Use Token Confirmation!",
                          "You are going to use a token to skip the current level. Are you sure?",
                          "Yes", "", "No", Keys::Guarded);
            } else {
                play_.dialogKind = kExitDialog;
                showAlert("Exit Game Confirmation!",
                          "Are you sure you want to exit the current game?", "Yes", "", "No",
                          Keys::Guarded);
            }
            break;
        case kTokenDialog:
            if (button == host::kAlertNegative) {
                ShowPauseMenu();
            } else if (!canSpendToken(play_.state)) {
                // The token is gone since the menu offered it: nothing is spent.
                ShowPauseMenu();
            } else {
                director->resume();
                // Spent in memory: the completion's one save takes it to the disk
                // together with the level it skipped.
                gs.addTokens(-1);
                std::string tokens = " ";
                tokens += std::to_string(gs.tokenCount);
                tokenLabel_->setString(tokens);
                if (play_.state != kPlaying) {
                    // "Ready" may be fading out after a tap; its call-back must not start
                    // play under the "Completed" logo.
                    readyLogo_->stopAllActions();
                    readyLogo_->setVisible(false);
                }
                LevelCompleted();
            }
            break;
        case kExitDialog:
            if (button == host::kAlertNegative) {
                ShowPauseMenu();
            } else {
                changeState(kIdle);
                director->resume();
                stopPendingSequences();
                FadeInGameFinished();
            }
            break;
        default:
            break;
    }
}

void GameScene::stopPendingSequences() {
    // A level completed just before the exit keeps its result; the next level does not
    // start (LevelCompletedFinished sees the scene idle).
    if (completionPending_) {
        completedLogo_->stopAllActions();
        earnedLabel_->stopAllActions();
        earnedIcon_->stopAllActions();
        LevelCompletedFinished(completedLogo_);
    }
    // "Ready" arriving or leaving, and a crash on its way to the retry, would take over
    // the fade layer that now leads to the menu.
    readyLogo_->stopAllActions();
    for (auto& ball : balls_) ball->stopAllActions();
}
