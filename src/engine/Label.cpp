/*
 * Turns a string and a bitmap font into positioned glyph quads and draws them in one triangle
 * batch. The setters store their value and run relayout, which sets the content size and either
 * builds the quads or, for a single unwrapped line, leaves them to layOutGlyphs. The drawing and
 * query methods call layOutGlyphs first, so they see quads that match the current text. Widths are
 * measured in whole font pixels and divided by the content scale at the end. measure and
 * addLineGlyphs must advance the pen by the same rules, or size and drawing drift apart.
 */
#include "engine/Label.h"

#include <algorithm>

#include "engine/BMFont.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

// Code points of UTF-8 text; malformed bytes are dropped.
std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a
            // character, so it is skipped alone.
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= n) break;  // cut short at the end
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. For 0xC3 0xA9 the lead leaves 3, and (3 << 6)
            // | 0x29 gives 233.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Steps over the lead byte only, so the bytes after it are read afresh: 0xC3 'A' 'B'
            // still yields 'A' and 'B'.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        out.push_back(cp);
    }
    return out;
}

using Line = std::vector<std::uint32_t>;

// The code points of text taken as one line ('\r' dropped, as between lines).
Line oneLine(const std::string& text) {
    Line line = decodeUtf8(text);
    std::erase(line, static_cast<std::uint32_t>('\r'));
    return line;
}

std::uint32_t codePoint(std::uint32_t c) {
    return c;
}
// Goes through unsigned char because plain char may be signed, and widening a negative value would
// give a huge code.
std::uint32_t codePoint(char c) {
    return static_cast<unsigned char>(c);
}

// Width of a line in font pixels: the pen's travel or the rightmost glyph edge, whichever
// is further. Code points, or ASCII text as it is.
template <class Codes>
int measure(const BMFontData& font, const Codes& line) {
    int pen = 0;
    int extent = 0;
    std::uint32_t prev = 0;
    bool havePrev = false;
    for (const auto raw : line) {
        const std::uint32_t c = codePoint(raw);
        const BMFontGlyph* g = font.findGlyph(c);
        // A character without a glyph leaves prev as it was, so kerning applies between the glyphs
        // on either side of it.
        if (!g) continue;
        if (havePrev) pen += font.kerningAmount(prev, c);
        if (g->width > 0) extent = std::max(extent, pen + g->xoffset + g->width);
        pen += g->xadvance;
        prev = c;
        havePrev = true;
    }
    // A last glyph may reach past its advance: with xoffset 2, width 10 and xadvance 9 the pen
    // stops at 9 but the edge is at 12, so the line is 12 wide. Trailing spaces count through the
    // pen.
    return std::max(pen, extent);
}

// The width of text taken as one line; plain ASCII without '\r' needs no decoding.
int measureOneLine(const BMFontData& font, const std::string& text) {
    // '\r' rules out the short path because oneLine drops it, while measuring the raw string would
    // look it up as a glyph.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\r';
    });
    return plain ? measure(font, text) : measure(font, oneLine(text));
}

// Breaks one paragraph greedily at spaces so that no line exceeds maxWidth (font pixels),
// unless a single word is wider on its own.
void wrapParagraph(const BMFontData& font, const Line& paragraph, float maxWidth,
                   std::vector<Line>& out) {
    // Starts with one empty word so that back() is valid even for an empty paragraph. Two spaces
    // in a row give an empty word between them, which keeps the double space when the words are
    // joined again.
    std::vector<Line> words(1);
    for (std::uint32_t c : paragraph) {
        if (c == ' ') {
            words.emplace_back();
        } else {
            words.back().push_back(c);
        }
    }
    Line current;
    bool started = false;
    for (const Line& word : words) {
        if (!started) {
            current = word;
            started = true;
            continue;
        }
        // The whole candidate is measured each time, since kerning and the last glyph's edge mean
        // that word widths cannot simply be added up.
        Line candidate = current;
        candidate.push_back(' ');
        candidate.insert(candidate.end(), word.begin(), word.end());
        // With a limit of 100, words of 60 and 50 and a space of 10 and no kerning, the candidate
        // is 120 wide, so the 60 goes out as a line and the 50 starts the next. The empty check
        // avoids putting out a blank line before an overlong word.
        if (static_cast<float>(measure(font, candidate)) > maxWidth && !current.empty()) {
            out.push_back(std::move(current));
            current = word;
        } else {
            current = std::move(candidate);
        }
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height.
    out.push_back(std::move(current));
}

}  // namespace

Label::Label() = default;

