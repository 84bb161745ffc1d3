#pragma once
// The faces of each theme (free fonts from Debian packages) and the bitmap fonts rasterised
// from them: BMFont text format (.fnt) with one page image.

#include <string>
#include <vector>

#include "Output.h"
#include "Theme.h"

typedef struct FT_FaceRec_* FT_Face;

namespace assetgen {

struct FaceSpec {
    const char* file;         // installed font file
    const char* family;       // as shown in the credits
    const char* debPackage;   // the Debian package that ships it
    const char* licenseFile;  // its copyright file, shipped beside the fonts
};

const FaceSpec& faceFor(Theme theme);
// Opens the theme's face; nullptr (and a message) when the font is missing.
FT_Face openFace(Theme theme);

// The code points every font carries (printable ASCII and Latin-1), and those it carries
// when the face has them (more Latin letters, typographic punctuation).
std::vector<unsigned> requiredCodepoints();
std::vector<unsigned> optionalCodepoints();

// Writes <Theme>GameFont.fnt/.png and <Theme>MenuFont.fnt/.png into Graphics/SD and
// Graphics/HD, and the face's licence into Graphics/FontLicenses.
void writeFonts(Output& out, Theme theme);

}  // namespace assetgen
