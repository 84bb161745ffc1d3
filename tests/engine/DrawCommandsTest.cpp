// Visiting trees of drawables into draw commands: command counts and kinds, vertex
// positions and texture coordinates of sprites, colours and opacity, batches, clipping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ClippingRectangleNode.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::DrawCommand;
using eng::Rect;
using eng::Renderer;
using eng::Size;
using eng::Sprite;
using eng::Vec2;
using Kind = eng::DrawCommand::Kind;

// Builds an opaque white texture, so that colours seen in vertices come from the nodes and not
// from the picture. The pool owns the result; a test that clears the pool itself must hold another
// reference. A size of 0 x 0 gives an image with no pixel data.
eng::Texture2D* makeTexture(int w, int h, float scale = 1.f) {
    eng::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
    return eng::Texture2D::createWithImage(std::move(image), scale);
}

// Clearing first lets a test reuse one renderer and still see only the latest visit. With an
// identity transform and full opacity from above, vertex positions come out in the space the root
// is placed in.
void visitTree(eng::Node* root, Renderer& r) {
    r.clear();
    root->visit(r, eng::AffineTransform::IDENTITY, 255);
}

class Drawables : public ::testing::Test {
  protected:
    // The tests keep raw pointers to autoreleased objects, which stay valid until the pool is
    // cleared here.
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

// The vertex of a sprite command whose texture coordinate is `uv`.
const eng::Vertex* vertexWithUv(const Renderer& r, const DrawCommand& cmd, Vec2 uv) {
    // Searching by texture coordinate keeps the tests independent of the order in which a quad's
    // corners are written. The result points into the renderer's own vertex storage, so use it
    // before the next visit.
    const eng::Vertex* v = r.vertexData(cmd);
    for (std::uint32_t i = 0; i < cmd.vertexCount; ++i) {
        if (v[i].texCoord.fuzzyEquals(uv, 1e-6f)) return &v[i];
    }
    // Callers assert on null, so a wrong texture coordinate is reported as a missing corner.
    return nullptr;
}

TEST_F(Drawables, SpriteQuadBakesAnchorScaleRotationAndFlips) {
    // A 16 x 8 picture at (8, 4) of a 64 x 32 texture, placed at (100, 50).
    const Vec2 uvBottomLeft{8.f / 64.f, 12.f / 32.f};
    // Texture coordinates run downwards, so the picture's top edge is at 4 / 32 and its bottom
    // edge at (4 + 8) / 32.
    const Vec2 uvTopRight{24.f / 64.f, 4.f / 32.f};
    struct Case {
        const char* name;
        Vec2 anchor;
        float scale;
        float rotation;
        bool flipX, flipY;
        Vec2 bottomLeft, topRight;  // where the picture's own corners land
    };
    // With a centred anchor the corners lie 8 and 4 away from (100, 50). A clockwise quarter turn
    // takes an offset (x, y) to (y, -x), so the bottom left (-8, -4) becomes (-4, 8) and lands at
    // (96, 58). A flip swaps corners within the same box and does not mirror around the anchor:
    // with the anchor at the corner, the box still spans (100, 50) to (116, 58).
    const Case cases[] = {
        {"plain", {0.5f, 0.5f}, 1.f, 0.f, false, false, {92, 46}, {108, 54}},
        {"anchor at corner", {0.f, 0.f}, 1.f, 0.f, false, false, {100, 50}, {116, 58}},
        {"scaled", {0.5f, 0.5f}, 2.f, 0.f, false, false, {84, 42}, {116, 58}},
        {"clockwise quarter turn", {0.5f, 0.5f}, 1.f, 90.f, false, false, {96, 58}, {104, 42}},
        {"flipped x", {0.5f, 0.5f}, 1.f, 0.f, true, false, {108, 46}, {92, 54}},
        {"flipped y", {0.5f, 0.5f}, 1.f, 0.f, false, true, {92, 54}, {108, 46}},
        {"flipped both, anchor at corner", {0.f, 0.f}, 1.f, 0.f, true, true, {116, 58}, {100, 50}},
    };
    eng::Texture2D* texture = makeTexture(64, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(8, 4, 16, 8));
        sprite->setPosition(100, 50);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        // The content size is in the sprite's own units, so scale and rotation leave it alone.
        EXPECT_EQ(sprite->getContentSize(), Size(16, 8));

        Renderer r;
        visitTree(sprite, r);
        // Stops the test here on a wrong count, since the next line reads the first command.
        ASSERT_EQ(r.getCommands().size(), 1u);
        const DrawCommand& cmd = r.getCommands()[0];
        EXPECT_EQ(cmd.texture, texture);
        EXPECT_EQ(cmd.vertexCount, 4u);
        EXPECT_EQ(cmd.indexCount, 6u);
        const eng::Vertex* bl = vertexWithUv(r, cmd, uvBottomLeft);
        const eng::Vertex* tr = vertexWithUv(r, cmd, uvTopRight);
        ASSERT_NE(bl, nullptr);
        ASSERT_NE(tr, nullptr);
        // The tolerance absorbs the rounding in the sine and cosine of the turn.
        EXPECT_TRUE(bl->position.fuzzyEquals(c.bottomLeft, 1e-3f))
            << bl->position.x << "," << bl->position.y;
        EXPECT_TRUE(tr->position.fuzzyEquals(c.topRight, 1e-3f))
            << tr->position.x << "," << tr->position.y;
    }
}

