#include "game/GameScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/AlertView.h"
#include "app/QAdManager.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/BallSprite.h"
#include "game/ScoreText.h"
#include "game/TapHint.h"
#include "host/HostEvents.h"
#include "map/QTMXLayer.h"
#include "map/QTMXMap.h"
#include "progress/GameState.h"

using eng::Vec2;

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.f;
// Marks the dust's closing frames, so a snapshot can say how far they have run.
constexpr int kDustClosingTag = 0x4475;
constexpr float kJumpAmplitude = 88.f;
constexpr float kJumpRate = 1.325f;
constexpr float kLongJumpRate = 1.2f;
constexpr float kFallRate = 1.5f;
constexpr float kSpeedRate = 1.5f;
constexpr int kRepeatALot = 1000000;

const char* const kEffects[] = {"BallJump.wav",    "YellowStarCollect.wav", "BlueStarCollect.wav",
                                "BallSpeedUp.wav", "BallSpeedDown.wav",     "DirectionSign.wav",
                                "BallCollide.wav", "BallLongJump.wav",      "GravityChange.wav",
                                "FireBall.wav",    "DustBall.wav"};

std::function<eng::Scene*()>& menuSceneMaker() {
    static std::function<eng::Scene*()> maker;
    return maker;
}

// Halves away from zero.
float roundHalfAway(float v) {
    return std::round(v);
}

eng::Animation* framesAnimation(const std::string& prefix, int first, int last, float delay) {
    eng::Animation* animation = eng::Animation::create();
    const int step = first <= last ? 1 : -1;
    for (int n = first;; n += step) {
        animation->addSpriteFrameWithName(prefix + std::to_string(n) + ".png");
        if (n == last) break;
    }
    animation->setDelayPerUnit(delay);
    return animation;
}

bool hasBallStart(const QTMXLayer& layer) {
    for (int r = 0; r < layer.getHeight(); ++r)
        for (int c = 0; c < layer.getWidth(); ++c)
            if (layer.GetTileAt(Vec2(static_cast<float>(c), static_cast<float>(r))) ==
                static_cast<std::uint32_t>(tiles::kBallStart))
                return true;
    return false;
}

}  // namespace

const char* playEventName(PlayEvent::Kind kind) {
    switch (kind) {
        case PlayEvent::Kind::FirstTap:
            return "first_tap";
        case PlayEvent::Kind::Jump:
            return "jump";
        case PlayEvent::Kind::LongJump:
            return "long_jump";
        case PlayEvent::Kind::Land:
            return "land";
        case PlayEvent::Kind::Fall:
            return "fall";
        case PlayEvent::Kind::Turn:
            return "turn";
        case PlayEvent::Kind::Gravity:
            return "gravity";
        case PlayEvent::Kind::SpeedTarget:
            return "speed_target";
        case PlayEvent::Kind::YellowStar:
            return "yellow_star";
        case PlayEvent::Kind::BlueStar:
            return "blue_star";
        case PlayEvent::Kind::Crash:
            return "crash";
        case PlayEvent::Kind::Completed:
            return "completed";
        case PlayEvent::Kind::Unusable:
            return "unusable";
    }
    return "?";
}

// --- creation ------------------------------------------------------------------------------

eng::Scene* GameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = GameScene::create()) scene->addChild(layer);
    return scene;
}

eng::Scene* GameScene::createSceneForLevel(const std::string& levelFile) {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = GameScene::createForLevel(levelFile)) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    return eng::createAutoreleased<GameScene>();
}

GameScene* GameScene::createForLevel(const std::string& levelFile) {
    return eng::createAutoreleased<GameScene>(levelFile);
}

void GameScene::setMenuSceneMaker(std::function<eng::Scene*()> maker) {
    menuSceneMaker() = std::move(maker);
}

GameScene::~GameScene() {
    if (alertListener_ != 0)
        eng::EventDispatcher::getInstance().removeEventListener(alertListener_);
}

bool GameScene::init() {
    return init(std::string());
}

bool GameScene::init(const std::string& levelFile) {
    if (!Layer::init()) return false;
    levelFileOverride_ = levelFile;
    setTouchEnabled(true);
    setKeyboardEnabled(true);

    GameState& gs = GameState::getInstance();
    themeName_ = gs.themeName;
    theme_ = tiles::themeFromName(themeName_);

    eng::TextureCache::getInstance().removeUnusedTextures();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(themeName_ + "Foreground.plist");

    BuildFurniture();
    BuildActions();

    mask_.setText(eng::FileUtils::getInstance().getStringFromFile(themeName_ + "Collision.cdt"));

    eng::AudioEngine& audio = eng::Audio::get();
    if (gs.playMusic) {
        audio.stopBackgroundMusic();
        audio.playBackgroundMusic(themeName_ + ".mp3", true);
    }
    if (gs.playSound) {
        for (const char* effect : kEffects) audio.preloadEffect(effect);
        audio.setEffectsVolume(0.75f);
    }

    scheduleUpdate();
    play_.backgroundVariant = eng::Random::getInstance().nextInt(1, 2);

    alertListener_ = eng::EventDispatcher::getInstance().addCustomEventListener(
        host::kAlertViewNotification, [this](eng::EventCustom* event) { AlertViewCallback(event); },
        1);

    PrepareAndStartLevel(true);
    play_.videoCountdown = 150.f;
    QAdManager::getInstance()->setBannerVisible(true);
    return true;
}

