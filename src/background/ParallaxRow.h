#pragma once
// One horizontally scrolling band of a backdrop: the tiles it shows, left to right, and how
// it moves (speed relative to the scroll), what it is cut from (a sprite frame four slices
// wide), how much the tiles are enlarged, where it sits (y of the tiles' vertical centre)
// and its z-order in the backdrop's batch.
//
// The row keeps its frame alive: a row that outlives its sheet in the frame cache (an old
// scene's backdrop during a scene change) still cuts tiles from a valid frame.

#include <vector>

#include "background/ParallaxItem.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

class ParallaxRow : public eng::Ref {
  public:
    // Never null.
    static ParallaxRow* create(eng::SpriteFrame* frame, float speed = 1.f, float scale = 1.f,
                               float y = 0.f, int z = 0);
    bool init(eng::SpriteFrame* frame, float speed, float scale, float y, int z);
    ~ParallaxRow() override;

    // Left to right; the row keeps its items.
    const std::vector<eng::RefPtr<ParallaxItem>>& getItems() const { return items_; }
    void appendItem(ParallaxItem* item);
    void insertItemAtFront(ParallaxItem* item);
    // Drops the row's reference (the batch may still hold the tile).
    void removeItem(ParallaxItem* item);
    void removeAllItems();

    float getSpeed() const { return speed_; }
    eng::SpriteFrame* getFrame() const { return frame_.get(); }
    float getScale() const { return scale_; }
    float getY() const { return y_; }
    int getZ() const { return z_; }

  protected:
    ParallaxRow() = default;
    friend struct eng::Creation;

  private:
    std::vector<eng::RefPtr<ParallaxItem>> items_;
    float speed_ = 1.f;
    eng::RefPtr<eng::SpriteFrame> frame_;
    float scale_ = 1.f;
    float y_ = 0.f;
    int z_ = 0;
};
