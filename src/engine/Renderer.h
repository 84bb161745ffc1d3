#pragma once
// The draw-command list that visiting the scene tree produces, and that a backend (SDL) or
// a test reads afterwards. Commands are kept in drawing order:
//
//   Triangles  textured (texture != nullptr) or solid-colour (texture == nullptr) triangles.
//              Vertices are in world design units (origin bottom-left, y up), texture
//              coordinates normalised with v = 0 at the image's top row, colours straight
//              alpha. Indices are 32-bit and relative to the command's first vertex, so a
//              backend can hand &vertices[firstVertex] and &indices[firstIndex] straight on.
//   PushClip   from here on draw only inside `clip`, a world rectangle already intersected
//              with the enclosing clip (it may be empty: draw nothing).
//   PopClip    back to the enclosing clip; `clip` holds it again when clipDepth > 0.
//
// Textures referenced by commands are kept alive until clear(). Vertex is laid out like
// SDL_Vertex (position, RGBA8 colour, texture coordinate), 20 bytes.
//
// Stand-alone drawables (sprites, labels, colour layers) with nothing to show, or fully
// transparent, emit no command; a batch emits one whenever it has a visible sprite.
//
// The renderer itself is the "null renderer" of the tests: it only records. Call clear()
// once per frame before visiting.

#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace eng {

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};
static_assert(sizeof(Vertex) == 20, "Vertex must stay layout-compatible with SDL_Vertex");

struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, PushClip, PopClip };

    Kind kind = Kind::Triangles;
    // Triangles: the texture to sample (nullptr = solid colour) and its sampling.
    Texture2D* texture = nullptr;
    bool nearest = false;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // PushClip: the effective clip rectangle in world design units. PopClip: the clip in
    // force again (when clipDepth > 0).
    Rect clip;
    // Clip commands: how many clips are in force after this command.
    std::uint32_t clipDepth = 0;
};

class Renderer {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Forgets every command, vertex and index, and lets go of the kept textures. Storage
    // is kept so a steady frame allocates nothing.
    void clear();

    // --- building (used by drawable nodes) -----------------------------------------
    // Opens a Triangles command; quads and triangles added until endTriangles() belong
    // to it. Commands do not nest: one opened while another is open is a fault (ENG_ASSERT);
    // unchecked builds close the open one first.
    void beginTriangles(Texture2D* texture);
    // Closes the open command; a command without any triangle is dropped.
    void endTriangles();
    bool isTrianglesOpen() const { return open_; }
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void addQuad(const Vertex& bl, const Vertex& br, const Vertex& tl, const Vertex& tr);
    void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // Room for this many more quads, so a batch appends without reallocating.
    void reserveQuads(std::size_t quads);

    // One solid-colour command covering `rect` (in the space `transform` maps to world).
    void addSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color);

    void pushClip(const Rect& worldRect);
    // An unmatched pop is ignored.
    void popClip();
    int getClipDepth() const { return static_cast<int>(clipStack_.size()); }
    // The clip in force, or nullptr when nothing clips.
    const Rect* getCurrentClip() const { return clipStack_.empty() ? nullptr : &clipStack_.back(); }

    // --- reading (backends and tests) ----------------------------------------------
    const std::vector<DrawCommand>& getCommands() const { return commands_; }
    const std::vector<Vertex>& getVertices() const { return vertices_; }
    const std::vector<std::uint32_t>& getIndices() const { return indices_; }
    const Vertex* vertexData(const DrawCommand& cmd) const {
        return vertices_.data() + cmd.firstVertex;
    }
    const std::uint32_t* indexData(const DrawCommand& cmd) const {
        return indices_.data() + cmd.firstIndex;
    }
    // Number of Triangles commands (clip commands excluded).
    std::size_t countTriangleCommands() const;

  private:
    void keep(Texture2D* texture);

    std::vector<DrawCommand> commands_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Rect> clipStack_;
    std::vector<RefPtr<Texture2D>> kept_;
    bool open_ = false;
};

// Multiplies two 0..255 opacities (255 * 255 = 255), rounding down as Node::visit does, so
// a sprite looks the same inside a batch and outside.
inline std::uint8_t mulOpacity(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255u);
}

}  // namespace eng
