// Scoring, the end of a level and the endings: the running score, the "Completed" sequence,
// what a finished level leaves in the progress record and reports to the game service,
// and the step to the next level or to the pack's scrolling ending text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/QAdManager.h"
#include "app/QLeaderBoard.h"
#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "game/BallSprite.h"
#include "game/GameScene.h"
#include "game/ProgressBar.h"
#include "game/ScoreText.h"
#include "host/GameServiceIds.h"
#include "map/QTMXMap.h"
#include "progress/GameState.h"
#include "progress/ProgressTables.h"

namespace {

// Above the backdrop, the level and the HUD; below the fade layer.
constexpr int kEndingTextZ = 50;
constexpr float kEndingScrollSeconds = 60.f;

const progress::Pack& packOf(const GameState& gs) {
    return progress::playedPack(gs.gameType, gs.levelPack);
}

// The sequence of a notice that shows briefly over the "Completed" logo.
eng::FiniteTimeAction* noticeSequence() {
    return eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(0.5f),
                                 eng::FadeOut::create(0.25f));
}

}  // namespace

void GameScene::AddToScore(float points) {
    GameState& gs = GameState::getInstance();
    const auto shown = [this](float s) {
        return wholeScore(std::trunc(play_.scoreBase + std::round(s)));
    };
    const float before = gs.levelScore;
    gs.levelScore = before + points;
    if (shown(gs.levelScore) != shown(before))
        scoreLabel_->setString("Score " + std::to_string(shown(gs.levelScore)));
}

void GameScene::LevelCompleted() {
    // A level completes once: not again while its "Completed" logo shows, nor after the
    // pack's last level (a token spent then would store a level the pack does not have).
    if (completionPending_ || (play_.state != kPlaying && play_.state != kWaiting)) return;
    GameState& gs = GameState::getInstance();

    // The ball's effects stop with the play.
    QAdManager::getInstance()->setBannerVisible(true);
    StopDustActions(nullptr);
    play_.flameVisible = false;
    flame_->stopAllActions();
    flame_->setVisible(false);
    changeState(kCompleted);
    completionPending_ = true;

    // "Completed" arrives as "Ready" did, over a darkening screen; its end does the
    // bookkeeping.
    completedLogo_->stopAllActions();
    completedLogo_->setOpacity(0);
    completedLogo_->setScale(1.5f);
    foreground_->setVisible(true);
    completedLogo_->setVisible(true);
    fadeLayer_->setVisible(true);
    completedLogo_->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeIn::create(0.5f),
                           eng::EaseSineIn::create(eng::ScaleTo::create(0.5f, 1.f))),
        eng::DelayTime::create(0.5f), eng::FadeOut::create(0.25f),
        eng::CallFuncN::create(this, &GameScene::LevelCompletedFinished)));
    fadeLayer_->stopAllActions();
    fadeLayer_->runAction(eng::FadeIn::create(0.5f));

    // Whether this is the level's first completion is decided here, once: the notice,
    // the token and its achievement all follow from the same answer.
    const progress::Pack& pack = packOf(gs);
    const int level = gs.*pack.current;
    completionFirst_ = gs.*pack.highest < level + 1;
    completionEarnsToken_ = completionFirst_ && level > 0 && level % pack.play.tokenInterval == 0;
    if (completionEarnsToken_) {
        for (eng::Node* notice :
             {static_cast<eng::Node*>(earnedLabel_), static_cast<eng::Node*>(earnedIcon_)}) {
            notice->stopAllActions();
            notice->setOpacity(0);
            notice->setVisible(true);
            notice->runAction(noticeSequence());
        }
        playEffect("BlueStarCollect.wav");
    }
    report(PlayEvent::Kind::Completed);
}

