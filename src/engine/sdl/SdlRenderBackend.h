#pragma once
// Draws a frame's command list with an SDL_Renderer: every Triangles command is ONE
// SDL_RenderGeometry call (positions already transformed, per-vertex colour for opacity and
// tint, straight-alpha blending), clip commands become clip rectangles, and nothing is drawn
// outside the design area (the show-all borders stay black). On the software renderer every
// position goes to a whole pixel, so pictures that share an edge meet at any scale.
//
// Each engine texture gets an SDL_Texture the first time it is drawn, kept by the texture's
// uid until the texture is destroyed (Texture2D's destroy hook) or the backend goes.
// Textures that ask for it are sampled nearest-neighbour.
//
// SDL's software renderer draws a quad exactly (a rectangle copy, texel for texel) only
// when it is laid out as an unturned picture: corners in the usual order, any mirroring in
// the texture coordinates. A mirrored quad goes to its triangle filler instead, which
// samples a texel off, and a quarter-turned one is copied without its turn. So on that
// renderer every axis-aligned quad is laid out that way first, its edges on whole pixels
// (a pixel belongs to the quads that hold its centre), and a quarter-turned one is drawn
// from a transposed copy of its texture (made the first time it is needed).
//
// Also on that renderer, a large upright quad with no tint, mirroring or turn (a backdrop
// layer, a big picture) is copied 1:1 from a picture of the part it shows already at its
// size on the target, made with SDL's own scaler the first time that part is drawn at that
// size and kept while it is drawn: SDL's scaling blit with blending, and the temporary
// surface it makes for every picture that reaches past the target's edge, cost several
// times a plain copy. Rows of it that are wholly opaque are copied without blending and
// wholly clear ones are left out (the same pixels as blending them). Such a picture goes
// once it has not been drawn for a while, or with its texture.
//
// When the backend can reach the surface that software renderer draws into (given to the
// constructor, or a window's surface), it draws three things there itself
// (SoftwarePixels.h), which SDL does slowly: blended rectangle fills (the same pixels as
// SDL's), the see-through rows of those part pictures, and large turned quads with no tint
// (a turned backdrop, a big turning picture), sampled the way the texture asks, nearest
// texel or bilinear. Small turned quads and tinted ones still go to SDL. Its textures and
// part pictures are then streaming ones, whose pixels that renderer hands out to read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/Types.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SoftwarePixels.h"

namespace eng {

class Director;
class Renderer;
struct DrawCommand;
struct Vertex;

class SdlRenderBackend {
  public:
    // Where the design area lies on the target: `viewport` in target pixels (origin top-left)
    // and `scale` target pixels per design unit.
    struct View {
        Rect viewport;
        float scale = 1.f;
    };
    static View viewOf(const Director& director);

    // The renderer stays the caller's; it must outlive the backend. `target` is the surface
    // a software renderer made by SDL_CreateSoftwareRenderer draws into (SDL has no call
    // that tells it), if the caller lets the backend draw there too; a software renderer
    // on a window draws into the window's surface, which the backend finds itself.
    explicit SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlRenderBackend();
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // Clears the target to the clear colour and draws the commands. Does not present.
    void render(const Renderer& commands, const View& view);
    // Opaque black unless set. Clearing to (0, 0, 0, 0) gives a see-through picture: the
    // blending then leaves every pixel's colour multiplied by its alpha, which
    // readPixels(Alpha::Kept) undoes.
    void setClearColor(Color4B color) { clearColor_ = color; }

    // SDL draw calls (SDL_RenderGeometry, rectangle fills and copies) made by the last
    // render().
    int getGeometryCalls() const { return geometryCalls_; }
    std::size_t getCachedTextureCount() const { return textures_.size(); }
    // The target as it is now, at its full output size: opaque RGBA, or with the target's
    // own alpha and straight colours (for a target cleared to see-through).
    enum class Alpha { Opaque, Kept };
    Image readPixels(Alpha alpha = Alpha::Opaque) const;
    SDL_Renderer* getSdlRenderer() const { return renderer_; }

    // Drops the SDL texture made for the engine texture with this uid, if any.
    void forgetTexture(std::uint64_t uid);
    // Makes the SDL texture of an engine texture ahead of its first draw (a host does it
    // between frames for the pictures decoded ahead): about `texelBudget` texels of it a call
    // (whole rows; 0: all), so a large picture goes up over a few frames. True once it is
    // all up (or cannot be made). A texture drawn before then is finished at once.
    bool upload(const Texture2D* texture, std::size_t texelBudget = 0);
    // When on, an engine texture's RGBA pixels are released once uploaded
    // (Texture2D::releasePixels): for a host whose textures are all drawn by this one
    // backend. Off by default, as a texture drawn by two backends must keep them. On the
    // software renderer the pixels later read (scaled parts, quarter-turned copies) are then
    // read back from the SDL texture; on other renderers nothing reads them after upload.
    void setReleasesUploadedPixels(bool on) { releasesPixels_ = on; }