void GameScene::BuildFurniture() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    const std::string font = themeName_ + "GameFont.fnt";

    CreateBackground();

    ballNode_ = eng::Node::create();
    addChild(ballNode_, 2);

    starIcon_ = eng::Sprite::createWithSpriteFrameName("StarIcon.png");
    const eng::Size star = starIcon_->getContentSize();
    const float y1 = H - star.height * 0.5f;
    starIcon_->setPosition(star.width * 0.5f + 5.f, y1 - 2.f * star.height);

    scoreLabel_ = eng::Label::createWithBMFont(font, "");
    scoreLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    scoreLabel_->setPosition(5.f, y1);
    addChild(scoreLabel_, 3);

    levelLabel_ = eng::Label::createWithBMFont(font, "Level 1");
    levelLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    levelLabel_->setPosition(5.f, y1 - star.height);
    addChild(levelLabel_, 4);

    tokenIcon_ = eng::Sprite::createWithSpriteFrameName("TokenIcon.png");
    tokenIcon_->setPosition(starIcon_->getPositionX() + 75.f, starIcon_->getPositionY());
    addChild(tokenIcon_, 5);

    tokenLabel_ = eng::Label::createWithBMFont(font, " 1");
    tokenLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    tokenLabel_->setPosition(tokenIcon_->getPositionX() + tokenIcon_->getContentSize().width * 0.5f,
                             tokenIcon_->getPositionY());
    addChild(tokenLabel_, 6);

    addChild(starIcon_, 7);

    starLabel_ = eng::Label::createWithBMFont(font, " 0");
    starLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    starLabel_->setPosition(starIcon_->getPositionX() + star.width * 0.5f,
                            starIcon_->getPositionY());
    addChild(starLabel_, 8);

    pauseIcon_ = eng::Sprite::createWithSpriteFrameName("PauseIcon.png");
    pauseIcon_->setPosition(W * 4.75f / 16.f, H - pauseIcon_->getContentSize().height * 0.5f - 2.f);
    addChild(pauseIcon_, 9);
    pauseArea_ = eng::Rect(pauseIcon_->getPositionX() - 30.f, H - 30.f, 60.f, 30.f);
    hint_ = TapHint::create(font, pauseArea_.getMaxX());
    addChild(hint_, 10);

    fadeLayer_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), W, H);
    addChild(fadeLayer_, 99);

    foreground_ = eng::SpriteBatchNode::create(themeName_ + "Foreground.png", 29);
    foreground_->setVisible(false);
    addChild(foreground_, 100);

    readyLogo_ = eng::Sprite::createWithSpriteFrameName("ReadyLogo.png");
    readyLogo_->setPosition(W * 0.5f, H * 0.5f);
    readyLogo_->setVisible(false);
    foreground_->addChild(readyLogo_);

    completedLogo_ = eng::Sprite::createWithSpriteFrameName("CompletedLogo.png");
    completedLogo_->setPosition(W * 0.5f, H * 0.5f);
    completedLogo_->setVisible(false);
    foreground_->addChild(completedLogo_);

    earnedLabel_ = eng::Label::createWithBMFont(font, "Earned!");
    earnedLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    earnedIcon_ = eng::Sprite::createWithSpriteFrameName("TokenIcon.png");
    earnedIcon_->setAnchorPoint(Vec2(0.f, 0.5f));
    const float iconW = earnedIcon_->getContentSize().width;
    const float x0 = (W - earnedLabel_->getContentSize().width - iconW - 5.f) * 0.5f;
    const float earnedY =
        completedLogo_->getPositionY() - completedLogo_->getContentSize().height * 0.5f - 10.f;
    earnedIcon_->setPosition(x0, earnedY);
    earnedIcon_->setVisible(false);
    foreground_->addChild(earnedIcon_);
    earnedLabel_->setPosition(x0 + iconW + 5.f, earnedY);
    earnedLabel_->setVisible(false);
    addChild(earnedLabel_, 101);

    dust_ = eng::Sprite::createWithSpriteFrameName("Dust1.png");
    dust_->setVisible(false);
    ballNode_->addChild(dust_);
    flame_ = eng::Sprite::createWithSpriteFrameName("Flame1.png");
    flame_->setVisible(false);
    ballNode_->addChild(flame_);
}

void GameScene::BuildActions() {
    dustAction_ = eng::RefPtr<eng::Action>(eng::Sequence::create(
        eng::Animate::create(framesAnimation("Dust", 1, 3, 0.1f)),
        eng::Repeat::create(eng::Animate::create(framesAnimation("Dust", 4, 6, 0.1f)),
                            kRepeatALot)));
    reversedDustAction_ =
        eng::RefPtr<eng::Action>(eng::Animate::create(framesAnimation("Dust", 3, 1, 0.1f)));
    flameAction_ = eng::RefPtr<eng::Action>(eng::Repeat::create(
        eng::Animate::create(framesAnimation("Flame", 1, 7, 0.1f)), kRepeatALot));
}

std::string GameScene::LevelFileName() {
    const GameState& gs = GameState::getInstance();
    switch (gs.gameType) {
        case GameType::Levels:
            if (gs.levelPack == 2)
                return std::string("Level2-") + std::to_string(gs.currentLevel2) + ".tmx";
            return std::string("Level") + std::to_string(gs.currentLevel) + ".tmx";
        case GameType::Marathon:
            return std::string("MarathonLevel") + std::to_string(gs.currentMarathonLevel) + ".tmx";
        case GameType::Originals:
            if (gs.levelPack == 2)
                return std::string("OriginalsLevel2-") + std::to_string(gs.currentOriginalsLevel2) +
                       ".tmx";
            return std::string("OriginalsLevel") + std::to_string(gs.currentOriginalsLevel) +
                   ".tmx";
    }
    return std::string("Level") + std::to_string(gs.currentLevel) + ".tmx";
}

namespace {

int currentLevelNumber() {
    const GameState& gs = GameState::getInstance();
    switch (gs.gameType) {
        case GameType::Levels:
            return gs.levelPack == 2 ? gs.currentLevel2 : gs.currentLevel;
        case GameType::Marathon:
            return gs.currentMarathonLevel;
        case GameType::Originals:
            return gs.levelPack == 2 ? gs.currentOriginalsLevel2 : gs.currentOriginalsLevel;
    }
    return gs.currentLevel;
}

}  // namespace

std::string GameScene::CheckLevel(QTMXMap* map) {
    if (map == nullptr || map->getWidth() <= 0 || map->getHeight() <= 0)
        return "not a level map (no map element with a size)";
    if (!map->getBudgetProblem().empty()) return "too large: " + map->getBudgetProblem();
    if (map->getTileWidth() <= 0 || map->getTileHeight() <= 0) return "the tile size is zero";
    QTMXLayer* layer = map->getLayer("Level");
    if (layer == nullptr) return "no tile layer named \"Level\"";
    if (layer->getWidth() <= 0 || layer->getHeight() <= 0) return "the \"Level\" layer is empty";
    if (!hasBallStart(*layer)) return "no ball start cell (tile 1) in the \"Level\" layer";
    return {};
}

// --- level start ---------------------------------------------------------------------------

