/*
 * Maps names to sprite frames, loaded from plist sheets or added singly. Loading resolves the
 * path, stops if that sheet is still complete, finds a texture, reads the descriptions into pixels
 * and stores them as frames in points. An entry in frames_ remembers the sheet it came from, and
 * sheets_ lists the names a sheet supplied plus an intact flag. Losing a name through dropName
 * clears that flag, so the next request for the sheet loads it again instead of being skipped.
 */
#include "engine/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

// Reads up to n numbers from text such as "{{2,3},{40,50}}" in the order they appear,
// ignoring braces, commas and spaces; missing or unreadable ones stay 0.
void readNumbers(const std::string& text, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = 0.f;
    const char* p = text.data();
    const char* end = p + text.size();
    int found = 0;
    while (p < end && found < n) {
        char c = *p;
        bool startsNumber = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // from_chars accepts a leading minus but not a plus, so the plus is stepped over and "+5"
        // still reads as 5.
        if (c == '+' && p + 1 < end) {
            ++p;
            continue;
        }
        if (!startsNumber) {
            ++p;
            continue;
        }
        float v = 0.f;
        auto [next, ec] = std::from_chars(p, end, v);
        if (next == p) {  // a lone '-' or '.'
            ++p;
            continue;
        }
        // A number that is out of range or infinite still uses up its slot, so later ones keep
        // their places: "{1e99,7}" gives 0 and 7.
        out[found++] = (ec == std::errc() && std::isfinite(v)) ? v : 0.f;
        p = next;
    }
}

Rect rectFrom(const Value& v) {
    float n[4];
    readNumbers(v.asString(), n, 4);
    return {n[0], n[1], n[2], n[3]};
}

Vec2 pointFrom(const Value& v) {
    float n[2];
    readNumbers(v.asString(), n, 2);
    return {n[0], n[1]};
}

Size sizeFrom(const Value& v) {
    float n[2];
    readNumbers(v.asString(), n, 2);
    return {n[0], n[1]};
}

float finite(float f) {
    return std::isfinite(f) ? f : 0.f;
}

