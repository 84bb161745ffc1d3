#pragma once
// Named sprite frames read from sprite-sheet property lists (formats 0 to 3 as sheet
// packers write them). Rectangles, offsets and sizes in the file are in pixels of the sheet
// image; frames hold points, i.e. pixels divided by the sheet texture's content scale.
//
// What a frame holds (see SpriteFrame):
//  - getRect().origin: top-left corner of the frame's pixels in the sheet, measured from the
//    sheet's top-left corner, x right, y down.
//  - getRect().size: the frame's trimmed size AS DISPLAYED (unrotated). For a rotated frame
//    the pixels were turned 90 degrees clockwise to store them, so in the sheet they cover
//    size.height across and size.width down from the origin; the displayed top-left corner
//    is the stored region's top-right corner.
//  - getOffset(): centre of the trimmed rectangle minus centre of the untrimmed one, x
//    right, y UP (the packers' convention).
//  - getOriginalSize(): the untrimmed size.
//
// A frame name loaded again from another sheet replaces the older frame; removing a sheet
// removes only the frames that still come from it.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"

namespace eng {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // The sheet's texture is the metadata's "textureFileName", else "realTextureFileName",
    // else the plist's own name with ".png"; each is looked for next to the plist first,
    // then through the search paths. Nothing is added when no texture loads or the file is
    // missing or malformed. Loading a sheet that is already fully loaded does nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // A sheet already parsed (the root dictionary of its plist), recorded under sheetName
    // as if it had been read from that file. Reloads even when the sheet is loaded.
    void addSpriteFramesWithDictionary(const Value& root, Texture2D* texture,
                                       const std::string& sheetName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    // Drops every frame that only the cache holds (reference count 1).
    void removeUnusedSpriteFrames();

  private:
    SpriteFrameCache() = default;
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // full path of the plist it came from; "" when added by hand
    };
    struct Sheet {
        std::vector<std::string> names;
        bool intact = true;  // false once one of its frames was replaced or removed
    };
    void dropName(const std::string& name);

    std::unordered_map<std::string, Entry> frames_;
    std::unordered_map<std::string, Sheet> sheets_;
};

}  // namespace eng
