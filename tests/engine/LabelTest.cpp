// Bitmap fonts: reading .fnt text, resolving the page image, and laying out labels.
// The fixture font (data/label_font.fnt) has a line height of 20 px and these glyphs:
//   'A' 10x12 at (0,0), xoffset 1, yoffset 4, advance 12
//   'B'  8x12 at (12,0), xoffset 0, yoffset 4, advance 10; kerning A,B = -2
//   ' ' advance 6;  'j' xoffset -1;  U+00E9 at (30,20);  'Z' on page 1
// so "A" is 12 wide, "AB" 20, "A B" 28.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"
#include "support/TempDir.h"

namespace {

using eng::Label;
using eng::Rect;
using eng::Renderer;
using eng::Size;
using eng::TextHAlignment;
using eng::Vec2;

const std::string kData = ROLLVEX_TEST_DATA;
// Built from kData, so it must stay below it: globals in one source file are initialised from top
// to bottom.
const std::string kFont = kData + "/label_font.fnt";

using support::readFile;

class Labels : public ::testing::Test {
  protected:
    // The labels made here are never released by hand and no director runs to drain the pool, so
    // it is emptied after each test.
    void TearDown() override { eng::AutoreleasePool::getInstance().clear(); }
};

TEST_F(Labels, ParsesTheFontFileWithEitherLineEnding) {
    const std::string text = readFile(kFont);
    ASSERT_FALSE(text.empty());
    // A copy of the same text with a carriage return before each newline, so both versions must
    // parse to identical values.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // The cast gives both list elements the same pointer type; without it the list's type could
    // not be deduced.
    for (const std::string* source : {&text, static_cast<const std::string*>(&crlf)}) {
        const eng::BMFontData font = eng::parseBMFont(*source);
        EXPECT_TRUE(font.isValid());
        EXPECT_EQ(font.face, "Label Test");
        EXPECT_EQ(font.size, 16);
        EXPECT_EQ(font.lineHeight, 20);
        EXPECT_EQ(font.base, 16);
        EXPECT_EQ(font.scaleW, 64);
        EXPECT_EQ(font.scaleH, 64);
        ASSERT_EQ(font.pages.size(), 2u);
        EXPECT_EQ(font.pages.at(0), "label_font.png");
        EXPECT_EQ(font.glyphs.size(), 6u);
        const eng::BMFontGlyph* j = font.findGlyph('j');
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->xoffset, -1);
        EXPECT_EQ(j->height, 16);
        ASSERT_NE(font.findGlyph(233), nullptr);
        EXPECT_EQ(font.findGlyph(233)->y, 20);
        EXPECT_EQ(font.findGlyph('Z')->page, 1);
        EXPECT_EQ(font.findGlyph('?'), nullptr);
        // Kerning belongs to an ordered pair: A before B is pulled in by 2, while B before A has
        // no entry and gives 0.
        EXPECT_EQ(font.kerningAmount('A', 'B'), -2);
        EXPECT_EQ(font.kerningAmount('B', 'A'), 0);
    }
}

TEST_F(Labels, MalformedFontTextNeverBreaksTheParser) {
    struct Case {
        const char* name;
        // A std::string rather than a plain pointer, because the binary row starts with a zero
        // byte and needs its length of 10 given explicitly.
        std::string text;
        bool valid;
    };
// The smallest header that makes a font valid, so rows starting with it show that bad glyph or
// kerning lines do not spoil the whole font.
#define HEAD "common lineHeight=10\npage id=0 file=\"p.png\"\n"
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"binary", std::string("\x00\xff\x01=\"\n\x89PNG", 10), false},
        {"no page", "common lineHeight=10\n", false},
        {"no line height", "page id=0 file=p.png\n", false},
        {"page without file", "common lineHeight=10\npage id=0\n", false},
        {"bad numbers", "common lineHeight=ten\npage id=0 file=p.png\n", false},
        {"huge page id", "common lineHeight=10\npage id=99999999999 file=p.png\n", false},
        {"page id past 64 bits", "common lineHeight=10\npage id=99999999999999999999 file=p.png\n",
         false},
        {"unterminated quote", "common lineHeight=10\npage id=0 file=\"p.png\ninfo face=\"x", true},
        {"stray equals and keys", HEAD "char = id= =x width\nchar id\n", true},
        {"absurd glyph", HEAD "char id=65 x=-5 width=99999999999 xadvance=-999999999999\n", true},
        {"glyph id out of range", HEAD "char id=4294967296 width=1\nchar id=-1\n", true},
        {"kerning out of range", HEAD "kerning first=-1 second=70000000 amount=3\n", true},
    };
#undef HEAD
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::BMFontData font = eng::parseBMFont(c.text);
        EXPECT_EQ(font.isValid(), c.valid);
        // Whatever the text says, stored glyphs stay in range. A width of 99999999999 must come
        // out no larger than 65536, and an id of -1 must not wrap round to a huge unsigned one.
        for (const auto& [id, g] : font.glyphs) {
            EXPECT_LE(id, 0x10FFFFu);
            EXPECT_GE(g.width, 0);
            EXPECT_LE(g.width, 1 << 16);
            EXPECT_GE(g.xadvance, -(1 << 16));
        }
    }
    // Index 8 is the unterminated quote: the value ends with its line instead of swallowing the
    // next one. Adding a row above it means changing this index.
    EXPECT_EQ(eng::parseBMFont(cases[8].text).pages.at(0), "p.png");
}

