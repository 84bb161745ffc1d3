/*
 * Plays a level on screen: the scene's fixed pictures and labels are built once in init, and
 * PrepareAndStartLevel then loads the map and places the ball for an attempt. During play
 * rules::step advances play_ and leaves cues, which applyCue turns into pictures, sounds, score
 * and records. A crash runs a chain of actions whose callbacks end in PrepareAndStartLevel again,
 * within the same scene. play_ is shared by the rules, the pictures and the snapshots, while
 * changed_ logs rewritten map cells so that restoreSnapshot can put them back without reloading
 * the map.
 */
#include "game/GameScene.h"

#include <algorithm>
#include <cmath>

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
#include "game/ProgressBar.h"
#include "game/SceneStates.h"
#include "game/ScoreText.h"
#include "game/TapHint.h"
#include "host/HostEvents.h"
#include "map/QTMXLayer.h"
#include "map/QTMXMap.h"
#include "progress/GameState.h"
#include "progress/LevelRecord.h"
#include "progress/ProgressTables.h"

using eng::Vec2;

namespace {

// A finite count that outlasts play by far: the looping dust frames take 0.3 s a round, so a
// million rounds run for 300,000 s, about 83 hours.
constexpr int kRepeatALot = 1000000;

const char* const kEffects[] = {"BallJump.wav",    "YellowStarCollect.wav", "BlueStarCollect.wav",
                                "BallSpeedUp.wav", "BallSpeedDown.wav",     "DirectionSign.wav",
                                "BallCollide.wav", "BallLongJump.wav",      "GravityChange.wav",
                                "FireBall.wav",    "DustBall.wav"};

// Held in a function's static so that it exists from the first call, whatever the order in which
// other statics are set up. It stays empty until setMenuSceneMaker fills it, and returnToMenu
// tests for that.
std::function<eng::Scene*()>& menuSceneMaker() {
    static std::function<eng::Scene*()> maker;
    return maker;
}

std::function<std::vector<std::string>()>& menuPictures() {
    static std::function<std::vector<std::string>()> pictures;
    return pictures;
}

// Halves away from zero.
float roundHalfAway(float v) {
    return std::round(v);
}

// Takes the frames from first to last, both included, counting down when first is the larger:
// ("Dust", 3, 1) adds Dust3, Dust2, Dust1. The end test sits after the add, so first == last gives
// one frame.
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

// checkLevel relies on this scan because PrepareAndStartLevel sets the ball's and the map's
// position only on meeting a start cell; without one the attempt would keep the positions of the
// attempt before.
bool hasBallStart(const QTMXLayer& layer) {
    for (int r = 0; r < layer.getHeight(); ++r)
        for (int c = 0; c < layer.getWidth(); ++c)
            if (layer.GetTileAt(Vec2(static_cast<float>(c), static_cast<float>(r))) ==
                static_cast<std::uint32_t>(tiles::kBallStart))
                return true;
    return false;
}

// The level layer as the rules see it; a rewritten cell is remembered for snapshots.
class LayerGrid final : public CellGrid {
  public:
    // Holds references to both arguments, so it must not outlive them; playStep makes a new one on
    // the stack for a single step.
    LayerGrid(QTMXLayer& layer, std::vector<GameScene::ChangedCell>& changed)
        : layer_(layer), changed_(changed) {}
    std::uint32_t gidAt(int column, int row) const override {
        return layer_.GetTileAt(column, row);
    }
    bool flippedVertically(int column, int row) const override {
        return layer_.isFlippedVertically(cellAt(column, row));
    }
    void setGid(int column, int row, std::uint32_t gid) override {
        // The old gid has to be read before the write, which destroys it. A cell written twice
        // gets two entries, and the earlier one holds the gid the cell had first; restoreSnapshot
        // depends on that order.
        const std::uint32_t before = layer_.GetTileAt(column, row);
        layer_.SetTileAt(cellAt(column, row), gid);
        changed_.push_back({column, row, before, gid});
    }

  private:
    static Vec2 cellAt(int column, int row) {
        return Vec2(static_cast<float>(column), static_cast<float>(row));
    }
    QTMXLayer& layer_;
    std::vector<GameScene::ChangedCell>& changed_;
};

}  // namespace

// --- creation ------------------------------------------------------------------------------

eng::Scene* GameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(GameScene::create());
    return scene;
}

// The file replaces just the map. The level number, the score base and the record still come from
// the game state's current level.
eng::Scene* GameScene::createSceneForLevel(const std::string& levelFile) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(GameScene::createForLevel(levelFile));
    return scene;
}

GameScene* GameScene::create() {
    return eng::createAutoreleased<GameScene>();
}

GameScene* GameScene::createForLevel(const std::string& levelFile) {
    return eng::createAutoreleased<GameScene>(levelFile);
}

// Both functions are kept outside the scenes, so one call serves the GameScenes made after it.
// Without a maker, or when it returns null, leaving a level ends the director.
void GameScene::setMenuSceneMaker(std::function<eng::Scene*()> maker,
                                  std::function<std::vector<std::string>()> pictures) {
    menuSceneMaker() = std::move(maker);
    menuPictures() = std::move(pictures);
}