void GameScene::PrepareAndStartLevel(bool newLevel) {
    GameState& gs = GameState::getInstance();
    const float ww = eng::Director::getInstance()->getWinSize().width;

    // 1. The attempt's map and balls go.
    play_.state = kIdle;
    if (map_ != nullptr) {
        removeChild(map_, true);
        map_ = nullptr;
        layer_ = nullptr;
    }
    for (auto& ball : balls_) ball->removeFromParentAndCleanup(true);
    balls_.clear();
    changed_.clear();

    // 2.
    if (newLevel)
        PrepareBackground(tiles::worldForTheme(themeName_), play_.backgroundVariant,
                          play_.direction);

    // 3.
    levelNumber_ = currentLevelNumber();
    const std::string file = levelFileOverride_.empty() ? LevelFileName() : levelFileOverride_;
    QTMXMap* map = QTMXMap::createWithTMXFile(file, themeName_ + "SpriteSheet.png");

    // A hand-edited save may hold any speed; such a game plays at the default.
    baseSpeed_ =
        gs.gameDifficulty >= 208.f && gs.gameDifficulty <= 272.f ? gs.gameDifficulty : 240.f;

    const std::string unusable = CheckLevel(map);
    if (!unusable.empty()) {
        eng::warn("level %s cannot be played: %s", file.c_str(), unusable.c_str());
        Report(PlayEvent::Kind::Unusable, 0, 0, 0, 0.f, unusable);
        // Back to the menu, progress untouched.
        FadeInGameFinished();
        return;
    }

    // 4.
    play_.direction = 0;
    play_.gravity = 0;
    play_.yellowStars = 0;
    play_.blueStars = 0;
    if (map->hasProperty("StartDirection"))
        play_.direction = std::atoi(map->getProperty("StartDirection").c_str());

    // 5.
    map_ = map;
    layer_ = map->getLayer("Level");
    tw_ = map->getTileWidth();
    th_ = map->getTileHeight();
    // The layer, not the map element, says how many cells there are to look at.
    mapW_ = layer_->getWidth();
    mapH_ = layer_->getHeight();
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    const int W = mapW_, H = mapH_;

    // 6.
    int ballNo = gs.ballNo;
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    const auto ballFrame = [](int n, const char* side) {
        return std::string("Ball_") + std::to_string(n) + "_" + side + ".png";
    };
    if (frames.getSpriteFrameByName(ballFrame(ballNo, "Back")) == nullptr ||
        frames.getSpriteFrameByName(ballFrame(ballNo, "Front")) == nullptr)
        ballNo = 1;
    const bool futuristic = theme_ == tiles::Theme::Futuristic;
    const bool alternateArt = play_.backgroundVariant == 2 &&
                              (theme_ == tiles::Theme::Doodle || theme_ == tiles::Theme::Retro);
    for (int row = 0; row < H; ++row) {
        for (int column = 0; column < W; ++column) {
            const Vec2 cell(static_cast<float>(column), static_cast<float>(row));
            const std::uint32_t gid = layer_->GetTileAt(cell);
            if (gid == static_cast<std::uint32_t>(tiles::kBallStart)) {
                // Several start cells make one ball, at the last of them; all are cleared.
                if (balls_.empty()) {
                    BallSprite* back = BallSprite::createWithSpriteFrame(
                        frames.getSpriteFrameByName(ballFrame(ballNo, "Back")));
                    BallSprite* front = BallSprite::createWithSpriteFrame(
                        frames.getSpriteFrameByName(ballFrame(ballNo, "Front")));
                    for (BallSprite* b : {back, front}) {
                        if (b == nullptr) continue;
                        b->rolls = b->flipsWithGravity = b == back;
                        ballNode_->addChild(b);
                        balls_.emplace_back(b);
                    }
                }
                const float y = static_cast<float>(row) * th + th / 2.f;
                for (auto& b : balls_) {
                    if (play_.direction == 0) {
                        play_.ballPosition = Vec2(-tw / 2.f, y);
                        b->setPosition(-tw * 0.5f, th * 4.5f);
                    } else {
                        play_.ballPosition = Vec2(static_cast<float>(W) * tw + tw / 2.f, y);
                        b->setPosition(ww + tw * 0.5f, th * 4.5f);
                    }
                }
                if (balls_.empty())
                    play_.ballPosition = Vec2(
                        play_.direction == 0 ? -tw / 2.f : static_cast<float>(W) * tw + tw / 2.f,
                        y);
                layer_->SetTileAt(cell, 0);
                map->setPosition(
                    play_.direction == 0 ? 0.f : ww - static_cast<float>(W) * tw,
                    th * 5.f - th * static_cast<float>(H) + th * static_cast<float>(row));
            } else if (tiles::isHiddenGid(gid)) {
                if (QTileSprite* s = layer_->GetTileSpriteAt(cell)) s->setVisible(false);
            } else if (tiles::isFloatingGid(gid)) {
                if (QTileSprite* s = layer_->GetTileSpriteAt(cell)) {
                    const float bob = static_cast<float>(th_ / 4);
                    const bool flipped = s->isFlippedY();
                    const Vec2 first =
                        futuristic ? Vec2(static_cast<float>(-(tw_ / 16)),
                                          static_cast<float>(flipped ? th_ / 2 : -(th_ / 2)))
                                   : Vec2(0.f, flipped ? bob : -bob);
                    s->setPosition(s->getPosition() + first);
                    const float d = flipped ? -bob : bob;
                    s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                        eng::EaseSineOut::create(eng::MoveBy::create(0.5f, Vec2(0.f, d))),
                        eng::EaseSineIn::create(eng::MoveBy::create(0.5f, Vec2(0.f, -d))))));
                    // Bobbing goes on while the tile is off screen and detached.
                    s->resume();
                }
            }
            if (alternateArt) {
                const std::uint32_t now = layer_->GetTileAt(cell);
                const std::uint32_t alt = tiles::alternateArtGid(theme_, now);
                if (alt != now) layer_->UpdateTileSprite(alt, column, row);
            }
        }
    }

    // 7.
    play_.clock = 0.f;
    play_.airState = kRolling;
    play_.fallRemaining = 0.f;
    play_.jumpAngle = 0.f;
    play_.jumpHeight = 0.f;
    play_.speedFactor = 1.f;
    play_.targetSpeedFactor = 1.f;
    play_.speedChange = kSteady;
    play_.tapPending = false;

    // 8.-10.
    play_.scoreBase = gs.GetScoreTillCurrentLevel();
    gs.levelScore = 0.f;
    scoreLabel_->setString(scoreText(play_.scoreBase));
    levelLabel_->setString(std::string("Level ") + std::to_string(levelNumber_));
    tokenLabel_->setString(std::string(" ") + std::to_string(gs.tokenCount));
    play_.starBase = gs.GetStarCountTillCurrentLevel();
    gs.levelStarCount = 0;
    starLabel_->setString(std::string(" ") + std::to_string(play_.starBase));

    // 11.-13.
    addChild(map, 1);
    MoveGetReadyIn();
    if (play_.videoCountdown < 0.f) {
        play_.videoCountdown = 180.f;
        QAdManager::getInstance()->showVideo();
    }
}