TEST_F(Drawables, SheetFramesPlaceTrimmedAndRotatedPicturesInTheirOriginalBox) {
    // Displayed picture 12 x 6, trimmed out of a 20 x 10 original, its centre moved by
    // (2, -1); stored at (10, 20) of a 64 x 64 sheet, either upright or turned clockwise
    // (then it covers 6 across and 12 down).
    const float s = 1.f / 64.f;
    struct Case {
        const char* name;
        bool rotated;
        bool flipX;
        Vec2 uvBL, uvBR, uvTL, uvTR;  // texture coordinates of the picture's corners
        float left, right;            // x extent of its bottom-left and right corners
    };
    // The left edge is (20 - 12) / 2 + 2 = 6, and the right one 6 + 12 = 18. Flipping negates the
    // offset, so the picture covers 4 - 2 = 2 to 14 and its own left edge lands at 14. When stored
    // turned, the picture fills x 10 to 16 and y 20 to 32 of the sheet: its bottom-left corner
    // sits at the stored top left, and its bottom-right corner at the stored bottom left.
    const Case cases[] = {
        {"upright",
         false,
         false,
         {10 * s, 26 * s},
         {22 * s, 26 * s},
         {10 * s, 20 * s},
         {22 * s, 20 * s},
         6.f,
         18.f},
        {"rotated",
         true,
         false,
         {10 * s, 20 * s},
         {10 * s, 32 * s},
         {16 * s, 20 * s},
         {16 * s, 32 * s},
         6.f,
         18.f},
        // A flip mirrors the offset too: the picture moves to the other side of the box.
        {"rotated and flipped",
         true,
         true,
         {10 * s, 20 * s},
         {10 * s, 32 * s},
         {16 * s, 20 * s},
         {16 * s, 32 * s},
         14.f,
         2.f},
    };
    eng::Texture2D* sheet = makeTexture(64, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle is given in the displayed size, 12 x 6, for the rotated frames too.
        eng::SpriteFrame* frame =
            eng::SpriteFrame::create(sheet, Rect(10, 20, 12, 6), c.rotated, {2, -1}, {20, 10});
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        // The sprite stays at the origin, so with this anchor the vertex positions are directly
        // coordinates within the original box.
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setFlippedX(c.flipX);
        // The size is that of the untrimmed original, so layout does not depend on how the picture
        // was packed.
        EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
        EXPECT_TRUE(sprite->isFrameDisplayed(frame));

        Renderer r;
        visitTree(sprite, r);
        ASSERT_EQ(r.getCommands().size(), 1u);
        const DrawCommand& cmd = r.getCommands()[0];
        // Vertically the picture starts at (10 - 6) / 2 - 1 = 1 and ends at 7, in all three cases,
        // since only x is flipped.
        const struct {
            Vec2 uv;
            Vec2 pos;
        } corners[] = {{c.uvBL, {c.left, 1}},
                       {c.uvBR, {c.right, 1}},
                       {c.uvTL, {c.left, 7}},
                       {c.uvTR, {c.right, 7}}};
        for (const auto& corner : corners) {
            const eng::Vertex* v = vertexWithUv(r, cmd, corner.uv);
            ASSERT_NE(v, nullptr) << corner.uv.x << "," << corner.uv.y;
            EXPECT_TRUE(v->position.fuzzyEquals(corner.pos, 1e-4f))
                << v->position.x << "," << v->position.y;
        }
    }
}