TEST_F(Labels, PageImageIsFoundNextToTheFontAndNeverOutsideIt) {
    const support::TempDir scratch;
    const std::filesystem::path dir = scratch.path();
    std::filesystem::create_directories(dir / "sub");
    struct Case {
        const char* page;
        std::string expected;  // relative to dir; "" = no page image
    };
    // No image is ever written, so the answer comes from the page name alone. A plain relative
    // name keeps its subfolder; one that climbs out, is absolute or has a drive letter keeps only
    // its last part, and ".." leaves nothing.
    const Case cases[] = {
        {"atlas.png", "atlas.png"},
        {"sub/atlas.png", "sub/atlas.png"},
        {"../../etc/atlas.png", "atlas.png"},
        {"/etc/atlas.png", "atlas.png"},
        {"C:\\fonts\\atlas.png", "atlas.png"},
        {"..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string fnt = (dir / "font.fnt").string();
        // Overwrites the same font file for each row. The stream closes at the end of the
        // statement, so the text is complete before the configuration reads it.
        std::ofstream(fnt) << "common lineHeight=8\npage id=0 file=\"" << c.page << "\"\n";
        // Read afresh each time: the configuration cache is not involved.
        eng::RefPtr<eng::BMFontConfiguration> config(eng::BMFontConfiguration::create(fnt));
        // Holds for ".." too: a font without a usable page image still gives a configuration, with
        // an empty atlas path. Only an unreadable file gives null, as checked after the loop.
        ASSERT_NE(config, nullptr);
        const std::string want = c.expected.empty() ? "" : (dir.string() + "/" + c.expected);
        EXPECT_EQ(config->getAtlasPath(), want);
    }
    EXPECT_EQ(eng::BMFontConfiguration::create((dir / "missing.fnt").string()), nullptr);
}

TEST_F(Labels, LayoutGivesContentSizeLinesAndGlyphs) {
    struct Case {
        const char* text;
        int maxWidth;
        Size size;
        int lines;
        std::size_t glyphs;
    };
    // Width is the sum of advances and kerning, not the ink: "AB" is 12 + 10 - 2 = 20 and "A B A
    // B" on one line is 28 + 6 + 28 = 62. Height is 20 for each line. A maxWidth of 0 means no
    // wrapping. The accented row splits its literal because the following A would otherwise be
    // read as part of the hex escape.
    const Case cases[] = {
        {"", 0, {0, 0}, 0, 0},
        {"A", 0, {12, 20}, 1, 1},
        {"AB", 0, {20, 20}, 1, 2},   // kerned
        {"BA", 0, {22, 20}, 1, 2},   // not kerned that way round
        {"A B", 0, {28, 20}, 1, 2},  // the space advances, draws nothing
        {"A?B", 0, {20, 20}, 1, 2},  // a missing glyph is skipped
        {"A\nAB", 0, {20, 40}, 2, 3},
        {"A\n", 0, {12, 40}, 2, 1},  // a trailing newline starts an empty line
        {"A\r\nB", 0, {12, 40}, 2, 2},
        {"\xC3\xA9"
         "A",
         0,
         {24, 20},
         1,
         2},                       // UTF-8
        {"Z", 0, {11, 20}, 1, 0},  // page 1: advances, not drawn
        {"jA", 0, {17, 20}, 1, 2},
        {"A B A B", 30, {28, 40}, 2, 4},  // wraps at the space
        {"A B A B", 100, {62, 20}, 1, 4},
        {"AAAA B", 30, {48, 40}, 2, 5},  // a long word stays whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont(kFont, c.text, TextHAlignment::LEFT, c.maxWidth);
        EXPECT_EQ(label->getContentSize(), c.size);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_EQ(label->getGlyphCount(), c.glyphs);
    }
}

TEST_F(Labels, GlyphQuadsFollowAlignmentBaselinesAndTheSheet) {
    // Lines "AB" (20 wide) and "A" (12 wide); the label's corner at (100, 200).
    struct Case {
        TextHAlignment align;
        // The second line has 20 - 12 = 8 units to spare: none, half or all of it goes on the
        // left, plus the xoffset of 1, giving 1, 5 and 9.
        float secondLineA;  // left edge of the second line's 'A'
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, 1.f},
        {TextHAlignment::CENTER, 5.f},
        {TextHAlignment::RIGHT, 9.f},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont(kFont, "AB\nA", c.align);
        EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
        // With the corner as anchor, each vertex is the label's position plus its place in the
        // layout, with no half-size shift to account for.
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setPosition(100, 200);
        label->setColor(eng::Color3B(255, 0, 0));
        label->setOpacity(128);
        Renderer r;
        label->visit(r, eng::AffineTransform::IDENTITY, 128);
        // Both lines draw from the same page, so they share one command. Its 12 vertices are three
        // glyphs with four corners each.
        ASSERT_EQ(r.getCommands().size(), 1u);
        const eng::DrawCommand& cmd = r.getCommands()[0];
        ASSERT_NE(cmd.texture, nullptr);
        EXPECT_EQ(cmd.texture, label->getTexture());
        ASSERT_EQ(cmd.vertexCount, 12u);
        const eng::Vertex* v = r.vertexData(cmd);
        // Quad order: first line's A, B, then the second line's A; corners BL, BR, TL, TR.
        // First line's top at y = 40: 'A' spans 24..36, 'B' starts after A's kerned advance.
        EXPECT_EQ(v[0].position, Vec2(100 + 1, 200 + 24));
        // The first line's top is 40, less the yoffset of 4 gives 36, and less the height of 12
        // gives 24. The second line starts at 20, so its 'A' has its lower edge at 4.
        EXPECT_EQ(v[3].position, Vec2(100 + 11, 200 + 36));
        EXPECT_EQ(v[4].position.x, 100 + 10.f);
        EXPECT_EQ(v[8].position, Vec2(100 + c.secondLineA, 200 + 4));
        // 'A' samples (0,0)..(10,12) of the 64 x 64 page, v down.
        EXPECT_EQ(v[0].texCoord, Vec2(0.f, 12.f / 64.f));
        EXPECT_EQ(v[3].texCoord, Vec2(10.f / 64.f, 0.f));
        // The label's opacity is scaled by the one passed to visit: 128 * 128 / 255 is about 64.
        EXPECT_EQ(v[0].color, eng::Color4B(255, 0, 0, 64));
    }
}