Label* Label::create() {
    return createAutoreleased<Label>();
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth,
                               const Vec2& imageOffset) {
    // A failed init (a missing file) still gives an object, an empty one.
    return createAutoreleased<Label>(initBy, [&](Label& label) {
        label.initWithBMFont(bmfontFilePath, text, hAlignment, maxLineWidth, imageOffset);
        return true;
    });
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Label::initWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                           TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    // The qualified call runs this class's init even when a subclass overrides it.
    Label::init();
    text_ = text;
    alignment_ = hAlignment;
    maxLineWidth_ = maxLineWidth > 0 ? static_cast<float>(maxLineWidth) : 0.f;
    return setBMFontFilePath(bmfontFilePath, imageOffset);
}

// Replaces font and page image together. The old texture is dropped before the new one is sought,
// so new glyph rectangles are not drawn from an old page. relayout runs on failure as well, which
// clears the old quads and size.
bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    fontFile_ = bmfontFilePath;
    imageOffset_ = imageOffset;
    font_ = BMFontCache::getInstance().getConfiguration(bmfontFilePath);
    texture_ = nullptr;
    if (font_ && !font_->getAtlasPath().empty()) {
        texture_ = TextureCache::getInstance().addImage(font_->getAtlasPath());
    }
    relayout();
    return font_ != nullptr;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    if (hAlignment == alignment_) return;
    alignment_ = hAlignment;
    relayout();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    maxLineWidth_ = maxLineWidth > 0.f ? maxLineWidth : 0.f;
    relayout();
}

void Label::setLineHeight(float lineHeight) {
    lineHeightOverride_ = lineHeight > 0.f ? lineHeight : 0.f;
    relayout();
}

// The override is already in points, whereas the font's value is in pixels: 48 at a scale of 2
// gives 24.
float Label::getLineHeight() const {
    if (lineHeightOverride_ > 0.f) return lineHeightOverride_;
    if (!font_) return 0.f;
    const float scale =
        texture_ ? texture_->getContentScale() : TextureCache::getInstance().getContentScale();
    return static_cast<float>(font_->getData().lineHeight) / scale;
}

void Label::relayout() {
    glyphs_.clear();
    glyphsStale_ = false;
    lineCount_ = 0;
    if (!font_ || text_.empty()) {
        setContentSize(Size::ZERO);
        return;
    }
    const BMFontData& font = font_->getData();
    const float scale =
        texture_ ? texture_->getContentScale() : TextureCache::getInstance().getContentScale();
    // Kept for addLineGlyphs, which may run much later and must use the same scale as the size
    // computed here.
    layoutScale_ = scale;
    const float lineHeight = getLineHeight();

    // One line without wrapping (a score, a level's number: text that changes every tick):
    // only its size now, its quads when something draws or asks for them.
    if (maxLineWidth_ <= 0.f && text_.find('\n') == std::string::npos) {
        const float width = static_cast<float>(measureOneLine(font, text_)) / scale;
        lineCount_ = 1;
        oneLineTop_ = lineHeight;
        glyphsStale_ = true;
        setContentSize(Size(width, lineHeight));
        return;
    }

    std::vector<Line> lines;
    Line paragraph;
    const std::vector<std::uint32_t> codes = decodeUtf8(text_);
    // Ends the current paragraph, adding one or more lines, and empties it for the next.
    auto flush = [&] {
        if (maxLineWidth_ > 0.f) {
            // The limit is in points and wrapping measures in pixels, so 150 points at a scale of
            // 2 become 300.
            wrapParagraph(font, paragraph, maxLineWidth_ * scale, lines);
        } else {
            lines.push_back(paragraph);
        }
        paragraph.clear();
    };
    for (std::uint32_t c : codes) {
        if (c == '\n') {
            flush();
        } else if (c != '\r') {
            paragraph.push_back(c);
        }
    }
    // The last paragraph has no '\n' behind it. Text that ends in '\n' therefore gets an empty
    // final line: "a\n" counts as two.
    flush();

    std::vector<float> widths(lines.size());
    float maxWidth = 0.f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        widths[i] = static_cast<float>(measure(font, lines[i])) / scale;
        maxWidth = std::max(maxWidth, widths[i]);
    }
    lineCount_ = static_cast<int>(lines.size());
    const float height = lineHeight * static_cast<float>(lineCount_);

    // The share of the spare width placed left of a line. With a widest line of 200, a line of 120
    // starts at 40 when centred and at 80 when aligned right.
    const float alignFactor = alignment_ == TextHAlignment::CENTER  ? 0.5f
                              : alignment_ == TextHAlignment::RIGHT ? 1.f
                                                                    : 0.f;
    // y points up, so the first line has the highest top: three lines of 24 have their tops at 72,
    // 48 and 24.
    for (std::size_t i = 0; i < lines.size(); ++i)
        addLineGlyphs(lines[i], (maxWidth - widths[i]) * alignFactor,
                      height - lineHeight * static_cast<float>(i));
    setContentSize(Size(maxWidth, height));
}