TEST_F(Drawables, TextureRectAndFrameChangesKeepTheSpriteConsistent) {
    eng::Texture2D* texture = makeTexture(64, 32);
    Sprite* sprite = Sprite::createWithTexture(texture);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    sprite->setFlippedX(true);
    sprite->setRotation(90.f);
    sprite->setTextureRect(Rect(32, 0, 8, 8));
    // Turning the sprite by 90 degrees must not swap or otherwise change its content size.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_TRUE(sprite->isFlippedX()) << "a new rectangle keeps the orientation";

    // The frame a sprite reports puts it back exactly as it was.
    eng::RefPtr<eng::SpriteFrame> before(sprite->getSpriteFrame());
    // This frame differs from the saved one in rectangle, rotation, offset and original size, so
    // restoring has to bring all of these back.
    sprite->setSpriteFrame(
        eng::SpriteFrame::create(texture, Rect(0, 0, 4, 4), true, {1, 1}, {6, 6}));
    // The size comes from the 6 x 6 original, not from the 4 x 4 rectangle.
    EXPECT_EQ(sprite->getContentSize(), Size(6, 6));
    EXPECT_FALSE(sprite->isFrameDisplayed(before));
    sprite->setSpriteFrame(before);
    EXPECT_TRUE(sprite->isFrameDisplayed(before));
    EXPECT_EQ(sprite->getTextureRect(), Rect(32, 0, 8, 8));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    // The rotation flag of the frame in between must not linger.
    EXPECT_FALSE(sprite->isTextureRectRotated());
}

TEST_F(Drawables, MissingPicturesGiveEmptySpritesThatDrawNothingUntilGivenOne) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        Sprite* (*make)();
    };
    const Case cases[] = {
        {"missing file", [] { return Sprite::create("no/such/picture.png"); }},
        {"missing frame name", [] { return Sprite::createWithSpriteFrameName("Nope.png"); }},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }},
        {"frame without texture",
         [] {
             return Sprite::createWithSpriteFrame(
                 eng::SpriteFrame::create(nullptr, Rect(0, 0, 8, 8)));
         }},
        {"texture without pixels", [] { return Sprite::createWithTexture(makeTexture(0, 0)); }},
    };
    eng::Texture2D* texture = makeTexture(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = c.make();
        // Creating a sprite without a usable picture still returns an object, so the caller can
        // position it and supply a frame later.
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isEmpty());
        Renderer r;
        visitTree(sprite, r);
        EXPECT_TRUE(r.getCommands().empty());

        // A sprite that began empty must take both its texture and its size from the first real
        // frame.
        sprite->setSpriteFrame(eng::SpriteFrame::create(texture, Rect(0, 0, 8, 8)));
        EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
        visitTree(sprite, r);
        EXPECT_EQ(r.getCommands().size(), 1u);
    }
}