GameScene::~GameScene() {
    // onExit removes the listener and zeroes its id. This covers a scene destroyed without that,
    // since the listener's lambda holds a bare pointer to the scene.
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
    learnAnimatedGids();

    // The steps from here on depend on one another: the theme's sprite frames must be in the cache
    // before buildFurniture and buildActions ask for them by name, and both must be done before
    // PrepareAndStartLevel touches the labels, logos and actions.
    eng::TextureCache::getInstance().removeUnusedTextures();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(themeName_ + "Foreground.plist");

    buildFurniture();
    buildActions();

    // The rules reach the mask through a pointer in field_, so this one text serves the later
    // attempts of the scene as well.
    mask_.setText(eng::FileUtils::getInstance().getStringFromFile(themeName_ + "Collision.cdt"));

    eng::AudioEngine& audio = eng::Audio::get();
    if (gs.playMusic) {
        audio.stopBackgroundMusic();
        audio.playBackgroundMusic(themeName_ + ".mp3", true);
    }
    if (gs.playSound) {
        // Loaded ahead so that the first use of an effect in play need not wait for its file. With
        // sound off nothing is loaded, as playEffect makes the same test.
        for (const char* effect : kEffects) audio.preloadEffect(effect);
        audio.setEffectsVolume(0.75f);
    }

    scheduleUpdate();
    // Chosen here and not in PrepareAndStartLevel, so a retry after a crash keeps the same
    // backdrop and the same tile art.
    play_.backgroundVariant = eng::Random::getInstance().nextInt(1, 2);

    alertListener_ = eng::EventDispatcher::getInstance().addCustomEventListener(
        host::kAlertViewNotification, [this](eng::EventCustom* event) { AlertViewCallback(event); },
        1);

    PrepareAndStartLevel(true);
    // Seconds until a video is due, counted down in update(). It is looked at only when an attempt
    // starts: a retry after 100 s shows none, one after 160 s finds the value below zero, shows a
    // video and sets 180.
    play_.videoCountdown = 150.f;
    QAdManager::getInstance()->setBannerVisible(true);
    return true;
}

// Builds the nodes that last as long as the scene; attempts reuse them and change just their text,
// visibility and actions. The z-orders matter: the map goes in at 1, the ball at 2, the labels and
// icons at 3 to 12, the curtain at 99 and the logos from 100, so "Ready" shows over a black
// screen.
void GameScene::buildFurniture() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    const std::string font = themeName_ + "GameFont.fnt";

    createBackground();

    ballNode_ = eng::Node::create();
    addChild(ballNode_, 2);

    starIcon_ = eng::Sprite::createWithSpriteFrameName("StarIcon.png");
    const eng::Size star = starIcon_->getContentSize();
    // The centre of the top text row; the next rows hang one and two star heights below it. With a
    // window 320 high and a star 20 high the score is at 310, the level at 290 and the stars at
    // 270.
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
    // Larger than the icon so a finger can hit it: 60 wide about the icon's centre and 30 high
    // from the top edge. In a window 480 wide the icon stands at 142.5 and the area runs from
    // 112.5 to 172.5.
    pauseArea_ = eng::Rect(pauseIcon_->getPositionX() - 30.f, H - 30.f, 60.f, 30.f);
    hint_ = TapHint::create(font, pauseArea_.getMaxX());
    addChild(hint_, 10);
    // Above the HUD, under the fade layer: the bar and the crash's notice go dark with
    // the level.
    progressBar_ = ProgressBar::create(themeName_);
    addChild(progressBar_, 11);
    crashPercentLabel_ = eng::Label::createWithBMFont(font, "");
    crashPercentLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    crashPercentLabel_->setVisible(false);
    addChild(crashPercentLabel_, 12);
    newBestLabel_ = eng::Label::createWithBMFont(font, "New best!");
    newBestLabel_->setAnchorPoint(Vec2(0.f, 0.5f));
    newBestLabel_->setVisible(false);
    addChild(newBestLabel_, 12);

    // Starts opaque, so the first level is put together behind black until MoveGetReadyIn fades
    // the curtain out.
    fadeLayer_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), W, H);
    addChild(fadeLayer_, 99);

    // Hiding this parent hides its children too, so a logo shows only when both it and foreground_
    // are visible.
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
    // Centres icon, 5-point gap and label as one group. With W = 480, a label 100 wide and an icon
    // 20 wide, x0 is 177.5 and the label ends at 302.5, which leaves 177.5 on either side.
    const float x0 = (W - earnedLabel_->getContentSize().width - iconW - 5.f) * 0.5f;
    const float earnedY =
        completedLogo_->getPositionY() - completedLogo_->getContentSize().height * 0.5f - 10.f;
    earnedIcon_->setPosition(x0, earnedY);
    earnedIcon_->setVisible(false);
    foreground_->addChild(earnedIcon_);
    earnedLabel_->setPosition(x0 + iconW + 5.f, earnedY);
    earnedLabel_->setVisible(false);
    // Added to the scene and not to foreground_, because a batch node draws from a single texture
    // and the label's glyphs come from the font's. Hiding foreground_ therefore does not hide it.
    addChild(earnedLabel_, 101);

    dust_ = eng::Sprite::createWithSpriteFrameName("Dust1.png");
    dust_->setVisible(false);
    ballNode_->addChild(dust_);
    flame_ = eng::Sprite::createWithSpriteFrameName("Flame1.png");
    flame_->setVisible(false);
    ballNode_->addChild(flame_);
}

void GameScene::buildActions() {
    // These actions are patterns kept for the scene's lifetime. The sprites run clones of them,
    // since a running action carries its own target and progress. Here Dust1 to Dust3 play once
    // and Dust4 to Dust6 then loop.
    dustAction_ = eng::RefPtr<eng::Action>(eng::Sequence::create(
        eng::Animate::create(framesAnimation("Dust", 1, 3, 0.1f)),
        eng::Repeat::create(eng::Animate::create(framesAnimation("Dust", 4, 6, 0.1f)),
                            kRepeatALot)));
    // Three frames of 0.1 s make 0.3 s, the time handed to the rules below; adding a frame here
    // lengthens the rules' closing time with it.
    reversedDustAction_ =
        eng::RefPtr<eng::Action>(eng::Animate::create(framesAnimation("Dust", 3, 1, 0.1f)));
    flameAction_ = eng::RefPtr<eng::Action>(eng::Repeat::create(
        eng::Animate::create(framesAnimation("Flame", 1, 7, 0.1f)), kRepeatALot));
    // The rules time the closing frames themselves: whether the dust shows is theirs.
    field_.dustClosingSeconds =
        static_cast<eng::FiniteTimeAction*>(reversedDustAction_.get())->getDuration();
}