// One frame's description in sheet pixels, whichever format the sheet uses.
struct PixelFrame {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// The keys present decide the format. All three branches fill the same fields, so the clean-up
// after them serves every format.
PixelFrame readFrame(const ValueMap& d) {
    PixelFrame f;
    if (d.contains("textureRect")) {  // format 3
        f.rect = rectFrom(d.at("textureRect"));
        f.rotated = d.at("textureRotated").asBool();
        f.offset = pointFrom(d.at("spriteOffset"));
        f.original = sizeFrom(d.at("spriteSourceSize"));
    } else if (d.contains("frame")) {  // formats 1 and 2
        f.rect = rectFrom(d.at("frame"));
        f.rotated = d.at("rotated").asBool();
        f.offset = pointFrom(d.at("offset"));
        f.original = sizeFrom(d.at("sourceSize"));
    } else {  // format 0
        f.rect = {d.at("x").asFloat(), d.at("y").asFloat(), d.at("width").asFloat(),
                  d.at("height").asFloat()};
        f.offset = {d.at("offsetX").asFloat(), d.at("offsetY").asFloat()};
        // Negative original sizes are read by magnitude here, so -64 becomes 64.
        f.original = {std::fabs(d.at("originalWidth").asFloat()),
                      std::fabs(d.at("originalHeight").asFloat())};
    }
    // Non-finite values become 0 and negative sizes are raised to 0, while origins and offsets may
    // stay negative.
    f.rect = {finite(f.rect.origin.x), finite(f.rect.origin.y),
              std::fmax(0.f, finite(f.rect.size.width)),
              std::fmax(0.f, finite(f.rect.size.height))};
    f.offset = {finite(f.offset.x), finite(f.offset.y)};
    f.original = {std::fmax(0.f, finite(f.original.width)),
                  std::fmax(0.f, finite(f.original.height))};
    // Without an original size the frame counts as untrimmed: a 40 x 50 rectangle gets 40 x 50. If
    // just one dimension is 0, the size is left as it is.
    if (f.original.width == 0.f && f.original.height == 0.f) f.original = f.rect.size;
    return f;
}

std::string fullPath(const std::string& name) {
    return FileUtils::getInstance().fullPathForFilename(name);
}

// Next to the plist first, then through the search paths.
Texture2D* loadTextureNear(const std::string& plistFull, const std::string& name) {
    // Returning null for an empty name lets the caller move on to its next candidate.
    if (name.empty()) return nullptr;
    auto& files = FileUtils::getInstance();
    if (name.front() != '/') {
        std::string nearby = FileUtils::directoryOf(plistFull) + name;
        if (files.isFileExist(nearby)) {
            // If the nearby file exists but gives no texture, the search-path lookup below still
            // gets its turn.
            if (Texture2D* t = TextureCache::getInstance().addImage(nearby)) return t;
        }
    }
    return TextureCache::getInstance().addImage(name);
}

std::string pngNameFor(const std::string& plistFull) {
    // The directory is cut off first so that a dot in a folder name is not taken for the
    // extension. Only the last dot counts: "ui.v2.plist" becomes "ui.v2.png".
    std::string base = plistFull.substr(FileUtils::directoryOf(plistFull).size());
    if (auto dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
    return base + ".png";
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    // Built on the first call and never deleted, so the cached frames are not released while other
    // static objects are being destroyed.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return *instance;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Sheets are stored under full paths, and callers here also pass paths already resolved, so
    // resolving a full path must give it back unchanged.
    auto it = sheets_.find(fullPath(plist));
    return it != sheets_.end() && it->second.intact;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string full = fullPath(plist);
    if (isSpriteFramesWithFileLoaded(full)) return;
    Value root = parsePlistFile(full);
    const ValueMap& meta = root.asDict().at("metadata").asDict();
    Texture2D* texture = nullptr;
    // The names in the metadata are tried in this order, and the first that yields a texture wins.
    // A PNG named after the plist is the last resort.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        texture = loadTextureNear(full, meta.at(key).asString());
        if (texture) break;
    }
    if (!texture) texture = loadTextureNear(full, pngNameFor(full));
    addSpriteFramesWithDictionary(root, texture, full);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    std::string full = fullPath(plist);
    if (isSpriteFramesWithFileLoaded(full)) return;
    Value root = parsePlistFile(full);
    addSpriteFramesWithDictionary(root, loadTextureNear(full, textureFile), full);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string full = fullPath(plist);
    if (isSpriteFramesWithFileLoaded(full)) return;
    addSpriteFramesWithDictionary(parsePlistFile(full), texture, full);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const Value& root, Texture2D* texture,
                                                     const std::string& sheetKey) {
    // This check and the one for empty frames come before the removal, so a failed reload keeps
    // the frames already cached and records no new sheet.
    if (!texture) return;
    const ValueMap& frames = root.asDict().at("frames").asDict();
    if (frames.empty()) return;
    removeSpriteFramesFromFile(sheetKey);  // a reload replaces what the sheet gave before

    // Descriptions are in pixels and frames in points: at scale 2 an 80 x 100 rectangle becomes 40
    // x 50.
    const float scale = texture->getContentScale();
    // Taken after the removal, which erases this entry. The reference stays valid while names are
    // added, because dropName looks sheets up without inserting or erasing any.
    Sheet& sheet = sheets_[sheetKey];
    sheet.intact = true;
    auto put = [&](const std::string& name, SpriteFrame* frame) {
        // Taking a name from another owner goes through dropName, so a sheet that loses it is
        // marked incomplete. A name this sheet already supplied is simply overwritten.
        if (auto it = frames_.find(name); it != frames_.end() && it->second.sheet != sheetKey) {
            dropName(name);
        }
        frames_[name] = Entry{RefPtr<SpriteFrame>(frame), sheetKey};
        sheet.names.push_back(name);
    };
    for (const auto& [name, desc] : frames) {
        const ValueMap& d = desc.asDict();
        if (d.empty()) continue;
        PixelFrame f = readFrame(d);
        SpriteFrame* frame =
            SpriteFrame::create(texture, {f.rect.origin / scale, f.rect.size / scale}, f.rotated,
                                f.offset / scale, f.original / scale);
        put(name, frame);
        // Aliases share the one frame object, and each alias adds a further entry with its own
        // reference. removeUnusedSpriteFrames counts on this.
        for (const Value& alias : d.at("aliases").asArray()) {
            std::string a = alias.asString();
            if (!a.empty() && a != name) put(a, frame);
        }
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Drops the old entry first so that the sheet which supplied the name loses its intact flag.
    dropName(name);
    frames_[name] = Entry{RefPtr<SpriteFrame>(frame), std::string()};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the cache, so a caller that keeps it past a removal needs its
    // own reference.
    if (it != frames_.end()) return it->second.frame.get();
    // A misspelt frame name draws nothing; this says why.
    if (!name.empty()) warn("missing sprite frame: %s", name.c_str());
    return nullptr;
}

void SpriteFrameCache::dropName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    // Done before the erase, as it reads the entry's sheet. If one of ten names goes, the sheet no
    // longer counts as loaded, and adding it again restores all ten.
    if (auto s = sheets_.find(it->second.sheet); s != sheets_.end()) s->second.intact = false;
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    dropName(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto s = sheets_.find(fullPath(plist));
    if (s == sheets_.end()) return;
    for (const std::string& name : s->second.names) {
        auto it = frames_.find(name);
        // A name since taken over by another sheet or by addSpriteFrame has a different owner and
        // is kept.
        if (it != frames_.end() && it->second.sheet == s->first) frames_.erase(it);
    }
    // Erased last, because the loop reads both the name list and the key from this entry.
    sheets_.erase(s);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame listed under several names (aliases) holds one cache reference per name.
    std::unordered_map<SpriteFrame*, unsigned> cacheRefs;
    // Example: a frame under three names has three cache references. A total count of 3 means
    // nobody else holds it, while 4 means it is in use.
    for (const auto& [name, e] : frames_) ++cacheRefs[e.frame.get()];
    // Names are copied out first, since dropName erases from the map being walked. It also keeps
    // the counts steady until all the comparisons are done.
    std::vector<std::string> unused;
    for (const auto& [name, e] : frames_) {
        if (e.frame->getReferenceCount() <= cacheRefs[e.frame.get()]) unused.push_back(name);
    }
    for (const std::string& name : unused) dropName(name);
}

}  // namespace eng
