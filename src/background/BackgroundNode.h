#pragma once
// The animated backdrop behind the menu and the game: one of four worlds in two variants,
// drawn from one sprite sheet through one batch, with parallax rows that follow the
// camera and small decorations that keep moving for as long as the backdrop exists.
//
//   BackgroundNode* bg = BackgroundNode::create();
//   bg->PrepareBackground(Doodle, 2, 0);   // any number of times; rebuilds from scratch
//   bg->UpdateBackground(dx);              // every frame; dx > 0 moves the picture right
//
// Only one backdrop sheet is held at a time: before a sheet is loaded, the frames of every
// other backdrop sheet are released (several sheets share frame names such as "Cloud1.png"
// or "Car1.png", so a sprite could otherwise pick up a frame of another texture), and the
// textures nothing uses any more are dropped. An element whose frame is missing is left
// out. A variant other than 1 or 2 is shown as variant 1.

#include <string>
#include <vector>

#include "background/ParallaxItem.h"
#include "background/ParallaxRow.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Types.h"

// The backdrop's world; the scenes map the theme name to it.
enum Worlds { Cartoon = 0, Futuristic = 1, Doodle = 2, Retro = 3 };

class BackgroundNode : public eng::Layer {
  public:
    static constexpr float kTileWidth = 128.f;
    static constexpr int kSliceCount = 4;
    static constexpr std::size_t kBatchCapacity = 29;

    // Never null: setting up cannot fail (missing pictures leave parts of it empty).
    static BackgroundNode* create();
    bool init() override;

    // Tears down the current backdrop and builds `world` in variant `backgroundNo`. The
    // third argument has no effect on the backdrop.
    void PrepareBackground(Worlds world, int backgroundNo, int flag);
    // Scrolls every parallax row by its speed times dx points.
    void UpdateBackground(float dx);
    int GetBackgroundNo() const { return backgroundNo_; }
    // Builds one parallax row of tiles cut from the frame (left out when it is missing).
    void CreateParallaxWithFrameName(const std::string& frameName, int y, float speed, float scale,
                                     int z);
    // Scales the sprite uniformly so it covers the screen width and `height` points.
    void AdjustSpriteScaleToScreen(eng::Sprite* sprite, float height);

    // --- ambient animations ---------------------------------------------------------------
    void CreateCartoonPlaneAnimation(eng::Sprite* sprite);
    void FlyingPlaneAnimationFinished(eng::Node* node);
    void CreateCartoonDayBalloonAnimation(eng::Sprite* sprite);
    void FlyingBallonAnimationFinished(eng::Node* node);
    void CreateCartoonNightFallingStarAnimation(eng::Sprite* sprite);
    void FallingStarAnimationFinished(eng::Node* node);
    void CreateDoodleCloudAnimation(eng::Sprite* sprite);
    void DoodleCloudAnimationFinished(eng::Node* node);
    void CreateDoodleCarAnimation(eng::Sprite* sprite);
    void DoodleCarAnimationFinished(eng::Node* node);
    void CreateFuturisticBeamAnimation(eng::Sprite* sprite);
    void FuturisticBeamAnimationFinished(eng::Node* node);
    // Hides `sprite` (may be null) and sends one of satellite, saucer 1 and saucer 2 over.
    void CreateRetroUfoFlightAnimation(eng::Sprite* sprite);
    void RetroUfoFlightAnimationFinished(eng::Node* node);
    void UpdateWheelCabinPositions(float dt);
    void UpdateFlyingCarPositions(float dt);

    // Stops the per-frame updates and drops the rows and the animated objects.
    void onExit() override;

    // --- what is on show (developer views, tests, benchmarks) ---------------------------
    int getCurrentWorld() const { return currentWorld_; }
    int getTilesPerRow() const { return tilesPerRow_; }
    const eng::Rect& getScreenRect() const { return screenRect_; }
    eng::SpriteBatchNode* getBatch() const { return batch_.get(); }
    eng::Layer* getContainer() const { return container_.get(); }
    const std::vector<eng::RefPtr<ParallaxRow>>& getRows() const { return rows_; }
    const std::vector<eng::RefPtr<eng::Sprite>>& getAnimatedObjects() const { return animated_; }
    eng::Sprite* getWheel() const { return wheel_.get(); }
    float getSquareWidth() const { return squareWidth_; }
    float getSquareHeight() const { return squareHeight_; }
    // The sheet a world and variant are drawn from ("DoodleBackground_2.plist").
    static std::string SheetFileFor(int world, int backgroundNo);
    static std::string ImageFileFor(int world, int backgroundNo);

  protected:
    BackgroundNode() = default;
    friend struct eng::Creation;

  private:
    void loadSheetFor(Worlds world, int backgroundNo);
    // A sprite of the frame added to the batch at z, or nullptr when the frame is missing.
    eng::Sprite* addSprite(const std::string& frameName, int z);
    ParallaxItem* makeTile(ParallaxRow& row, int slice, float x);
    void scrollRight(ParallaxRow& row, float step);
    void scrollLeft(ParallaxRow& row, float step);
    // Takes the tiles off the batch and the row, in this order.
    void removeTiles(ParallaxRow& row, const std::vector<ParallaxItem*>& tiles);
    void stopPerFrameUpdates();

    void buildCartoon(int n);
    void buildFuturistic(int n);
    void buildDoodle(int n);
    void buildRetro(int n);

    float tileWidth_ = kTileWidth;
    int sliceCount_ = kSliceCount;
    int currentWorld_ = -1;
    int backgroundNo_ = 1;
    eng::RefPtr<eng::SpriteBatchNode> batch_;
    eng::RefPtr<eng::Layer> container_;
    int tilesPerRow_ = 0;
    std::vector<eng::RefPtr<ParallaxRow>> rows_;
    eng::Rect screenRect_;
    std::vector<eng::RefPtr<eng::Sprite>> animated_;
    eng::RefPtr<eng::Sprite> wheel_;
    float squareWidth_ = 0.f;
    float squareHeight_ = 0.f;
};
