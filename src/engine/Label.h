#pragma once
// Text drawn from a bitmap font (see BMFont.h) as ONE Triangles command on the font's page
// image. '\n' starts a new line; with a maximum line width above 0, lines also wrap at
// spaces (a single word wider than the limit stays whole). Each line is aligned left,
// centred or right within the widest line. The content size is the widest line by the
// number of lines times the line height, in points: the font's pixel metrics divided by
// the content scale factor of its page image. Kerning pairs apply; characters the font
// lacks are skipped; only glyphs on page 0 are drawn. Anchor defaults to the centre.
//
// A missing or unusable font gives an empty label of zero size (never null). A font whose
// page image is missing still lays out (its sizes are right) but draws nothing.
//
// A new text's size is known at once; the glyph quads of one line without wrapping (a score
// that changes every tick) are laid out when the label is next drawn or asked about them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace eng {

class Renderer;
class BMFontConfiguration;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
  public:
    // An empty label without a font.
    static Label* create();
    // maxLineWidth in points (0 = no wrapping). imageOffset: where the font's glyph
    // rectangles start in the page image, in points (fonts packed into a larger sheet).
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   int maxLineWidth = 0, const Vec2& imageOffset = Vec2::ZERO);

    bool init() override;
    // False (leaving an empty label that keeps the text) when the font is unusable.
    virtual bool initWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                TextHAlignment hAlignment, int maxLineWidth,
                                const Vec2& imageOffset);

    // Changes the font; false when it is unusable (the label then draws nothing).
    bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return fontFile_; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setAlignment(TextHAlignment hAlignment);
    TextHAlignment getTextAlignment() const { return alignment_; }

    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return maxLineWidth_; }

    // In points; 0 goes back to the font's own line height.
    void setLineHeight(float lineHeight);
    float getLineHeight() const;

    int getStringNumLines() const { return lineCount_; }
    // Glyph quads laid out (characters the font has, on page 0).
    std::size_t getGlyphCount() const;
    // What the label draws: the smallest rectangle round its glyph quads, in the label's space
    // (points, y up); empty without glyphs.
    Rect getInkBounds() const;
    // The page image; nullptr without a font or when the image is missing.
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform,
              std::uint8_t displayedOpacity) override;

  protected:
    Label();
    friend struct Creation;
    // The size at once; the glyph quads of one unwrapped line wait for layOutGlyphs.
    void relayout();
    void layOutGlyphs() const;
    void addLineGlyphs(const std::vector<std::uint32_t>& line, float left, float top) const;

    struct GlyphQuad {
        Rect box;  // in the label's space (points), y up
        Rect uv;   // normalised: origin = top-left texture coordinate
    };

    RefPtr<BMFontConfiguration> font_;
    RefPtr<Texture2D> texture_;
    std::string fontFile_;
    std::string text_;
    Vec2 imageOffset_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    float maxLineWidth_ = 0.f;
    float lineHeightOverride_ = 0.f;
    int lineCount_ = 0;
    float layoutScale_ = 1.f;  // pixels per point the layout was made with
    float oneLineTop_ = 0.f;   // where the quads of a one-line layout are still to go
    mutable std::vector<GlyphQuad> glyphs_;
    mutable bool glyphsStale_ = false;
};

}  // namespace eng