// The pack names, by a pointer to member, the GameState field that holds its current level. A file
// prefix of "Abc" and a current level of 7 give "Abc7.tmx".
std::string GameScene::levelFileName() {
    GameState& gs = GameState::getInstance();
    const progress::Pack& pack = progress::playedPack(gs.gameType, gs.levelPack);
    return std::string(pack.play.levelFile) + std::to_string(gs.*pack.current) + ".tmx";
}

namespace {

int currentLevelNumber() {
    GameState& gs = GameState::getInstance();
    return gs.*progress::playedPack(gs.gameType, gs.levelPack).current;
}

}  // namespace

// Returns an empty string for a playable map and otherwise the reason for the log and the report.
// The order of the tests matters, as the later ones use the map and layer the earlier ones have
// vetted.
std::string GameScene::checkLevel(QTMXMap* map) {
    if (map == nullptr || map->getWidth() <= 0 || map->getHeight() <= 0)
        return "not a level map (no map element with a size)";
    if (!map->getBudgetProblem().empty()) return "too large: " + map->getBudgetProblem();
    // update() divides by both sizes to find the tiles in view, so zero must not get past here.
    if (map->getTileWidth() <= 0 || map->getTileHeight() <= 0) return "the tile size is zero";
    QTMXLayer* layer = map->getLayer("Level");
    if (layer == nullptr) return "no tile layer named \"Level\"";
    if (layer->getWidth() <= 0 || layer->getHeight() <= 0) return "the \"Level\" layer is empty";
    if (!hasBallStart(*layer)) return "no ball start cell (tile 1) in the \"Level\" layer";
    return {};
}

// --- level start ---------------------------------------------------------------------------

void GameScene::PrepareAndStartLevel(bool newLevel) {
    // Used for a first start and for a retry alike. The map is loaded afresh because play rewrites
    // its cells, and newLevel decides just whether the backdrop is prepared again.
    GameState& gs = GameState::getInstance();
    const float ww = eng::Director::getInstance()->getWinSize().width;

    // The attempt's map and balls go.
    changeState(kIdle);
    // layer_ belongs to the map and must be cleared with it: update() and restoreSnapshot take a
    // null pointer to mean that no level is loaded.
    if (map_ != nullptr) {
        removeChild(map_, true);
        map_ = nullptr;
        layer_ = nullptr;
    }
    for (auto& ball : balls_) ball->removeFromParentAndCleanup(true);
    balls_.clear();
    // The entries name cells of the map just dropped; kept, they would be applied to the new one
    // by a later restoreSnapshot.
    changed_.clear();

    if (newLevel)
        prepareBackground(tiles::worldForTheme(themeName_), play_.backgroundVariant,
                          play_.direction);

    levelNumber_ = currentLevelNumber();
    const std::string file = levelFileOverride_.empty() ? levelFileName() : levelFileOverride_;
    QTMXMap* map = QTMXMap::createWithTMXFile(file, themeName_ + "SpriteSheet.png");

    // A hand-edited save may hold any speed; such a game plays at the default.
    baseSpeed_ =
        gs.gameDifficulty >= 208.f && gs.gameDifficulty <= 272.f ? gs.gameDifficulty : 240.f;

    const std::string unusable = checkLevel(map);
    if (!unusable.empty()) {
        eng::warn("level %s cannot be played: %s", file.c_str(), unusable.c_str());
        // map_ and layer_ are still null here, so update() runs neither playStep nor the tile
        // animations while the curtain falls.
        report(PlayEvent::Kind::Unusable, 0, 0, 0, 0.f, unusable);
        // Back to the menu, progress untouched.
        FadeInGameFinished();
        return;
    }

    // Direction 0 runs to the right and is what a map without the StartDirection property gets.
    play_.direction = 0;
    play_.gravity = 0;
    play_.yellowStars = 0;
    play_.blueStars = 0;
    if (map->hasProperty("StartDirection"))
        play_.direction = rules::startDirection(map->getProperty("StartDirection"));

    map_ = map;
    layer_ = map->getLayer("Level");
    tw_ = map->getTileWidth();
    th_ = map->getTileHeight();
    // The layer, not the map element, says how many cells there are to look at.
    mapW_ = layer_->getWidth();
    mapH_ = layer_->getHeight();
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    const int W = mapW_, H = mapH_;
    // field_ carries what stays fixed for the attempt to the rules. playStep fills in the game
    // type and the window width at each step.
    field_.theme = theme_;
    field_.baseSpeed = baseSpeed_;
    field_.tileWidth = tw_;
    field_.tileHeight = th_;
    field_.columns = W;
    field_.rows = H;
    field_.mask = &mask_;

    int ballNo = gs.ballNo;
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    const auto ballFrame = [](int n, const char* side) {
        return std::string("Ball_") + std::to_string(n) + "_" + side + ".png";
    };
    // If either picture is missing both fall back to ball 1, so the back of one ball is not paired
    // with the front of another.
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
                        // A missing frame gives a null ball, which is left out. The code elsewhere
                        // therefore copes with one ball picture or none.
                        if (b == nullptr) continue;
                        b->rolls = b->flipsWithGravity = b == back;
                        ballNode_->addChild(b);
                        balls_.emplace_back(b);
                    }
                }
                // The middle of the start row, counted down from the map's top: row 8 with tiles
                // 32 high gives 8 * 32 + 16 = 272.
                const float y = static_cast<float>(row) * th + th / 2.f;
                for (auto& b : balls_) {
                    if (play_.direction == 0) {
                        // The ball starts half a tile outside the map, at the end it runs away
                        // from. With 32-pixel tiles and 100 columns that is x = -16 going right
                        // and 3216 going left. In a 480-wide window the second map stands at 480 -
                        // 3200 = -2720, so the ball is at 496 on screen, the position set below.
                        play_.ballPosition = Vec2(-tw / 2.f, y);
                        b->setPosition(-tw * 0.5f, th * 4.5f);
                    } else {
                        play_.ballPosition = Vec2(static_cast<float>(W) * tw + tw / 2.f, y);
                        b->setPosition(ww + tw * 0.5f, th * 4.5f);
                    }
                }
                // With no ball picture the loop above ran zero times, yet the rules still need a
                // position to start from.
                if (balls_.empty())
                    play_.ballPosition = Vec2(
                        play_.direction == 0 ? -tw / 2.f : static_cast<float>(W) * tw + tw / 2.f,
                        y);
                // Cleared so that the start mark is neither drawn nor met by the rules. It is not
                // logged in changed_, because each start repeats it.
                layer_->SetTileAt(cell, 0);
                // The height puts the middle of the start row 4.5 tiles above the window's bottom,
                // where the ball picture stands. For 32-pixel tiles, 20 rows and start row 15: 160
                // - 640 + 480 = 0, and that row's middle lies (20 - 15 - 0.5) * 32 = 144 = 4.5 *
                // 32 up.
                play_.mapPosition =
                    Vec2(play_.direction == 0 ? 0.f : ww - static_cast<float>(W) * tw,
                         th * 5.f - th * static_cast<float>(H) + th * static_cast<float>(row));
                map->setPosition(play_.mapPosition);
            } else if (tiles::isHiddenGid(gid)) {
                // Just the picture goes; the gid stays in the layer, where the rules can still
                // find it.
                if (QTileSprite* s = layer_->GetTileSpriteAt(cell)) s->setVisible(false);
            } else if (tiles::isFloatingGid(gid)) {
                if (QTileSprite* s = layer_->GetTileSpriteAt(cell)) {
                    // The tile is first moved off its place and then swings. With 32-pixel tiles
                    // an upright one starts 8 below, rises 8 in half a second and sinks again; a
                    // flipped one does the reverse. In the Futuristic theme it starts 16 below and
                    // 2 to the left.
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
                // Read again instead of using gid, since a start cell has been set to 0 in the
                // meantime.
                const std::uint32_t now = layer_->GetTileAt(cell);
                const std::uint32_t alt = tiles::alternateArtGid(theme_, now);
                if (alt != now) layer_->UpdateTileSprite(alt, column, row);
            }
        }
    }

    // The fields are reset one by one and play_ is not replaced whole, because backgroundVariant
    // and videoCountdown have to outlive the attempt.
    play_.clock = 0.f;
    play_.airState = kRolling;
    play_.fallRemaining = 0.f;
    play_.jumpAngle = 0.f;
    play_.jumpHeight = 0.f;
    play_.speedFactor = 1.f;
    play_.targetSpeedFactor = 1.f;
    play_.speedChange = kSteady;
    play_.tapPending = false;
    // The attempt's balls are new: upright, unturned; no dust or flame yet.
    play_.backBallRotation = 0.f;
    play_.backBallFlipped = false;
    play_.dustVisible = false;
    // A negative value means that the dust is not closing; zero or more is the time the closing
    // frames have run, as restoreSnapshot reads it.
    play_.dustClosing = -1.0;
    play_.flameVisible = false;

    // The running score and stars start from the levels before this one.
    play_.scoreBase = gs.GetScoreTillCurrentLevel();
    gs.levelScore = 0.f;
    scoreLabel_->setString(scoreText(play_.scoreBase));
    levelLabel_->setString(std::string("Level ") + std::to_string(levelNumber_));
    tokenLabel_->setString(std::string(" ") + std::to_string(gs.tokenCount));
    play_.starBase = gs.GetStarCountTillCurrentLevel();
    // The game state holds just this attempt's gains and the labels add the base: 12 stars from
    // earlier levels and 2 taken here show as 14. Zeroing them means a failed attempt leaves
    // nothing behind.
    gs.levelStarCount = 0;
    starLabel_->setString(std::string(" ") + std::to_string(play_.starBase));
    // Has to follow the cell loop, which sets the ball's position, and the reading of the
    // direction; the path is measured from both.
    measurePath();

    addChild(map, 1);
    MoveGetReadyIn();
    if (play_.videoCountdown < 0.f) {
        play_.videoCountdown = 180.f;
        QAdManager::getInstance()->showVideo();
    }
}

