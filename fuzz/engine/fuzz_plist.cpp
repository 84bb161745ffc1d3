// Property-list text in, a value tree out, and that tree read as a sprite sheet. Nothing
// may crash, hang or leak, whatever the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace {

// Reads every value the way callers do, so every conversion runs.
std::size_t touch(const eng::Value& v, int depth) {
    std::size_t n = v.asString().size() + static_cast<std::size_t>(v.asBool());
    n += static_cast<std::size_t>(v.asInt64() & 1) + static_cast<std::size_t>(v.asDouble() > 0);
    n += v.asData().size();
    if (depth > 200) return n;
    for (const eng::Value& item : v.asArray()) n += touch(item, depth + 1);
    for (const auto& [key, item] : v.asDict()) n += key.size() + touch(item, depth + 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Value root = eng::parsePlist(text);
    volatile std::size_t sink = touch(root, 0);
    (void)sink;
    eng::Value copy = root;
    if (!(copy == root)) __builtin_trap();

    static const eng::RefPtr<eng::Texture2D> sheet = [] {
        eng::Image img;
        img.width = img.height = 4;
        img.rgba.assign(64, 255);
        return eng::RefPtr<eng::Texture2D>(eng::Texture2D::createWithImage(img, 2.f, "fuzz.png"));
    }();
    auto& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithDictionary(root, sheet, "fuzz.plist");
    frames.removeUnusedSpriteFrames();
    frames.removeSpriteFrames();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