void GameScene::LevelCompletedFinished(eng::Node* node) {
    (void)node;
    if (!completionPending_) return;
    completionPending_ = false;
    GameState& gs = GameState::getInstance();
    QLeaderBoard* board = QLeaderBoard::getInstance();
    CompletionReport done;
    const auto reportAchievement = [&](int n) {
        const std::string id(host::achievementId(n));
        board->ReportAchievement(id, 100.f);
        done.achievements.push_back(id);
    };

    // The logo and the notice have done their part.
    completedLogo_->setVisible(false);
    foreground_->setVisible(false);
    earnedLabel_->setVisible(false);
    earnedIcon_->setVisible(false);

    // The attempt's stars, then the level itself, may earn achievements.
    const progress::Pack& pack = packOf(gs);
    if (pack.play.starAchievements) {
        if (play_.yellowStars >= 20) {
            reportAchievement(1);
            if (play_.yellowStars >= 40) reportAchievement(2);
        }
        if (play_.blueStars >= 2) {
            reportAchievement(3);
            if (play_.blueStars >= 4) reportAchievement(4);
        }
    }

    const int level = gs.*pack.current;
    if (const int n = progress::levelAchievement(pack, level); n != 0) reportAchievement(n);

    // The attempt's result replaces the level's earlier one, better or not. It reaches the
    // disk with the progress and the token in the one save below.
    gs.recordCurrentLevelResult();
    done.level = level;
    done.storedScore = gs.levelScore;
    done.storedStars = gs.levelStarCount;

    // On to the next level; a first completion raises the highest and may earn a token.
    gs.*pack.current = level + 1;
    if (completionFirst_) {
        if (gs.*pack.highest < level + 1) gs.*pack.highest = level + 1;
        if (completionEarnsToken_) {
            gs.addTokens(1);
            done.tokenEarned = true;
            if (pack.play.tokenAchievement != 0) reportAchievement(pack.play.tokenAchievement);
        }
    }
    completionFirst_ = completionEarnsToken_ = false;
    done.tokenCount = gs.tokenCount;
    done.nextLevel = level + 1;

    // Kept at once; the next level draws a new backdrop variant.
    gs.SaveSettings();
    play_.backgroundVariant = eng::Random::getInstance().nextInt(1, 2);

    // The pack's total goes to its leaderboard.
    done.leaderboard = std::string(host::leaderboardId(pack.play.leaderboard));
    // The service takes a 32-bit score: a hand-edited total beyond it is sent as its end.
    done.leaderboardScore = static_cast<int>(
        std::clamp<long long>(wholeScore(gs.GetTotalScore()), INT32_MIN, INT32_MAX));
    board->ReportScore(done.leaderboardScore, done.leaderboard);

    // The next level or the ending follows; not while the scene is on its way to the menu: the
    // progress is kept, nothing new starts.
    done.ending = level + 1 > pack.lastLevel;
    if (completionObserver_) completionObserver_(done);
    if (leaving_ || play_.state != kCompleted) return;
    if (done.ending)
        RunGameCompleted();
    else
        PrepareAndStartLevel(true);
}

void GameScene::RunGameCompleted() {
    changeState(kEnding);
    if (map_ != nullptr) map_->setVisible(false);
    for (auto& ball : balls_) ball->setVisible(false);
    for (eng::Node* n :
         {static_cast<eng::Node*>(scoreLabel_), static_cast<eng::Node*>(levelLabel_),
          static_cast<eng::Node*>(tokenLabel_), static_cast<eng::Node*>(tokenIcon_),
          static_cast<eng::Node*>(pauseIcon_), static_cast<eng::Node*>(starIcon_),
          static_cast<eng::Node*>(starLabel_), static_cast<eng::Node*>(progressBar_)})
        n->setVisible(false);
    fadeLayer_->stopAllActions();
    fadeLayer_->setVisible(true);
    fadeLayer_->runAction(eng::Sequence::create(
        eng::FadeOut::create(0.5f), eng::CallFuncN::create(this, &GameScene::StartScrollingText)));
}

void GameScene::StartScrollingText(eng::Node* node) {
    (void)node;
    if (endingText_ != nullptr) {
        endingText_->removeFromParentAndCleanup(true);
        endingText_ = nullptr;
    }
    GameState& gs = GameState::getInstance();
    ScrollEndingText(packOf(gs).play.endingFile);
}

void GameScene::ScrollEndingText(const std::string& file) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const std::string text = eng::FileUtils::getInstance().getStringFromFile(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        // Files written on Windows end their lines in CR LF; the CR is not part of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }

    endingText_ = eng::Node::create();
    eng::Node* inner = eng::Node::create();
    const std::string font = themeName_ + "GameFont.fnt";
    float y = 0.f;
    for (const std::string& line : lines) {
        eng::Label* label = eng::Label::createWithBMFont(font, line.empty() ? " " : line);
        label->setAnchorPoint(eng::Vec2(0.5f, 1.f));
        label->setPosition(win.width * 0.5f, y);
        inner->addChild(label);
        y -= label->getContentSize().height;
    }
    inner->runAction(eng::Sequence::create(
        eng::MoveBy::create(kEndingScrollSeconds, eng::Vec2(0.f, win.height - y)),
        eng::CallFuncN::create(this, &GameScene::StartScrollingText)));
    endingText_->addChild(inner);
    addChild(endingText_, kEndingTextZ);
}