// --- the per-tick step ---------------------------------------------------------------------

void GameScene::update(float dt) {
    // The dust's closing frames run before the step, as the sprites' actions do.
    if (rules::advanceDust(play_, field_, dt)) StopDustActions(nullptr);
    play_.videoCountdown -= dt;
    // In this state the level stands still and the backdrop alone moves on, at a steady pace.
    if (play_.state == kEnding) {
        updateBackground(dt * 16.f);
        return;
    }
    if (play_.state == kPlaying && layer_ != nullptr) playStep(dt);
    // Tile animations run in the other states too, so the level is alive behind "Ready" and during
    // a crash.
    if (play_.state != kIdle && map_ != nullptr) {
        play_.clock += dt;
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
        const Vec2 m = map_->getPosition();
        // The first column in view: with the map at x = -100 and tiles 32 wide, floor(100 / 32) =
        // 3. The result may be negative while the map's left edge is inside the window, hence the
        // clamp below.
        const int c0 = static_cast<int>(std::floor(-m.x / tw));
        // Rows count from the top, so this is the part of the map above the window's top edge, in
        // tiles. With 20 rows of 32, the map at y = 0 and a window 320 high: (640 - 320) / 32 =
        // 10.
        const int r0 =
            static_cast<int>(std::floor((th * static_cast<float>(mapH_) + m.y - win.height) / th));
        // A 568-wide window shows 17.75 tiles of 32 pixels and can touch 19 columns, a 480-wide
        // one shows 15 and can touch 16. The bounds passed below are inclusive, so one more column
        // than that is covered.
        const int span = win.width == 568.f ? 19 : 16;
        UpdateBlockAnimations(std::max(0, c0), std::min(c0 + span, mapW_ - 1), std::max(0, r0),
                              std::min(r0 + 12, mapH_ - 1));
    }
}