TEST_F(Drawables, EachDrawableGivesItsOwnCommandAndABatchGivesOne) {
    eng::Texture2D* sheet = makeTexture(64, 64);
    eng::Texture2D* other = makeTexture(32, 32);
    // Gives this texture alone nearest filtering, which the commands are checked for further down.
    other->setAliasTexParameters();
    eng::Node* root = eng::Node::create();

    for (int i = 0; i < 3; ++i) {
        // The textures alternate sheet, other, sheet, so commands that were merged or sorted by
        // texture would not match the expected list.
        root->addChild(Sprite::createWithTexture(i == 1 ? other : sheet, Rect(0, 0, 8, 8)));
    }
    Sprite* hidden = Sprite::createWithTexture(sheet);
    hidden->setVisible(false);
    root->addChild(hidden);

    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(sheet, 4);
    // Five sprites go in: one of them is hidden and another has a child, which makes 4 + 1 = 5
    // quads. They also exceed the 4 passed when the batch was created.
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(sheet, Rect(8.f * i, 0, 8, 8));
        if (i == 2) s->addChild(Sprite::createWithTexture(sheet, Rect(0, 8, 8, 8)));
        if (i == 3) s->setVisible(false);
        batch->addChild(s);
    }
    root->addChild(batch);

    root->addChild(eng::LayerColor::create(Color4B(1, 2, 3, 255), 10, 10));

    // A clipping node wraps its children in a push and a pop, so this one sprite accounts for
    // three commands.
    eng::ClippingRectangleNode* clip = eng::ClippingRectangleNode::create(Rect(0, 0, 20, 20));
    clip->addChild(Sprite::createWithTexture(sheet));
    root->addChild(clip);

    Renderer r;
    visitTree(root, r);
    const std::vector<DrawCommand>& cmds = r.getCommands();
    // Three sprites, one batch, one colour layer and three from the clipper make 8; the hidden
    // sprite adds none.
    ASSERT_EQ(cmds.size(), 8u);
    const struct {
        Kind kind;
        eng::Texture2D* texture;
        std::uint32_t vertices;
    } expected[] = {
        {Kind::Triangles, sheet, 4},   {Kind::Triangles, other, 4},
        {Kind::Triangles, sheet, 4},   {Kind::Triangles, sheet, 4 * 5},  // 4 shown + a child
        {Kind::Triangles, nullptr, 4}, {Kind::PushClip, nullptr, 0},
        {Kind::Triangles, sheet, 4},   {Kind::PopClip, nullptr, 0},
    };
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cmds[i].kind, expected[i].kind);
        EXPECT_EQ(cmds[i].texture, expected[i].texture);
        EXPECT_EQ(cmds[i].vertexCount, expected[i].vertices);
        if (cmds[i].kind == Kind::Triangles) {
            // Each quad is two triangles, so 4 vertices need 6 indices and the batch's 20 need 30.
            EXPECT_EQ(cmds[i].indexCount, cmds[i].vertexCount / 4 * 6);
            EXPECT_EQ(cmds[i].nearest, cmds[i].texture == other);
            // Indices stay within the command's own vertices.
            for (std::uint32_t k = 0; k < cmds[i].indexCount; ++k) {
                // Indices count from the command's own first vertex, not from the start of the
                // renderer's shared vertex list.
                EXPECT_LT(r.indexData(cmds[i])[k], cmds[i].vertexCount);
            }
        }
    }
    EXPECT_EQ(r.countTriangleCommands(), 6u);

    // clear() starts the next frame from nothing.
    visitTree(root, r);
    EXPECT_EQ(r.getCommands().size(), 8u);
    // Ten quads were visible: 3 sprites, 5 in the batch, the colour layer and the clipped sprite.
    // Vertices left over from the first visit would make this 80.
    EXPECT_EQ(r.getVertices().size(), 4u * 10u);
}

TEST_F(Drawables, BatchDrawsItsSpritesInTreeOrderByZ) {
    eng::Texture2D* sheet = makeTexture(16, 16);
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(sheet);
    // Stores an id in the red channel, so the drawing order can be read back from the vertices.
    auto tagged = [&](std::uint8_t id) {
        Sprite* s = Sprite::createWithTexture(sheet, Rect(0, 0, 4, 4));
        s->setColor(Color3B(id, 0, 0));
        return s;
    };
    Sprite* a = tagged(1);
    Sprite* b = tagged(2);
    Sprite* c = tagged(3);
    batch->addChild(a, 0);
    batch->addChild(b, -1);
    batch->addChild(c, 0);
    c->addChild(tagged(4), -1);  // under its parent
    c->addChild(tagged(5), 1);
    eng::Node* group = eng::Node::create();  // a plain node groups sprites in a batch
    group->addChild(tagged(6));
    batch->addChild(group, 2);
    // The batch's children now sort as b (-1), c (0), a (1) and group (2). A node's children with
    // negative z come before the node itself, so c's subtree gives 4, 3, 5 and the whole batch
    // gives 2, 4, 3, 5, 1, 6.
    a->setLocalZOrder(1);  // after c now, before the group

    Renderer r;
    visitTree(batch, r);
    ASSERT_EQ(r.getCommands().size(), 1u);
    std::vector<int> order;
    const DrawCommand& cmd = r.getCommands()[0];
    // Steps one quad at a time, since a quad's four vertices share the sprite's colour.
    for (std::uint32_t i = 0; i < cmd.vertexCount; i += 4) {
        order.push_back(r.vertexData(cmd)[i].color.r);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 5, 1, 6}));
}

