#pragma once
// Bitmap fonts in the BMFont text format (.fnt): lines of a tag followed by key=value pairs
// (values may be quoted). The tags read are
//   info    face size
//   common  lineHeight base scaleW scaleH pages
//   page    id file
//   char    id x y width height xoffset yoffset xadvance page
//   kerning first second amount
// and the rest are ignored. All metrics are in the page image's pixels. Parsing never
// fails loudly: unknown keys are skipped, bad numbers read as 0, absurd values are clamped.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Ref.h"

namespace eng {

struct BMFontGlyph {
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::map<int, std::string> pages;  // page id -> image file as written in the .fnt
    std::unordered_map<std::uint32_t, BMFontGlyph> glyphs;
    std::unordered_map<std::uint64_t, int> kernings;  // (first << 32 | second) -> amount

    // Usable: a positive line height and a page 0.
    bool isValid() const { return lineHeight > 0 && pages.count(0) != 0; }
    const BMFontGlyph* findGlyph(std::uint32_t id) const;
    int kerningAmount(std::uint32_t first, std::uint32_t second) const;
};

BMFontData parseBMFont(std::string_view text);

// A parsed font file together with where its page 0 image lives.
class BMFontConfiguration : public Ref {
  public:
    // Reads and parses the file; nullptr when it is missing or not a usable font. (Labels
    // read fonts through BMFontCache, which keeps only the usable ones.)
    static BMFontConfiguration* create(const std::string& fntFile);

    const BMFontData& getData() const { return data_; }
    // Full path of the page 0 image, resolved against the .fnt's folder. A page name that
    // is absolute or climbs out with ".." is reduced to its file name.
    const std::string& getAtlasPath() const { return atlasPath_; }

  private:
    BMFontConfiguration() = default;
    friend struct Creation;
    BMFontData data_;
    std::string atlasPath_;
};

// Parsed fonts by file name, so each .fnt is read once. Failures are not remembered.
class BMFontCache {
  public:
    static BMFontCache& getInstance();
    // nullptr when the font is missing or unusable.
    BMFontConfiguration* getConfiguration(const std::string& fntFile);
    void removeConfiguration(const std::string& fntFile);
    void clear();

  private:
    BMFontCache() = default;
    std::unordered_map<std::string, RefPtr<BMFontConfiguration>> fonts_;
};

}  // namespace eng