TEST_F(Labels, ChangesRelayoutAtOnce) {
    Label* label = Label::createWithBMFont(kFont, "A", TextHAlignment::LEFT);
    label->setString("AB\nAB\nAB");
    EXPECT_EQ(label->getString(), "AB\nAB\nAB");
    EXPECT_EQ(label->getContentSize(), Size(20, 60));
    label->setLineHeight(10.f);
    EXPECT_EQ(label->getContentSize(), Size(20, 30));
    // Zero drops the override and returns to the font's own line height of 20.
    label->setLineHeight(0.f);
    EXPECT_EQ(label->getLineHeight(), 20.f);
    // Narrower than any single glyph's advance here, yet words stay whole, so "A B" breaks only at
    // its space and gives two lines.
    label->setMaxLineWidth(5.f);
    label->setString("A B");
    EXPECT_EQ(label->getStringNumLines(), 2);
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getTextAlignment(), TextHAlignment::RIGHT);
}

TEST_F(Labels, MetricsAreInPointsOfTheHighResolutionPage) {
    eng::TextureCache::getInstance().setContentScale(2.f);
    Label* label = Label::createWithBMFont(kData + "/label_font_hd.fnt", "AB\nA");
    // The cache is shared, so the scale is put back right after the label is made, before an
    // assertion could leave the test early. The label keeps the metrics it was created with.
    eng::TextureCache::getInstance().setContentScale(1.f);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(10, 20));
    EXPECT_EQ(label->getLineHeight(), 10.f);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Renderer r;
    label->visit(r, eng::AffineTransform::IDENTITY, 255);
    ASSERT_EQ(r.getCommands().size(), 1u);
    const eng::Vertex* v = r.vertexData(r.getCommands()[0]);
    // Half of what the plain font gives: (1 + 10) / 2 = 5.5 across and (40 - 4) / 2 = 18 up.
    // Texture coordinates are fractions of the page, so the scale leaves them alone.
    EXPECT_EQ(v[3].position, Vec2(5.5f, 18.f));
    EXPECT_EQ(v[3].texCoord, Vec2(10.f / 64.f, 0.f));
}

TEST_F(Labels, MissingFontGivesAnEmptyLabel) {
    // The second file exists but holds an image instead of font text, so an unparsable font must
    // behave like a missing one.
    for (const std::string& file : {std::string("no/such/font.fnt"), kData + "/label_font.png"}) {
        SCOPED_TRACE(file);
        Label* label = Label::createWithBMFont(file, "AB", TextHAlignment::CENTER, 100);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size::ZERO);
        EXPECT_EQ(label->getString(), "AB");
        label->setString("Hello\nthere");
        EXPECT_EQ(label->getContentSize(), Size::ZERO);
        Renderer r;
        label->visit(r, eng::AffineTransform::IDENTITY, 255);
        EXPECT_TRUE(r.getCommands().empty());
        // A usable font later brings it to life.
        label->setString("A B\nAB");
        // Lays out the text the label already holds, without another setString: the wider line "A
        // B" gives 28 and two lines give 40, and the limit of 100 causes no wrapping.
        EXPECT_TRUE(label->setBMFontFilePath(kFont));
        EXPECT_EQ(label->getContentSize(), Size(28, 40));
    }
}

}  // namespace