// --- the per-tick step ---------------------------------------------------------------------

void GameScene::update(float dt) {
    play_.videoCountdown -= dt;
    if (play_.state == kEnding) {
        UpdateBackground(dt * 16.f);
        return;
    }
    if (play_.state == kPlaying && layer_ != nullptr) PlayStep(dt);
    if (play_.state != kIdle && map_ != nullptr) {
        play_.clock += dt;
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
        const Vec2 m = map_->getPosition();
        const int c0 = static_cast<int>(std::floor(-m.x / tw));
        const int r0 =
            static_cast<int>(std::floor((th * static_cast<float>(mapH_) + m.y - win.height) / th));
        const int span = win.width == 568.f ? 19 : 16;
        UpdateBlockAnimations(std::max(0, c0), std::min(c0 + span, mapW_ - 1), std::max(0, r0),
                              std::min(r0 + 12, mapH_ - 1));
    }
}

void GameScene::PlayStep(float dt) {
    PlayState& p = play_;
    const GameState& gs = GameState::getInstance();
    const bool originals = gs.gameType == GameType::Originals;
    const float speed = baseSpeed_;
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    const int W = layer_->getWidth(), H = layer_->getHeight();
    const float ww = eng::Director::getInstance()->getWinSize().width;

    // 4. Score for the time played.
    AddToScore((speed / 5.f + (speed - 208.f) / 3.f) * dt);

    // 5. A held tap jumps whenever the ball is on its track; so does a tap that began and
    // ended between two steps, which the held flag alone would miss.
    const bool tapped = p.tapHeld || p.tapPending;
    p.tapPending = false;
    if (tapped && p.airState == kRolling) {
        p.airState = kJumping;
        p.jumpAngle = 0.f;
        PlayEffect("BallJump.wav");
        Report(PlayEvent::Kind::Jump);
    }

    // 6. The speed factor moves towards its target.
    const float rate = kSpeedRate * dt * (originals ? 2.f : 1.f);
    if (p.speedChange == kAccelerating) {
        p.speedFactor += rate;
        if (p.speedFactor > p.targetSpeedFactor) {
            p.speedFactor = p.targetSpeedFactor;
            p.speedChange = kSteady;
        }
    } else if (p.speedChange == kDecelerating) {
        p.speedFactor -= rate;
        if (p.speedFactor < p.targetSpeedFactor) {
            p.speedFactor = p.targetSpeedFactor;
            p.speedChange = kSteady;
        }
    }

    // 7. Advance.
    if (p.direction == 0)
        p.ballPosition.x += speed * dt * p.speedFactor;
    else
        p.ballPosition.x -= speed * dt * p.speedFactor;

    // 8. Air phase.
    float o = 0.f;
    bool landedInAir = false;
    const auto hideDust = [this] {
        if (dust_->isVisible()) {
            dust_->stopAllActions();
            dust_->setVisible(false);
        }
    };
    if (p.airState == kJumping || p.airState == kLongJumping) {
        const bool jumping = p.airState == kJumping;
        p.jumpAngle += speed * dt * (jumping ? kJumpRate : kLongJumpRate);
        if (p.jumpAngle > 180.f) {
            p.airState = kRolling;
            p.jumpAngle = 0.f;
            p.jumpHeight = 0.f;
            landedInAir = true;
        } else {
            p.jumpHeight = roundHalfAway(std::sin(p.jumpAngle * kDegreesToRadians) *
                                         kJumpAmplitude * (jumping ? 1.f : 2.f));
            if (p.gravity != 0) p.jumpHeight = -p.jumpHeight;
        }
        hideDust();
    } else if (p.airState == kFalling) {
        hideDust();
        const float fall = speed * dt * kFallRate;
        p.fallRemaining -= fall;
        p.ballPosition.y += p.gravity == 0 ? fall : -fall;
        if (p.fallRemaining < 0.f) {
            o = p.fallRemaining;
            p.ballPosition.y = th * 0.5f + th * std::floor(p.ballPosition.y / th);
            p.airState = kRolling;
            p.fallRemaining = 0.f;
            landedInAir = true;
        }
    } else if (p.speedFactor > 1.f && !dust_->isVisible()) {
        StartDustAnimation();
    }

    // 9. The cells around the ball. Remainders are taken with floor, so positions above
    // the map (a long jump from row 0) measure their overlaps the same way as inside it.
    const float a = p.ballPosition.x - tw / 2.f;
    const int u = static_cast<int>(std::floor(a / tw));
    const float l = a - tw * std::floor(a / tw);
    const float b = p.ballPosition.y - p.jumpHeight - th / 2.f;
    const float q = b - th * std::floor(b / th);
    const int r = static_cast<int>(std::floor(b / th));
    int upper = r, lower = r + 1;
    if (q == 0.f && p.gravity != 0) {
        upper = r - 1;
        lower = r;
    }
    const int ballRow = p.gravity == 0 ? upper : lower;
    const int supportRow = p.gravity == 0 ? lower : upper;
    const int ua = l > tw / 8.f ? u + 1 : u;

    // 10.-13.
    [&] {
        if (p.direction == 0) {
            if (u < 0) return;
            if (u >= W) {
                LevelCompleted();
                return;
            }
        } else {
            if (ua >= W) return;
            if (u <= -2) {
                LevelCompleted();
                return;
            }
        }
        if (p.gravity == 0 && lower >= H) {
            Crash(u, lower);
            return;
        }
        if (p.gravity != 0 && upper < 0) {
            Crash(u, upper);
            return;
        }
        if (!(u >= 0 && ua <= W - 2)) return;

        const float L = p.direction == 0 ? l : (l > 0.f ? tw - l : 0.f);
        const float S = p.gravity == 0 ? q : (q > 0.f ? th - q : q);
        const int rear = p.direction == 0 ? u : ua;
        const int front = p.direction == 0 ? ua : u;
        const int columns[4] = {rear, front, rear, front};
        const int rows[4] = {ballRow, ballRow, supportRow, supportRow};
        bool solid[4] = {false, false, false, false};
        for (int probe = 0; probe < 4; ++probe) {
            const std::uint32_t gid = layer_->GetTileAt(
                Vec2(static_cast<float>(columns[probe]), static_cast<float>(rows[probe])));
            const int kind = tiles::kindForGid(theme_, gid);
            solid[probe] = tiles::isSolidKind(kind);
            probeColumn_ = columns[probe];
            probeRow_ = rows[probe];
            if (ApplyTile(probe, columns[probe], rows[probe], gid, kind, L, S, o) == CellWork::End)
                return;
        }
        if (p.airState == kRolling &&
            ((L <= tw / 2.f && !solid[2]) || (L >= tw / 2.f && !solid[3]))) {
            const float overshoot = std::fabs(o);
            p.ballPosition.y += p.gravity == 0 ? overshoot : -overshoot;
            StartFall(th - overshoot);
        }
    }();
    if (landedInAir && p.airState == kRolling && p.state == kPlaying) Report(PlayEvent::Kind::Land);

    // 14. Camera.
    const float mapWidth = static_cast<float>(W) * tw;
    float v;
    if (p.direction == 0) {
        v = p.ballPosition.x > tw * 4.f ? tw * 4.f - p.ballPosition.x : 0.f;
        v = std::max(v, ww - mapWidth);
    } else {
        if (p.ballPosition.x < mapWidth - 4.f * tw) {
            v = tw * 11.f - p.ballPosition.x;
            if (ww == 568.f) v += tw * 2.75f;
        } else {
            v = ww - mapWidth;
        }
        v = std::min(v, 0.f);
    }

    // 15. The map moves under the ball; the backdrop follows.
    const float oldX = map_->getPositionX();
    UpdateBackground((v - oldX) * dt * 5.f);
    map_->setPosition(v,
                      th * 4.5f + (p.ballPosition.y - th * static_cast<float>(H)) - p.jumpHeight);

    // 16. The ball's pictures.
    for (auto& ball : balls_) {
        ball->setPosition(roundHalfAway(p.ballPosition.x + v), roundHalfAway(ball->getPositionY()));
        if (ball->rolls) {
            const float turn = 2.f * speed * p.speedFactor * dt;
            const bool forward = (p.direction == 0) == (p.gravity == 0);
            ball->setRotation(ball->getRotation() + (forward ? turn : -turn));
        }
        const Vec2 at = ball->getPosition();
        if (dust_->isVisible()) {
            dust_->setFlippedY(p.gravity != 0);
            dust_->setFlippedX(p.direction == 1);
            dust_->setPosition(at +
                               Vec2(p.direction == 0 ? -30.f : 30.f, p.gravity == 0 ? -5.f : 5.f));
        }
        if (flame_->isVisible()) {
            flame_->setFlippedY(p.gravity != 0);
            flame_->setFlippedX(p.direction == 1);
            flame_->setPosition(at +
                                Vec2(p.direction == 0 ? -16.f : 16.f, p.gravity == 0 ? 1.f : -1.f));
        }
    }
}