// Runs one tick of play. The rules go first and change play_ and the layer; the path, the cues and
// then the pictures follow from the result, so nothing is drawn from a half-made step.
void GameScene::playStep(float dt) {
    PlayState& p = play_;
    field_.originals = GameState::getInstance().gameType == GameType::Originals;
    field_.windowWidth = eng::Director::getInstance()->getWinSize().width;
    // Taken before the step because the backdrop moves by how far the map has gone, and map_
    // itself is moved only further down.
    const float oldX = map_->getPositionX();

    LayerGrid grid(*layer_, changed_);
    cues_.clear();
    const float fromX = p.ballPosition.x;
    rules::step(p, field_, grid, dt, cues_);
    // Counted before the cues: a crash in this step reports the share it reached.
    path_.advance(fromX, p.ballPosition.x);
    progressBar_->setFraction(path_.fraction());
    // A crash cue changes the state at once, but the rest of this method still runs and draws the
    // ball where it crashed. The next tick no longer gets here.
    for (const PlayCue& cue : cues_) applyCue(cue);

    // The map moves under the ball; the backdrop follows.
    updateBackground((p.mapPosition.x - oldX) * dt * 5.f);
    map_->setPosition(p.mapPosition);

    // The ball's pictures.
    for (auto& ball : balls_) {
        // Both coordinates are rounded to whole points. Only x comes from the rules; y is the
        // picture's own, so this step gives the ball no vertical movement.
        ball->setPosition(roundHalfAway(p.ballPosition.x + p.mapPosition.x),
                          roundHalfAway(ball->getPositionY()));
        if (ball->rolls) ball->setRotation(p.backBallRotation);
        const Vec2 at = ball->getPosition();
        // The dust trails the ball: 30 points to the left when it runs right, 30 to the right when
        // it runs left. It shifts 5 the other way up under reversed gravity, and the flame below
        // follows the same pattern.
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

void GameScene::applyCue(const PlayCue& cue) {
    switch (cue.kind) {
        case PlayCue::Kind::Points:
            AddToScore(cue.value);
            break;
        case PlayCue::Kind::Sound:
            playEffect(cue.sound);
            break;
        case PlayCue::Kind::Report:
            // Told before the observer test, so the hint works when nobody observes the game.
            noteForHint(cue.event.kind);
            if (observer_) {
                // Copied because the cue is const and the tick has to be stamped here from the
                // director.
                PlayEvent e = cue.event;
                e.tick = eng::Director::getInstance()->getTickCount();
                observer_(e);
            }
            break;
        case PlayCue::Kind::DustStart:
            StartDustAnimation();
            break;
        case PlayCue::Kind::DustClose:
            closeDust(0.f);
            break;
        case PlayCue::Kind::DustHide:
            StopDustActions(nullptr);
            break;
        case PlayCue::Kind::FlameIn:
            // Also drops a fade-out that may still be running; its closing callback would
            // otherwise hide the new flame.
            flame_->stopAllActions();
            flame_->setOpacity(0);
            flame_->setVisible(true);
            flame_->runAction(eng::FadeIn::create(0.5f));
            flame_->runAction(flameAction_->clone());
            break;
        case PlayCue::Kind::FlameOut:
            // The frame loop keeps running beside the fade, so the flame still flickers as it
            // goes. StopFlameActions ends the loop and hides the sprite.
            flame_->runAction(
                eng::Sequence::create(eng::FadeOut::create(0.5f),
                                      eng::CallFuncN::create(this, &GameScene::StopFlameActions)));
            break;
        case PlayCue::Kind::StarTaken:
            showStarTaken(cue.column, cue.row, cue.detail);
            break;
        case PlayCue::Kind::GravityFlip:
            // Toggled from the present look, whereas restoreSnapshot sets the flip outright from
            // play_.backBallFlipped.
            for (auto& ball : balls_)
                if (ball->flipsWithGravity) ball->setFlippedY(!ball->isFlippedY());
            break;
        case PlayCue::Kind::Crash:
            // The share is noted before the animation starts, because that chain ends in a new
            // attempt, where measurePath resets path_.
            noteCrashProgress();
            RunCollideAnimation();
            break;
        case PlayCue::Kind::Complete:
            noteCompletionProgress();
            LevelCompleted();
            break;
    }
}

// --- tile effects in the picture -------------------------------------------------------------

void GameScene::showStarTaken(int column, int row, int value) {
    GameState& gs = GameState::getInstance();
    const Vec2 cell(static_cast<float>(column), static_cast<float>(row));
    // The sprite may be absent; the star is counted below all the same.
    if (QTileSprite* sprite = layer_->GetTileSpriteAt(cell)) {
        const float th = static_cast<float>(th_);
        // A flipped star flies down instead of up. With tiles 32 high it jumps 16 and then glides
        // another 48 in half a second while it fades.
        const float up = sprite->isFlippedY() ? -1.f : 1.f;
        sprite->setRotation(0.f);
        sprite->setPosition(sprite->getPosition() + Vec2(0.f, up * th * 0.5f));
        sprite->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeOut::create(0.5f),
                               eng::MoveBy::create(0.5f, Vec2(0.f, up * th * 1.5f))),
            eng::CallFuncN::create(this, &GameScene::StarFadeFinished)));
    }
    gs.levelStarCount += value;
    starLabel_->setString(std::string(" ") + std::to_string(play_.starBase + gs.levelStarCount));
}

void GameScene::StarFadeFinished(eng::Node* node) {
    if (node == nullptr) return;
    // The sprite stays moved and faded; resetCell in restoreSnapshot undoes that if the star comes
    // back.
    node->setVisible(false);
    node->stopAllActions();
}

bool GameScene::CheckCollision(const Vec2& size, const Vec2& ballStart,
                               const Vec2& tileStart) const {
    return mask_.collides(size, ballStart, tileStart);
}

void GameScene::closeDust(float elapsed) {
    // The frames only: when they end the rules hide the dust (rules::advanceDust).
    dust_->stopAllActions();
    // elapsed is 0 when the rules start a close. A restored snapshot passes the time already
    // spent, and the fresh clone is stepped on by that much to keep the picture near the rules'
    // own clock.
    eng::Action* closing = dust_->runAction(reversedDustAction_->clone());
    if (closing != nullptr && elapsed > 0.f) closing->step(elapsed);
}