  private:
    struct Entry {
        SdlTexturePtr texture;     // null: could not be made; not retried
        SdlTexturePtr transposed;  // rows and columns swapped, when first needed
        bool triedTransposed = false;
        bool nearest = false;
        bool opaque = false;  // every texel has alpha 255 (of the rows up so far)
        bool blending = true;
        int rowsUp = 0;  // rows of the picture uploaded
    };
    Entry* entryFor(const Texture2D* texture, bool nearest);
    // The entry of a texture, its SDL texture made (no rows up yet) when it is new; nullptr
    // when it cannot be made.
    Entry* startUpload(const Texture2D* texture);
    // Uploads up to `rows` more rows; true once every row is up (the RGBA pixels are then
    // released, if the backend does that).
    bool continueUpload(const Texture2D* texture, Entry& entry, int rows);
    SDL_Texture* transposedFor(Entry& entry, const Texture2D* texture);
    // A texture's pixels as they can be read now: the engine's RGBA while the texture keeps
    // them, else the software renderer's own ARGB copy (locked until endPixelRead). False
    // when neither is there.
    struct PixelRead {
        const std::uint8_t* data = nullptr;
        int pitch = 0;
        std::uint32_t format = 0;
        bool locked = false;
    };
    bool readPixelsOf(const Texture2D* texture, Entry& entry, PixelRead& read);
    void endPixelRead(Entry& entry, PixelRead& read);
    // Lays out the quad whose six indices are `quad` (addQuad's pattern) for the software
    // renderer; true when it now samples the transposed texture.
    bool squareUpQuad(SDL_Vertex* vertices, const std::uint32_t* quad, bool textured);
    // For a squared-up quad that is large, upright, unmirrored and untinted: its part at
    // target size (made now if need be) and where it goes, or no part when it lies wholly
    // outside the clip. False for any other quad.
    struct Part;
    struct PartCopy {
        const Part* part = nullptr;
        SDL_Rect target{0, 0, 0, 0};
        std::uint8_t alpha = 255;
    };
    bool scaledPartOf(const DrawCommand& cmd, Entry& entry, const SDL_Vertex* vertices,
                      const std::uint32_t* quad, PartCopy& copy);
    // Drops the part pictures not drawn for a while.
    void dropStaleParts();
    // The software renderer's target surface when this frame may draw into it (32-bit
    // ARGB, no render target set), else null.
    SDL_Surface* findDirectTarget() const;
    // A large quad that is not axis-aligned and has no tint: where its pixels take their
    // texels from. False for any other quad.
    struct MappedQuad {
        softpix::TexelMap map;
        softpix::TexelRect part;
        softpix::Box bounds;  // target pixels, within the clip
        std::uint8_t opacity = 255;
    };
    bool mappedQuadOf(const DrawCommand& cmd, const SDL_Vertex* vertices, const std::uint32_t* quad,
                      MappedQuad& out) const;
    // Draws it into the target surface.
    void drawMapped(Entry& entry, const MappedQuad& quad);
    softpix::RowSplit* rowSplit();
    void applyClip(const Rect* worldClip, const View& view);
    void setSolidBlending(bool blend);
    // The steps of render().
    void clearTarget();
    void placeVertices(const std::vector<Vertex>& in, const View& view);
    void drawTriangles(const DrawCommand& cmd, const std::vector<std::uint32_t>& indices);
    // Turns blending off for a command that covers with opaque colours alone. Returns the
    // command's texture entry (nullptr for plain colour), or false in `drawable` when it has
    // a texture that cannot be drawn.
    Entry* prepareBlending(const DrawCommand& cmd, bool& drawable);
    // Solid colour whose quads are all axis-aligned rectangles of one colour each: drawn with
    // the renderer's rectangle fill, which on the software renderer is a plain fill instead
    // of the triangle filler. False (nothing drawn) for any other shape.
    bool fillSolidRects(const DrawCommand& cmd, const SDL_Vertex* vertices,
                        const std::uint32_t* index);
    // On the software renderer: quads squared up, runs of them in one call each.
    void drawQuadRuns(const DrawCommand& cmd, SDL_Vertex* vertices, const std::uint32_t* index,
                      Entry* entry);
    void drawGeometry(const DrawCommand& cmd, Entry* entry, SDL_Vertex* vertices,
                      const std::uint32_t* index, std::uint32_t from, std::uint32_t to,
                      bool transposed);
    // Software renderer: fills cut_ / cutIndices_ with the triangles of [from, to), the
    // ones too large for its texture mapping cut into small pieces; false when none is.
    bool cutLargeTriangles(const DrawCommand& cmd, const SDL_Vertex* vertices,
                           const std::uint32_t* index, std::uint32_t from, std::uint32_t to,
                           bool transposed);

    // A part of a texture (in texels) at a size on the target (in pixels).
    struct PartKey {
        std::uint64_t uid = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
        bool nearest = false;
        bool operator==(const PartKey&) const = default;
    };
    struct PartHash {
        std::size_t operator()(const PartKey& k) const;
    };
    // Rows of a part picture whose texels are all clear, all opaque, or neither.
    struct Band {
        int y = 0, h = 0;
        enum Kind { Clear, Opaque, Mixed } kind = Mixed;
    };
    struct Part {
        SdlTexturePtr texture;  // null: could not be made; not retried
        std::vector<Band> bands;
        long long lastFrame = 0;
    };
    static void findBands(SDL_Surface* picture, std::vector<Band>& bands);
    void drawPart(const Part& part, const SDL_Rect& target, std::uint8_t alpha);

    SDL_Renderer* renderer_;
    SDL_Surface* givenTarget_ = nullptr;
    SDL_Surface* direct_ = nullptr;             // this frame's, from findDirectTarget()
    std::unique_ptr<softpix::RowSplit> split_;  // made when first needed
    std::unordered_map<PartKey, Part, PartHash> parts_;
    long long frame_ = 0;
    SDL_Rect clipRect_{0, 0, 0, 0};
    std::unordered_map<std::uint64_t, Entry> textures_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<std::uint32_t> pixels_;
    struct SolidRect {
        float x = 0, y = 0, w = 0, h = 0;
        Color4B color;
    };
    std::vector<SolidRect> rects_;
    std::vector<SDL_Vertex> cut_;
    std::vector<int> cutIndices_;
    Color4B clearColor_{0, 0, 0, 255};
    int geometryCalls_ = 0;
    bool software_ = false;
    bool clipEmpty_ = false;
    bool solidBlending_ = false;
    bool releasesPixels_ = false;
};

}  // namespace eng