// Const so that queries can call it; the quads and the stale flag are mutable for this. The flag
// is set only by relayout with a font present, which addLineGlyphs relies on when it dereferences
// font_.
void Label::layOutGlyphs() const {
    if (!glyphsStale_) return;
    glyphsStale_ = false;
    // The one line fills the label's width, so every alignment starts it at 0.
    addLineGlyphs(oneLine(text_), 0.f, oneLineTop_);
}

void Label::addLineGlyphs(const std::vector<std::uint32_t>& line, float left, float top) const {
    const BMFontData& font = font_->getData();
    const float scale = layoutScale_;
    const float texW = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 0.f;
    const float texH = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 0.f;
    int pen = 0;
    std::uint32_t prev = 0;
    bool havePrev = false;
    for (std::uint32_t c : line) {
        const BMFontGlyph* g = font.findGlyph(c);
        if (!g) continue;
        if (havePrev) pen += font.kerningAmount(prev, c);
        // Glyphs without area, such as a space, and glyphs on other pages give no quad but still
        // move the pen below.
        if (g->width > 0 && g->height > 0 && g->page == 0) {
            GlyphQuad q;
            const float w = static_cast<float>(g->width) / scale;
            const float h = static_cast<float>(g->height) / scale;
            const float x = left + static_cast<float>(pen + g->xoffset) / scale;
            // yoffset runs down from the line's top while y runs up. With top 24, yoffset 8,
            // height 20 and a scale of 2, the box's lower edge is at 24 - 4 - 10 = 10.
            const float y = top - static_cast<float>(g->yoffset) / scale - h;
            q.box = Rect(x, y, w, h);
            // Without a page image the box is still stored, so glyph count and ink bounds work,
            // and the division by zero is avoided.
            if (texW > 0.f && texH > 0.f) {
                // The glyph's x and y are pixels and the offset is points: x 10 with an offset of
                // 100 at a scale of 2 samples from pixel 210.
                q.uv =
                    Rect((static_cast<float>(g->x) + imageOffset_.x * scale) / texW,
                         (static_cast<float>(g->y) + imageOffset_.y * scale) / texH,
                         static_cast<float>(g->width) / texW, static_cast<float>(g->height) / texH);
            }
            glyphs_.push_back(q);
        }
        pen += g->xadvance;
        prev = c;
        havePrev = true;
    }
}

std::size_t Label::getGlyphCount() const {
    layOutGlyphs();
    return glyphs_.size();
}

Rect Label::getInkBounds() const {
    layOutGlyphs();
    if (glyphs_.empty()) return Rect();
    // Seeded from a real quad rather than zero, which would stretch the bounds to the origin.
    float x0 = glyphs_.front().box.getMinX(), x1 = glyphs_.front().box.getMaxX();
    float y0 = glyphs_.front().box.getMinY(), y1 = glyphs_.front().box.getMaxY();
    for (const GlyphQuad& q : glyphs_) {
        x0 = std::min(x0, q.box.getMinX()), x1 = std::max(x1, q.box.getMaxX());
        y0 = std::min(y0, q.box.getMinY()), y1 = std::max(y1, q.box.getMaxY());
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Label::draw(Renderer& renderer, const AffineTransform& t, std::uint8_t displayedOpacity) {
    layOutGlyphs();
    // Checked before beginTriangles, so a label with nothing to show opens no batch.
    if (displayedOpacity == 0 || !texture_ || glyphs_.empty() || texture_->getPixelsWide() <= 0) {
        return;
    }
    const Color4B color(color_, displayedOpacity);
    renderer.beginTriangles(texture_.get());
    renderer.reserveQuads(glyphs_.size());
    for (const GlyphQuad& q : glyphs_) {
        const float u0 = q.uv.getMinX(), u1 = q.uv.getMaxX();
        const float v0 = q.uv.getMinY(), v1 = q.uv.getMaxY();  // v0 is the top row
        // Boxes have y up and texture rows run down, so the lower corners take v1 and the upper
        // ones v0. The transform is applied per draw, which lets the label move without a new
        // layout.
        renderer.addQuad({t.apply({q.box.getMinX(), q.box.getMinY()}), color, {u0, v1}},
                         {t.apply({q.box.getMaxX(), q.box.getMinY()}), color, {u1, v1}},
                         {t.apply({q.box.getMinX(), q.box.getMaxY()}), color, {u0, v0}},
                         {t.apply({q.box.getMaxX(), q.box.getMaxY()}), color, {u1, v0}});
    }
    renderer.endTriangles();
}

}  // namespace eng
