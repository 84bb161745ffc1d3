#pragma once
// Every texture loaded from a file, kept by its full path so a file is decoded once. A
// texture is created under the content scale in force when it is first loaded (1 for SD
// assets, 2 for HD; the director sets it) and reports its size in points accordingly;
// changing the scale later does not touch textures already cached.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ImageCodec.h"
#include "engine/Texture2D.h"

namespace eng {

class TextureCache {
  public:
    static TextureCache& getInstance();

    // The file is found through FileUtils' search paths. nullptr when it is missing or does
    // not decode. The cache keeps one reference; the result is not autoreleased again.
    Texture2D* addImage(const std::string& filename);
    // Caches an image made in memory under key (replacing a texture cached under it).
    // nullptr for an empty image.
    Texture2D* addImage(Image image, const std::string& key);
    // By the name given to addImage (resolved the same way) or by full path; nullptr if
    // not cached.
    Texture2D* getTextureForKey(const std::string& key) const;

    // Drop the cache's reference; the texture lives on while others hold it.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache holds (reference count 1). A texture created
    // this frame is still held by the autorelease pool and survives until the next call.
    void removeUnusedTextures();
    void removeAllTextures();

    void setContentScale(float scale);  // values <= 0 are taken as 1
    float getContentScale() const { return contentScale_; }

    // nullptr restores the PNG decoder.
    void setImageDecoder(std::unique_ptr<ImageDecoder> decoder);

  private:
    TextureCache();
    std::string keyFor(const std::string& name) const;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    float contentScale_ = 1.f;
    std::unique_ptr<ImageDecoder> decoder_;
};

}  // namespace eng
