// The engine's own invariants (engine/Assert.h) stop a checked build, the sanitizer build,
// where they break, before the fault turns into a freed object used or a draw command lost.
// Other builds leave them out, and so these tests.

#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "engine/Renderer.h"

namespace {

#ifdef ROLLVEX_CHECKED

// Keeps itself while it is being destroyed, when its count is already zero: a second
// delete to come.
class SelfKeeper : public eng::Ref {
  public:
    ~SelfKeeper() override { eng::RefPtr<SelfKeeper> keep(this); }
};

TEST(InvariantsDeathTest, KeepingAnObjectBeingDestroyedStops) {
    EXPECT_DEATH((new SelfKeeper)->release(), "engine invariant broken: refCount_ > 0");
}

TEST(InvariantsDeathTest, ADrawCommandOpenedInsideAnotherStops) {
    EXPECT_DEATH(
        {
            eng::Renderer r;
            r.beginTriangles(nullptr);
            r.beginTriangles(nullptr);
        },
        "engine invariant broken: !open_");
}

#endif

}  // namespace