// --- tile effects --------------------------------------------------------------------------

GameScene::CellWork GameScene::ApplyTile(int probe, int column, int row, std::uint32_t gid,
                                         int kind, float L, float S, float o) {
    PlayState& p = play_;
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    if (kind == tiles::kYellowStar || kind == tiles::kBlueStar) {
        CollectStar(column, row, kind);
        return CellWork::Next;
    }
    if (tiles::isMaskedObstacle(kind)) return MaskedObstacle(probe, gid, L, S);
    if (tiles::isBlock(kind)) return Block(probe, kind, S);
    if (tiles::isHazard(kind)) {
        if (((probe == 1 || probe == 3) && L >= tw / 2.f) || (probe == 2 && L <= tw / 2.f)) {
            Crash(column, row);
            return CellWork::End;
        }
        return CellWork::Next;
    }
    if ((tiles::isTurnLeft(kind) && p.direction == 0) ||
        (tiles::isTurnRight(kind) && p.direction == 1)) {
        p.direction = 1 - p.direction;
        PlayEffect("DirectionSign.wav");
        Report(PlayEvent::Kind::Turn, column, row, p.direction);
        return CellWork::Next;
    }
    if (tiles::isSpeedUp(kind)) {
        if (p.speedChange == kSteady && p.targetSpeedFactor < 2.f) SpeedUp();
        return CellWork::Next;
    }
    if (tiles::isSpeedDown(kind)) {
        if (p.speedChange == kSteady && p.targetSpeedFactor > 1.f) SpeedDown();
        return CellWork::Next;
    }
    if (tiles::isGravitySwitch(kind)) {
        if (L >= 16.f) {
            QTileSprite* sprite =
                layer_->GetTileSpriteAt(Vec2(static_cast<float>(column), static_cast<float>(row)));
            const bool flipped = sprite != nullptr && sprite->isFlippedY();
            if ((!flipped && p.gravity == 0) || (flipped && p.gravity != 0)) {
                p.gravity = p.gravity == 0 ? 1 : 0;
                for (auto& ball : balls_)
                    if (ball->flipsWithGravity) ball->setFlippedY(!ball->isFlippedY());
                FoldJump();
                PlayEffect("GravityChange.wav");
                Report(PlayEvent::Kind::Gravity, column, row, p.gravity);
            }
        }
        if (probe == 3) {
            FoldJump();
            if (p.airState != kFalling) StartFall(th + o);
            return CellWork::End;
        }
        return CellWork::Next;
    }
    return CellWork::Next;
}

GameScene::CellWork GameScene::MaskedObstacle(int probe, std::uint32_t gid, float L, float S) {
    const PlayState& p = play_;
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    if (probe == 3 && S == 0.f && p.jumpAngle == 0.f) {
        if (L >= tw / 2.f) return Crash(probeColumn_, probeRow_), CellWork::End;
        return CellWork::Next;
    }
    const bool frontCell = probe == 1 || probe == 3;
    const float n = std::floor((frontCell ? L : tw - L) / 2.f);
    const bool rightOfLeftEdge = (p.direction == 0) == frontCell;
    const float W2 = tw / 2.f, H2 = th / 2.f;
    const Vec2 tile = CollisionMask::tileOrigin(tiles::maskTileForGid(theme_, gid), tw_, th_);
    const Vec2 ball = CollisionMask::tileOrigin(1, tw_, th_);
    Vec2 size, ballStart, tileStart;
    size.x = n;
    ballStart.x = ball.x + (rightOfLeftEdge ? W2 - n : 0.f);
    tileStart.x = rightOfLeftEdge ? tile.x : tile.x + W2 - n;
    if (probe <= 1) {
        const float m = std::floor((th - S) / 2.f);
        size.y = m;
        ballStart.y = ball.y;
        tileStart.y = tile.y + H2 - m;
    } else {
        const float k = std::floor(S / 2.f);
        size.y = k;
        ballStart.y = ball.y + H2 - k;
        tileStart.y = tile.y;
    }
    if (CheckCollision(size, ballStart, tileStart))
        return Crash(probeColumn_, probeRow_), CellWork::End;
    return CellWork::Next;
}