void GameScene::StartDustAnimation() {
    play_.dustVisible = true;
    // Cancels a close under way. Left counting, it would make rules::advanceDust hide the dust
    // that is starting here.
    play_.dustClosing = -1.0;
    dust_->stopAllActions();
    dust_->setVisible(true);
    dust_->setSpriteFrame("Dust1.png");
    dust_->runAction(dustAction_->clone());
}

void GameScene::StopDustActions(eng::Node* node) {
    (void)node;
    // The rules' marks and the sprite are cleared together, since a snapshot keeps the marks alone
    // and rebuilds the picture from them.
    play_.dustVisible = false;
    play_.dustClosing = -1.0;
    dust_->stopAllActions();
    dust_->setVisible(false);
}

void GameScene::StopFlameActions(eng::Node* node) {
    (void)node;
    // Leaves play_.flameVisible alone; RunCollideAnimation, which stops the flame by itself,
    // clears that mark too.
    flame_->stopAllActions();
    flame_->setVisible(false);
}

// --- crash ---------------------------------------------------------------------------------

void GameScene::RunCollideAnimation() {
    // The change of state stops playStep from the next tick on, so the rules cannot move a ball
    // that is being taken apart.
    changeState(kCrashed);
    StopDustActions(nullptr);
    play_.flameVisible = false;
    flame_->stopAllActions();
    flame_->setVisible(false);
    bool first = true;
    // Each ball swells to twice its size while it fades. The first one alone carries the callback,
    // because two calls would start the curtain twice.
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
    // Without ball pictures no action would call back, and the level would stay crashed for good.
    if (balls_.empty()) BallCollideFinished(nullptr);
    playEffect("BallCollide.wav");
}

void GameScene::BallCollideFinished(eng::Node* node) {
    (void)node;
    QAdManager::getInstance()->setBannerVisible(true);
    // Half a second of darkening, then FailedFadeInFinished starts the next attempt behind the
    // black. Stopping the old actions first keeps an unfinished fade from working against this
    // one.
    fadeLayer_->stopAllActions();
    fadeLayer_->setVisible(true);
    fadeLayer_->runAction(eng::Sequence::create(
        eng::FadeIn::create(0.5f), eng::CallFuncN::create(this, &GameScene::FailedFadeInFinished)));
}

void GameScene::FailedFadeInFinished(eng::Node* node) {
    (void)node;
    // leaving_ is set once the way to the menu has begun; a new attempt would then bring up a
    // level that is about to go.
    if (leaving_) return;
    PrepareAndStartLevel(false);
}

// --- get ready, input, leaving -------------------------------------------------------------

void GameScene::MoveGetReadyIn() {
    // Taps do nothing in this state, as onTouchesBegan has no case for it. They count from
    // kWaiting on, which GetReadyMoveInFinished sets when the logo has settled.
    changeState(kGetReady);
    if (hint_) hint_->showHint(levelNumber_ == 1);
    readyLogo_->stopAllActions();
    readyLogo_->setScale(1.5f);
    readyLogo_->setOpacity(0);
    readyLogo_->setVisible(true);
    foreground_->setVisible(true);
    readyLogo_->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeIn::create(0.5f),
                           eng::EaseSineIn::create(eng::ScaleTo::create(0.5f, 1.f))),
        eng::CallFuncN::create(this, &GameScene::GetReadyMoveInFinished)));
    // The curtain fades to transparent but stays visible as a node; GetReadyMoveOutFinished hides
    // it when play begins.
    fadeLayer_->stopAllActions();
    fadeLayer_->runAction(eng::FadeOut::create(0.5f));
}

void GameScene::GetReadyMoveInFinished(eng::Node* node) {
    (void)node;
    changeState(kWaiting);
}

void GameScene::GetReadyMoveOutFinished(eng::Node* node) {
    (void)node;
    // Play starts here, a quarter of a second after the tap, when the logo has gone.
    QAdManager::getInstance()->setBannerVisible(false);
    readyLogo_->setVisible(false);
    foreground_->setVisible(false);
    fadeLayer_->setVisible(false);
    changeState(kPlaying);
}

bool GameScene::inPauseArea(const Vec2& point) const {
    return pauseArea_.containsPoint(point);
}

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    (void)event;
    // Only the first touch of a group is used.
    if (leaving_ || touches.empty() || touches.front() == nullptr) return;
    const Vec2 point = convertTouchToNodeSpace(touches.front());
    switch (play_.state) {
        case kWaiting:
        case kPlaying:
            play_.touchPoint = point;
            // Tested before the tap is taken, so touching the icon neither jumps nor starts the
            // level.
            if (inPauseArea(point)) {
                openPauseMenu();
            } else if (play_.state == kPlaying) {
                // tapHeld lasts until the touch ends, while tapPending survives the release, so a
                // tap shorter than a tick still reaches the rules.
                play_.tapHeld = true;
                play_.tapPending = true;
            } else if (readyLogo_->getNumberOfRunningActions() == 0) {
                // The test for running actions lets one tap through: a second one during the
                // quarter-second fade would count the attempt again and queue a second start.
                readyLogo_->runAction(eng::Sequence::create(
                    eng::FadeOut::create(0.25f),
                    eng::CallFuncN::create(this, &GameScene::GetReadyMoveOutFinished)));
                noteAttemptStarted();
                report(PlayEvent::Kind::FirstTap);
            }
            break;
        case kEnding:
            // Waits until the curtain is at rest, so a tap cannot cut into a fade under way.
            if (fadeLayer_->getNumberOfRunningActions() == 0) FadeInGameFinished();
            break;
        default:
            break;
    }
}

void GameScene::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    (void)touches;
    (void)event;
    // The touches are not told apart, so the first finger lifted ends the hold even if another is
    // still down.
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
    // A paused director means that a dialog is already up, and a second menu must not open over
    // it.
    if (!eng::Director::getInstance()->isPaused()) openPauseMenu();
}

void GameScene::openPauseMenu() {
    eng::Director::getInstance()->pause();
    // Both marks are cleared so that a finger down when the menu opens does not act as a jump
    // after resuming.
    play_.tapHeld = false;
    play_.tapPending = false;
    ShowPauseMenu();
}