TEST_F(Drawables, OpacityCascadesIntoVertexColours) {
    eng::Texture2D* sheet = makeTexture(16, 16);
    eng::Node* root = eng::Node::create();
    root->setOpacity(128);
    Sprite* alone = Sprite::createWithTexture(sheet);
    alone->setColor(Color3B(10, 20, 30));
    alone->setOpacity(128);
    root->addChild(alone);
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(sheet);
    Sprite* inBatch = Sprite::createWithTexture(sheet);
    inBatch->setOpacity(128);
    // Its own opacity is left at the full 255, so any fading must come from its ancestors.
    Sprite* grandChild = Sprite::createWithTexture(sheet);
    inBatch->addChild(grandChild);
    batch->addChild(inBatch);
    root->addChild(batch);
    eng::LayerColor* shade = eng::LayerColor::create(Color4B(0, 0, 0, 112), 4, 4);
    root->addChild(shade);

    Renderer r;
    visitTree(root, r);
    ASSERT_EQ(r.getCommands().size(), 3u);
    const auto& cmds = r.getCommands();
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64. Red, green and blue stay as
    // set and are not scaled by the alpha.
    EXPECT_EQ(r.vertexData(cmds[0])[0].color, Color4B(10, 20, 30, 64));
    EXPECT_EQ(r.vertexData(cmds[1])[0].color.a, 64);  // 128 of 128
    // Vertex 4 is the first one of the second quad, which belongs to the child.
    EXPECT_EQ(r.vertexData(cmds[1])[4].color.a, 64);  // its child: 255 of 64
    // The layer's own alpha of 112 is halved by the root: 112 * 128 / 255 is 56.
    EXPECT_EQ(r.vertexData(cmds[2])[0].color, Color4B(0, 0, 0, 56));

    // Faded out completely, stand-alone drawables draw nothing; a batch stays one command.
    root->setOpacity(0);
    // The batch's quads are still written, but with alpha 0.
    visitTree(root, r);
    ASSERT_EQ(r.getCommands().size(), 1u);
    EXPECT_EQ(r.vertexData(r.getCommands()[0])[0].color.a, 0);
}

TEST_F(Drawables, ColourLayerFillsItsContentRectangle) {
    eng::LayerColor* layer = eng::LayerColor::create(Color4B(10, 20, 30, 200), 100, 50);
    layer->setPosition(5, 5);
    Renderer r;
    visitTree(layer, r);
    ASSERT_EQ(r.getCommands().size(), 1u);
    const DrawCommand& cmd = r.getCommands()[0];
    EXPECT_EQ(cmd.texture, nullptr);
    ASSERT_EQ(cmd.vertexCount, 4u);
    // The order matters: bottom left, bottom right, top left, top right. The checks after the
    // resize use index 3 as the top-right corner.
    const Vec2 corners[] = {{5, 5}, {105, 5}, {5, 55}, {105, 55}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.vertexData(cmd)[i].position, corners[i]);
        EXPECT_EQ(r.vertexData(cmd)[i].color, Color4B(10, 20, 30, 200));
    }
    // Only the width changes, so the top-right corner moves to 5 + 20 = 25 while its y stays at 5
    // + 50 = 55.
    layer->changeWidth(20);
    layer->setColor(Color3B(1, 1, 1));
    // Colour and opacity are set separately, and the opacity replaces the alpha of 200 given at
    // creation.
    layer->setOpacity(100);
    visitTree(layer, r);
    EXPECT_EQ(r.vertexData(r.getCommands()[0])[3].position, Vec2(25, 55));
    EXPECT_EQ(r.vertexData(r.getCommands()[0])[3].color, Color4B(1, 1, 1, 100));

    // Without a size it is the window.
    EXPECT_EQ(eng::LayerColor::create(Color4B(0, 0, 0, 255))->getContentSize(), Size(480, 320));
}