GameScene::CellWork GameScene::Block(int probe, int kind, float S) {
    PlayState& p = play_;
    const float th = static_cast<float>(th_);
    bool landed = false, crashed = false, longJump = false;
    if (p.jumpAngle > 90.f) {
        p.airState = kRolling;
        p.ballPosition.y = th * 0.5f + th * std::floor((p.ballPosition.y - p.jumpHeight) / th);
        p.jumpAngle = 0.f;
        p.jumpHeight = 0.f;
        landed = true;
        Report(PlayEvent::Kind::Land);
    } else {
        if ((probe == 1 && S == 0.f) || p.jumpAngle > 0.f) {
            Crash(probeColumn_, probeRow_);
            crashed = true;
        }
        if (!crashed && p.airState != kRolling) return CellWork::Next;
    }
    if (!crashed && p.airState == kRolling && tiles::isLongJumpBlock(kind) && p.state == kPlaying) {
        p.airState = kLongJumping;
        p.jumpAngle = 0.f;
        PlayEffect("BallLongJump.wav");
        Report(PlayEvent::Kind::LongJump);
        longJump = true;
    }
    return landed || crashed || longJump ? CellWork::End : CellWork::Next;
}

void GameScene::CollectStar(int column, int row, int kind) {
    PlayState& p = play_;
    GameState& gs = GameState::getInstance();
    const bool yellow = kind == tiles::kYellowStar;
    const Vec2 cell(static_cast<float>(column), static_cast<float>(row));
    const std::uint32_t before = layer_->GetTileAt(cell);
    const std::uint32_t collected = static_cast<std::uint32_t>(yellow ? tiles::kCollectedYellowStar
                                                                      : tiles::kCollectedBlueStar);
    layer_->SetTileAt(cell, collected);
    changed_.push_back({column, row, before, collected});
    const int value = yellow ? 1 : 5;
    (yellow ? p.yellowStars : p.blueStars) += 1;

    if (QTileSprite* sprite = layer_->GetTileSpriteAt(cell)) {
        const float th = static_cast<float>(th_);
        const float up = sprite->isFlippedY() ? -1.f : 1.f;
        sprite->setRotation(0.f);
        sprite->setPosition(sprite->getPosition() + Vec2(0.f, up * th * 0.5f));
        sprite->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeOut::create(0.5f),
                               eng::MoveBy::create(0.5f, Vec2(0.f, up * th * 1.5f))),
            eng::CallFuncN::create(this, &GameScene::StarFadeFinished)));
    }
    AddToScore(static_cast<float>(value * 25));
    gs.levelStarCount += value;
    starLabel_->setString(std::string(" ") + std::to_string(p.starBase + gs.levelStarCount));
    PlayEffect(yellow ? "YellowStarCollect.wav" : "BlueStarCollect.wav");
    Report(yellow ? PlayEvent::Kind::YellowStar : PlayEvent::Kind::BlueStar, column, row, value);
}

void GameScene::StarFadeFinished(eng::Node* node) {
    if (node == nullptr) return;
    node->setVisible(false);
    node->stopAllActions();
}

void GameScene::SpeedUp() {
    PlayState& p = play_;
    const bool originals = GameState::getInstance().gameType == GameType::Originals;
    for (int pass = 0;; ++pass) {
        p.targetSpeedFactor += 0.5f;
        p.speedChange = kAccelerating;
        if (p.targetSpeedFactor == 1.5f && !dust_->isVisible()) {
            StartDustAnimation();
            if (originals && pass == 0) continue;
        } else {
            flame_->stopAllActions();
            flame_->setOpacity(0);
            flame_->setVisible(true);
            flame_->runAction(eng::FadeIn::create(0.5f));
            flame_->runAction(flameAction_->clone());
        }
        break;
    }
    PlayEffect("BallSpeedUp.wav");
    Report(PlayEvent::Kind::SpeedTarget, 0, 0, 0, p.targetSpeedFactor);
}

void GameScene::SpeedDown() {
    PlayState& p = play_;
    const bool originals = GameState::getInstance().gameType == GameType::Originals;
    for (int pass = 0;; ++pass) {
        p.targetSpeedFactor -= 0.5f;
        p.speedChange = kDecelerating;
        if (p.targetSpeedFactor == 1.f) {
            CloseDust(0.f);
        } else {
            flame_->runAction(
                eng::Sequence::create(eng::FadeOut::create(0.5f),
                                      eng::CallFuncN::create(this, &GameScene::StopFlameActions)));
            if (originals && pass == 0) continue;
        }
        break;
    }
    PlayEffect("BallSpeedDown.wav");
    Report(PlayEvent::Kind::SpeedTarget, 0, 0, 0, p.targetSpeedFactor);
}

void GameScene::FoldJump() {
    PlayState& p = play_;
    if (p.airState != kJumping && p.airState != kLongJumping) return;
    p.ballPosition.y -= p.jumpHeight;
    p.jumpAngle = 0.f;
    p.jumpHeight = 0.f;
    p.airState = kRolling;
}

void GameScene::StartFall(float remaining) {
    play_.airState = kFalling;
    play_.fallRemaining = remaining;
    Report(PlayEvent::Kind::Fall);
}

void GameScene::Crash(int column, int row) {
    Report(PlayEvent::Kind::Crash, column, row);
    RunCollideAnimation();
}

bool GameScene::CheckCollision(const Vec2& size, const Vec2& ballStart,
                               const Vec2& tileStart) const {
    return mask_.collides(size, ballStart, tileStart);
}

void GameScene::CloseDust(float elapsed) {
    dust_->stopAllActions();
    eng::Action* closing = dust_->runAction(
        eng::Sequence::create(static_cast<eng::FiniteTimeAction*>(reversedDustAction_->clone()),
                              eng::CallFuncN::create(this, &GameScene::StopDustActions)));
    if (closing == nullptr) return;
    closing->setTag(kDustClosingTag);
    if (elapsed > 0.f) closing->step(elapsed);
}