void GameScene::FadeInGameFinished() {
    // Makes leaving a one-time matter: a second call would restart the fade and put off the change
    // of scene.
    if (leaving_) return;
    leaving_ = true;
    // The menu's pictures decode while the curtain falls.
    if (const auto& pictures = menuPictures())
        eng::TextureCache::getInstance().preloadImages(pictures());
    if (GameState::getInstance().playMusic)
        schedule([this](float dt) { FadeInMusic(dt); }, "FadeInMusic");
    fadeLayer_->stopAllActions();
    // Lifts the curtain from 99 over the logos and labels at 100 and 101, so they go dark as well.
    reorderChild(fadeLayer_, 1000);
    fadeLayer_->setVisible(true);
    fadeLayer_->runAction(
        eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(0.5f),
                              eng::CallFuncN::create(this, &GameScene::ExitGameFadeInFinished)));
}

void GameScene::ExitGameFadeInFinished(eng::Node* node) {
    (void)node;
    // Stops the ticks before the scene is replaced, so no further step runs on a level being left.
    unscheduleUpdate();
    returnToMenu();
}

void GameScene::returnToMenu() {
    eng::Director* director = eng::Director::getInstance();
    // Both the missing maker and a null menu fall through to director->end(), so the player is not
    // left on a black screen.
    if (const auto& maker = menuSceneMaker()) {
        if (eng::Scene* menu = maker()) {
            director->replaceScene(menu);
            return;
        }
    }
    director->end();
}

void GameScene::FadeInMusic(float dt) {
    // Runs on the scheduler until fadeOutMusicStep returns true. The key must match the one used
    // in FadeInGameFinished and onExit.
    if (eng::fadeOutMusicStep(dt)) unschedule("FadeInMusic");
}

void GameScene::onEnter() {
    Layer::onEnter();
}

// Gives up what the scene holds. It cannot play again after this, since buildActions, which makes
// the dust and flame actions, runs only from init.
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
        // Zeroed so that the destructor does not remove the same listener a second time.
        alertListener_ = 0;
    }
    Layer::onExit();
}

// --- helpers -------------------------------------------------------------------------------

void GameScene::playEffect(const char* file) const {
    if (GameState::getInstance().playSound)
        eng::Audio::get().playEffect(file, false, 1.f, 0.f, 1.f);
}

// The hint learns what the player did from the same events a report gives, whether the
// scene or the rules raised them.
void GameScene::noteForHint(PlayEvent::Kind kind) {
    if (!hint_) return;
    if (kind == PlayEvent::Kind::FirstTap) hint_->tapped();
    if (kind == PlayEvent::Kind::Jump || kind == PlayEvent::Kind::LongJump) hint_->jumped();
    if (kind == PlayEvent::Kind::Crash || kind == PlayEvent::Kind::Completed) hint_->hideHint();
}

void GameScene::report(PlayEvent::Kind kind, int column, int row, int detail, float value,
                       std::string text) {
    // For events the scene raises itself; those of the rules arrive as cues and take the similar
    // path in applyCue.
    noteForHint(kind);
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

bool GameScene::changeState(State to) {
    // A move the table refuses leaves the state as it was and returns false. restoreSnapshot goes
    // round this check by assigning play_ whole.
    if (!sceneTransitionAllowed(play_.state, to)) return false;
    play_.state = to;
    return true;
}

void GameScene::refreshLabels() {
    const GameState& gs = GameState::getInstance();
    // The level's score is rounded before the base is added: a base of 1200 and a level score of
    // 34.5 show as 1235.
    scoreLabel_->setString(scoreText(std::trunc(play_.scoreBase + roundHalfAway(gs.levelScore))));
    starLabel_->setString(std::string(" ") + std::to_string(play_.starBase + gs.levelStarCount));
    tokenLabel_->setString(std::string(" ") + std::to_string(gs.tokenCount));
    levelLabel_->setString(std::string("Level ") + std::to_string(levelNumber_));
}

// --- snapshots -----------------------------------------------------------------------------

GameScene::Snapshot GameScene::captureSnapshot() const {
    // The level's score and stars live in GameState during play, so they are copied into the
    // snapshot's own play state. The list of changed cells stands in for a copy of the map, which
    // ties a snapshot to the level it was taken in.
    Snapshot s;
    s.play = play_;
    s.pathCovered = path_.covered();
    const GameState& gs = GameState::getInstance();
    s.play.levelScore = gs.levelScore;
    s.play.levelStarCount = gs.levelStarCount;
    s.cells = changed_;
    return s;
}

void GameScene::restoreSnapshot(const Snapshot& snapshot) {
    if (layer_ == nullptr) return;
    const float tw = static_cast<float>(tw_), th = static_cast<float>(th_);
    // Gives a cell its gid back and returns its sprite to the cell's own place. A 32-pixel sprite
    // with a centred anchor in column 3, row 15 of a 20-row layer goes to x = 16 + 96 = 112 and y
    // = 640 - (16 + 480) = 144.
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
        // The list is walked backwards so that a cell changed twice ends with its first gid: after
        // 5 to 6 and 6 to 0, the walk sets 6 and then 5. Cells the snapshot also lists are left to
        // the next loop.
        const bool kept = std::any_of(
            snapshot.cells.begin(), snapshot.cells.end(),
            [&](const ChangedCell& c) { return c.column == it->column && c.row == it->row; });
        if (!kept) resetCell(*it, it->originalGid, true);
    }
    for (const ChangedCell& c : snapshot.cells) {
        // Compares whole entries and not just the place, so a cell that was changed differently
        // since is written again. Its sprite is hidden, as it is once a taken star has flown off.
        const bool present = std::find(changed_.begin(), changed_.end(), c) != changed_.end();
        if (!present) resetCell(c, c.gid, false);
    }
    changed_ = snapshot.cells;

    play_ = snapshot.play;
    path_.setCovered(snapshot.pathCovered);
    progressBar_->setFraction(path_.fraction());
    GameState& gs = GameState::getInstance();
    // The score and stars go back to GameState, from which refreshLabels reads them at the end.
    gs.levelScore = play_.levelScore;
    gs.levelStarCount = play_.levelStarCount;
    if (map_ != nullptr) map_->setPosition(play_.mapPosition);
    for (auto& ball : balls_) {
        // Undoes a crash: the swelling and fading stop, and with them the callback that would have
        // led on to a retry.
        ball->stopAllActions();
        ball->setScale(1.f);
        ball->setOpacity(255);
        ball->setPosition(roundHalfAway(play_.ballPosition.x + play_.mapPosition.x), th * 4.5f);
        if (ball->rolls) ball->setRotation(play_.backBallRotation);
        if (ball->flipsWithGravity) ball->setFlippedY(play_.backBallFlipped);
    }
    dust_->stopAllActions();
    dust_->setVisible(play_.dustVisible);
    if (play_.dustVisible && play_.dustClosing >= 0.0) {
        closeDust(static_cast<float>(play_.dustClosing));
    } else if (play_.dustVisible) {
        dust_->setSpriteFrame("Dust1.png");
        dust_->runAction(dustAction_->clone());
    }
    flame_->stopAllActions();
    flame_->setOpacity(255);
    flame_->setVisible(play_.flameVisible);
    if (play_.flameVisible) flame_->runAction(flameAction_->clone());
    // Back in play, the curtain and the "Ready" logo must lose their actions as well as their
    // visibility, since the callbacks on them would start an attempt or change the state.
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
    refreshLabels();
}