TEST_F(Drawables, ClipRectanglesAreWorldBoxesIntersectedWithTheEnclosingClip) {
    eng::Texture2D* sheet = makeTexture(16, 16);
    // Scaled by 2 and placed at (10, 20), this covers x 10 to 110 and y 20 to 80 in the world.
    eng::ClippingRectangleNode* outer = eng::ClippingRectangleNode::create(Rect(0, 0, 50, 30));
    outer->setPosition(10, 20);
    outer->setScale(2.f);
    eng::ClippingRectangleNode* inner = eng::ClippingRectangleNode::create(Rect(0, 0, 100, 10));
    inner->setPosition(40, 5);  // in outer's space: world (90, 30) .. (290, 50)
    inner->addChild(Sprite::createWithTexture(sheet));
    outer->addChild(inner);
    eng::ClippingRectangleNode* off = eng::ClippingRectangleNode::create(Rect(0, 0, 5, 5));
    // With clipping off the node still draws its children, under the clip of the outer node.
    off->setClippingEnabled(false);
    off->addChild(Sprite::createWithTexture(sheet));
    outer->addChild(off);

    Renderer r;
    visitTree(outer, r);
    const auto& cmds = r.getCommands();
    ASSERT_EQ(cmds.size(), 6u);
    EXPECT_EQ(cmds[0].kind, Kind::PushClip);
    EXPECT_EQ(cmds[0].clip, Rect(10, 20, 100, 60));
    // The depth stored in a command is the one in force after it, so the pushes give 1 and 2 and
    // the last pop gives 0.
    EXPECT_EQ(cmds[0].clipDepth, 1u);
    EXPECT_EQ(cmds[1].kind, Kind::PushClip);
    // The inner box reaches x 290, but the outer one ends at 110, which leaves a width of 20.
    EXPECT_EQ(cmds[1].clip, Rect(90, 30, 20, 20));
    EXPECT_EQ(cmds[1].clipDepth, 2u);
    EXPECT_EQ(cmds[2].kind, Kind::Triangles);
    EXPECT_EQ(cmds[3].kind, Kind::PopClip);
    // A pop carries the rectangle that applies again afterwards, here the outer one.
    EXPECT_EQ(cmds[3].clip, Rect(10, 20, 100, 60));
    EXPECT_EQ(cmds[4].kind, Kind::Triangles) << "a disabled clip pushes nothing";
    EXPECT_EQ(cmds[5].kind, Kind::PopClip);
    EXPECT_EQ(cmds[5].clipDepth, 0u);
    // Pushes and pops must balance by the end of a visit, or the clip would carry over into
    // whatever is drawn next.
    EXPECT_EQ(r.getClipDepth(), 0);

    // A hidden clipper pushes nothing at all.
    outer->setVisible(false);
    visitTree(outer, r);
    EXPECT_TRUE(r.getCommands().empty());
}

TEST_F(Drawables, RendererDropsEmptyCommandsAndUnmatchedPops) {
    Renderer r;
    // Ending a run of triangles without adding any must record nothing.
    r.beginTriangles(nullptr);
    r.endTriangles();
    // Nothing has been pushed yet, so this pop is ignored.
    r.popClip();
    r.pushClip(Rect(0, 0, 10, 10));
    r.pushClip(Rect(20, 20, 5, 5));  // disjoint: empty clip, still balanced
    EXPECT_EQ(r.getCurrentClip()->size, Size(0, 0));
    r.popClip();
    r.popClip();
    // A third pop for two pushes is ignored as well, which leaves 2 pushes and 2 pops, 4 commands
    // in all.
    r.popClip();
    ASSERT_EQ(r.getCommands().size(), 4u);
    EXPECT_EQ(r.countTriangleCommands(), 0u);
    // Null means that no clip is active, unlike the empty rectangle above, which is an active clip
    // that hides everything.
    EXPECT_EQ(r.getCurrentClip(), nullptr);
}

TEST_F(Drawables, CommandsKeepTheirTextureAliveUntilCleared) {
    bool destroyed = false;
    // The hook captures a local variable, so it has to be removed again before the test returns.
    eng::Texture2D::setDestroyHook([&](std::uint64_t) { destroyed = true; });
    Renderer r;
    {
        eng::RefPtr<Sprite> sprite(Sprite::createWithTexture(makeTexture(4, 4)));
        // Drops the pool's references, leaving the sprite owned by the smart pointer and the
        // texture by the sprite.
        eng::AutoreleasePool::getInstance().clear();
        visitTree(sprite, r);
    }
    // The sprite is gone and the pool is emptied again, so the recorded command holds the last
    // reference to the texture.
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_FALSE(destroyed);
    // Reading the size through the command shows that its texture pointer is still usable.
    EXPECT_EQ(r.getCommands()[0].texture->getPixelsWide(), 4);
    r.clear();
    EXPECT_TRUE(destroyed);
    eng::Texture2D::setDestroyHook(nullptr);
}

}  // namespace