void GameScene::StartDustAnimation() {
    dust_->stopAllActions();
    dust_->setVisible(true);
    dust_->setSpriteFrame("Dust1.png");
    dust_->runAction(dustAction_->clone());
}

void GameScene::StopDustActions(eng::Node* node) {
    (void)node;
    dust_->stopAllActions();
    dust_->setVisible(false);
}

void GameScene::StopFlameActions(eng::Node* node) {
    (void)node;
    flame_->stopAllActions();
    flame_->setVisible(false);
}

// --- crash ---------------------------------------------------------------------------------

void GameScene::RunCollideAnimation() {
    play_.state = kCrashed;
    dust_->stopAllActions();
    dust_->setVisible(false);
    flame_->stopAllActions();
    flame_->setVisible(false);
    bool first = true;
    for (auto& ball : balls_) {
        ball->stopAllActions();
        eng::FiniteTimeAction* shrink =
            eng::Spawn::create(eng::ScaleBy::create(0.5f, 2.f), eng::FadeOut::create(0.5f));
        if (first)
            ball->runAction(eng::Sequence::create(
                shrink, eng::CallFuncN::create(this, &GameScene::BallCollideFinished)));
        else
            ball->runAction(shrink);
        first = false;
    }
    if (balls_.empty()) BallCollideFinished(nullptr);
    PlayEffect("BallCollide.wav");
}

void GameScene::BallCollideFinished(eng::Node* node) {
    (void)node;
    QAdManager::getInstance()->setBannerVisible(true);
    fadeLayer_->stopAllActions();
    fadeLayer_->setVisible(true);
    fadeLayer_->runAction(eng::Sequence::create(
        eng::FadeIn::create(0.5f), eng::CallFuncN::create(this, &GameScene::FailedFadeInFinished)));
}

void GameScene::FailedFadeInFinished(eng::Node* node) {
    (void)node;
    if (leaving_) return;
    PrepareAndStartLevel(false);
}

// --- get ready, input, leaving -------------------------------------------------------------

void GameScene::MoveGetReadyIn() {
    play_.state = kGetReady;
    if (hint_) hint_->Show(levelNumber_ == 1);
    readyLogo_->stopAllActions();
    readyLogo_->setScale(1.5f);
    readyLogo_->setOpacity(0);
    readyLogo_->setVisible(true);
    foreground_->setVisible(true);
    readyLogo_->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeIn::create(0.5f),
                           eng::EaseSineIn::create(eng::ScaleTo::create(0.5f, 1.f))),
        eng::CallFuncN::create(this, &GameScene::GetReadyMoveInFinished)));
    fadeLayer_->stopAllActions();
    fadeLayer_->runAction(eng::FadeOut::create(0.5f));
}

void GameScene::GetReadyMoveInFinished(eng::Node* node) {
    (void)node;
    if (play_.state == kGetReady) play_.state = kWaiting;
}

void GameScene::GetReadyMoveOutFinished(eng::Node* node) {
    (void)node;
    QAdManager::getInstance()->setBannerVisible(false);
    readyLogo_->setVisible(false);
    foreground_->setVisible(false);
    fadeLayer_->setVisible(false);
    if (play_.state == kWaiting) play_.state = kPlaying;
}

bool GameScene::inPauseArea(const Vec2& point) const {
    return pauseArea_.containsPoint(point);
}

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    (void)event;
    if (leaving_ || touches.empty() || touches.front() == nullptr) return;
    const Vec2 point = convertTouchToNodeSpace(touches.front());
    switch (play_.state) {
        case kWaiting:
        case kPlaying:
            play_.touchPoint = point;
            if (inPauseArea(point)) {
                OpenPauseMenu();
            } else if (play_.state == kPlaying) {
                play_.tapHeld = true;
                play_.tapPending = true;
            } else if (readyLogo_->getNumberOfRunningActions() == 0) {
                readyLogo_->runAction(eng::Sequence::create(
                    eng::FadeOut::create(0.25f),
                    eng::CallFuncN::create(this, &GameScene::GetReadyMoveOutFinished)));
                Report(PlayEvent::Kind::FirstTap);
            }
            break;
        case kEnding:
            if (fadeLayer_->getNumberOfRunningActions() == 0) FadeInGameFinished();
            break;
        default:
            break;
    }
}

void GameScene::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    (void)touches;
    (void)event;
    play_.tapHeld = false;
}

void GameScene::onTouchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    // A finger the system took away (a dialog, the app sent to the background) has let go,
    // and was no tap.
    onTouchesEnded(touches, event);
    play_.tapPending = false;
}

void GameScene::onKeyReleased(int keyCode) {
    // The back key and the pad's Start both pause; Start resumes from the pause menu, which
    // answers it itself (the dialog takes every key while it is up).
    if (leaving_ || (keyCode != eng::kKeyBack && keyCode != eng::kKeyPause)) return;
    if (!eng::Director::getInstance()->isPaused()) OpenPauseMenu();
}

void GameScene::OpenPauseMenu() {
    eng::Director::getInstance()->pause();
    play_.tapHeld = false;
    play_.tapPending = false;
    ShowPauseMenu();
}

void GameScene::FadeInGameFinished() {
    if (leaving_) return;
    leaving_ = true;
    if (GameState::getInstance().playMusic)
        schedule([this](float dt) { FadeInMusic(dt); }, "FadeInMusic");
    fadeLayer_->stopAllActions();
    reorderChild(fadeLayer_, 1000);
    fadeLayer_->setVisible(true);
    fadeLayer_->runAction(
        eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(0.5f),
                              eng::CallFuncN::create(this, &GameScene::ExitGameFadeInFinished)));
}

void GameScene::ExitGameFadeInFinished(eng::Node* node) {
    (void)node;
    unscheduleUpdate();
    ReturnToMenu();
}

void GameScene::ReturnToMenu() {
    eng::Director* director = eng::Director::getInstance();
    if (const auto& maker = menuSceneMaker()) {
        if (eng::Scene* menu = maker()) {
            director->replaceScene(menu);
            return;
        }
    }
    director->end();
}

void GameScene::FadeInMusic(float dt) {
    eng::AudioEngine& audio = eng::Audio::get();
    const float volume = audio.getBackgroundMusicVolume();
    if (volume > 2.f * dt) {
        audio.setBackgroundMusicVolume(volume - 2.f * dt);
    } else {
        audio.stopBackgroundMusic();
        audio.setBackgroundMusicVolume(1.f);
        unschedule("FadeInMusic");
    }
}