// --- the level's record ----------------------------------------------------------------------

namespace {

const progress::Pack& recordPack() {
    const GameState& gs = GameState::getInstance();
    return progress::playedPack(gs.gameType, gs.levelPack);
}

}  // namespace

void GameScene::measurePath() {
    // One flag per column, set when a turn sign stands in any of its rows: a left turn at column
    // 40, row 3 sets left[40]. The path tracker needs them to know where the ball's way can double
    // back.
    std::vector<std::uint8_t> left(static_cast<std::size_t>(std::max(mapW_, 0)), 0);
    std::vector<std::uint8_t> right(left.size(), 0);
    for (int column = 0; column < mapW_; ++column) {
        for (int row = 0; row < mapH_; ++row) {
            const int kind = tiles::kindForGid(
                theme_,
                layer_->GetTileAt(Vec2(static_cast<float>(column), static_cast<float>(row))));
            if (tiles::isTurnLeft(kind)) left[static_cast<std::size_t>(column)] = 1;
            if (tiles::isTurnRight(kind)) right[static_cast<std::size_t>(column)] = 1;
        }
    }
    path_.reset(mapW_, static_cast<float>(tw_), play_.ballPosition.x, play_.direction, left, right);
    progressBar_->setFraction(0.f);
    progressBar_->setBest(progress::loadLevelRecord(recordPack(), levelNumber_).bestPercent);
    // A crash's notices may still be showing or fading when the next attempt begins.
    for (eng::Label* label : {crashPercentLabel_, newBestLabel_}) {
        label->stopAllActions();
        label->setVisible(false);
    }
}

void GameScene::noteAttemptStarted() {
    progress::noteAttempt(recordPack(), levelNumber_);
}

void GameScene::noteCrashProgress() {
    const int percent = path_.percent();
    const bool best = progress::noteProgress(recordPack(), levelNumber_, percent);
    // Read back from the record instead of using percent, since an earlier attempt may have got
    // further.
    progressBar_->setBest(progress::loadLevelRecord(recordPack(), levelNumber_).bestPercent);
    // Beside the ball, clear of the picture's edge; it fades before the retry.
    const float tw = static_cast<float>(tw_);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    Vec2 at =
        balls_.empty() ? Vec2(win.width * 0.5f, win.height * 0.5f) : balls_.back()->getPosition();
    // Keeps the text in the window: with 32-pixel tiles and a ball at x = 470 in a 480-wide
    // window, 502 is pulled back to 400, which leaves 80 points for the text.
    at.x = std::clamp(at.x + tw, 5.f, win.width - 80.f);
    at.y = std::clamp(at.y + tw, 40.f, win.height - 40.f);
    crashPercentLabel_->setString(std::to_string(percent) + " %");
    crashPercentLabel_->setPosition(at);
    newBestLabel_->setPosition(at.x, at.y - crashPercentLabel_->getContentSize().height);
    for (eng::Label* label : {crashPercentLabel_, newBestLabel_}) {
        label->stopAllActions();
        label->setOpacity(255);
        label->setVisible(label == crashPercentLabel_ || best);
        // Gone after 0.9 s. The ball's fade and the curtain take 0.5 s each, so the notice ends
        // before the retry at about 1 s.
        label->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.6f), eng::FadeOut::create(0.3f)));
    }
}

void GameScene::noteCompletionProgress() {
    // Finishing counts as 100 whatever share path_ has measured.
    progress::noteProgress(recordPack(), levelNumber_, 100);
    progressBar_->setFraction(1.f);
    progressBar_->setBest(100);
}

progress::LevelRecord GameScene::levelRecord() const {
    return progress::loadLevelRecord(recordPack(), levelNumber_);
}

std::string GameScene::attemptText() const {
    const progress::LevelRecord r = levelRecord();
    // While "Ready" fades out after its tap the state still waits, but the attempt has
    // been counted: the same test as the tap's own keeps the two from both counting it.
    const bool before = play_.state == kGetReady ||
                        (play_.state == kWaiting && readyLogo_->getNumberOfRunningActions() == 0);
    // With 4 attempts on record the text says 5 before the tap; the tap raises the record to 5 and
    // the text stays the same. The sum is made in long long so that adding one cannot overflow an
    // int.
    const long long attempt = static_cast<long long>(r.attempts) + (before ? 1 : 0);
    return "Attempt " + std::to_string(attempt) + " \u00b7 Best " + std::to_string(r.bestPercent) +
           " %";
}
