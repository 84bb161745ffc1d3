#pragma once
// The root of a tree the director runs. Its content size is the window (design) size and
// it sits at the origin with anchor (0, 0).

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
  public:
    // Never null.
    static Scene* create();
    bool init() override;

  protected:
    Scene() = default;
    friend struct Creation;
};

}  // namespace eng