void GameScene::onEnter() {
    Layer::onEnter();
}

void GameScene::onExit() {
    QAdManager::getInstance()->setBannerVisible(false);
    unscheduleUpdate();
    unschedule("FadeInMusic");
    balls_.clear();
    dustAction_ = nullptr;
    reversedDustAction_ = nullptr;
    flameAction_ = nullptr;
    if (alertListener_ != 0) {
        eng::EventDispatcher::getInstance().removeEventListener(alertListener_);
        alertListener_ = 0;
    }
    Layer::onExit();
}

// --- helpers -------------------------------------------------------------------------------

void GameScene::PlayEffect(const char* file) const {
    if (GameState::getInstance().playSound)
        eng::Audio::get().playEffect(file, false, 1.f, 0.f, 1.f);
}

void GameScene::Report(PlayEvent::Kind kind, int column, int row, int detail, float value,
                       std::string text) {
    if (hint_) {
        if (kind == PlayEvent::Kind::FirstTap) hint_->Tapped();
        if (kind == PlayEvent::Kind::Jump || kind == PlayEvent::Kind::LongJump) hint_->Jumped();
        if (kind == PlayEvent::Kind::Crash || kind == PlayEvent::Kind::Completed) hint_->Hide();
    }
    if (!observer_) return;
    PlayEvent e;
    e.kind = kind;
    e.tick = eng::Director::getInstance()->getTickCount();
    e.ball = play_.ballPosition;
    e.column = column;
    e.row = row;
    e.detail = detail;
    e.value = value;
    e.text = std::move(text);
    observer_(e);
}

void GameScene::RefreshLabels() {
    const GameState& gs = GameState::getInstance();
    scoreLabel_->setString(scoreText(std::trunc(play_.scoreBase + roundHalfAway(gs.levelScore))));
    starLabel_->setString(std::string(" ") + std::to_string(play_.starBase + gs.levelStarCount));
    tokenLabel_->setString(std::string(" ") + std::to_string(gs.tokenCount));
    levelLabel_->setString(std::string("Level ") + std::to_string(levelNumber_));
}

// --- snapshots -----------------------------------------------------------------------------

GameScene::Snapshot GameScene::CaptureSnapshot() const {
    Snapshot s;
    s.play = play_;
    const GameState& gs = GameState::getInstance();
    s.play.levelScore = gs.levelScore;
    s.play.levelStarCount = gs.levelStarCount;
    if (map_ != nullptr) s.play.mapPosition = map_->getPosition();
    if (!balls_.empty()) {
        s.play.backBallRotation = balls_.front()->getRotation();
        s.play.backBallFlipped = balls_.front()->isFlippedY();
    }
    s.play.dustVisible = dust_->isVisible();
    s.play.flameVisible = flame_->isVisible();
    s.play.dustClosing = -1.f;
    if (const auto* closing =
            dynamic_cast<const eng::ActionInterval*>(dust_->getActionByTag(kDustClosingTag));
        closing != nullptr && !closing->isDone())
        s.play.dustClosing = static_cast<float>(closing->getElapsed());
    s.cells = changed_;
    return s;
}

void GameScene::RestoreSnapshot(const Snapshot& snapshot) {
    if (layer_ == nullptr) return;
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    const auto resetCell = [&](const ChangedCell& c, std::uint32_t gid, bool visible) {
        const Vec2 cell(static_cast<float>(c.column), static_cast<float>(c.row));
        layer_->SetTileAt(cell, gid);
        if (QTileSprite* s = layer_->GetTileSpriteAt(cell)) {
            s->stopAllActions();
            s->setRotation(0.f);
            s->setOpacity(255);
            s->setVisible(visible);
            const eng::Rect rect = s->getTextureRect();
            const Vec2 anchor = s->getAnchorPoint();
            s->setPosition(rect.size.width * anchor.x + static_cast<float>(c.column) * tw,
                           static_cast<float>(layer_->getHeight()) * th -
                               (rect.size.height * anchor.y + static_cast<float>(c.row) * th));
        }
    };
    // Cells changed since the snapshot go back; cells it had changed are changed again.
    for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) {
        const bool kept = std::any_of(
            snapshot.cells.begin(), snapshot.cells.end(),
            [&](const ChangedCell& c) { return c.column == it->column && c.row == it->row; });
        if (!kept) resetCell(*it, it->originalGid, true);
    }
    for (const ChangedCell& c : snapshot.cells) {
        const bool present = std::find(changed_.begin(), changed_.end(), c) != changed_.end();
        if (!present) resetCell(c, c.gid, false);
    }
    changed_ = snapshot.cells;

    play_ = snapshot.play;
    GameState& gs = GameState::getInstance();
    gs.levelScore = play_.levelScore;
    gs.levelStarCount = play_.levelStarCount;
    if (map_ != nullptr) map_->setPosition(play_.mapPosition);
    for (auto& ball : balls_) {
        ball->stopAllActions();
        ball->setScale(1.f);
        ball->setOpacity(255);
        ball->setPosition(roundHalfAway(play_.ballPosition.x + play_.mapPosition.x), th * 4.5f);
        if (ball->rolls) ball->setRotation(play_.backBallRotation);
        if (ball->flipsWithGravity) ball->setFlippedY(play_.backBallFlipped);
    }
    if (play_.dustVisible && play_.dustClosing >= 0.f) {
        dust_->setVisible(true);
        CloseDust(play_.dustClosing);
    } else if (play_.dustVisible) {
        StartDustAnimation();
    } else
        StopDustActions(nullptr);
    flame_->stopAllActions();
    flame_->setOpacity(255);
    flame_->setVisible(play_.flameVisible);
    if (play_.flameVisible) flame_->runAction(flameAction_->clone());
    if (play_.state == kPlaying) {
        readyLogo_->stopAllActions();
        readyLogo_->setVisible(false);
        foreground_->setVisible(false);
        fadeLayer_->stopAllActions();
        fadeLayer_->setVisible(false);
        // A completion reached after the moment (on another branch) is undone with it: its
        // logo and notice stop before their bookkeeping runs, and the level can complete
        // again.
        for (eng::Node* n :
             {static_cast<eng::Node*>(completedLogo_), static_cast<eng::Node*>(earnedLabel_),
              static_cast<eng::Node*>(earnedIcon_)}) {
            n->stopAllActions();
            n->setVisible(false);
        }
        completionPending_ = completionFirst_ = completionEarnsToken_ = false;
    }
    RefreshLabels();
}
