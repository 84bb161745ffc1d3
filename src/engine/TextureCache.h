#pragma once
// Every texture loaded from a file, kept by its full path so a file is decoded once. A
// texture is created under the content scale in force when it is first loaded (1 for SD
// assets, 2 for HD; the director sets it) and reports its size in points accordingly;
// changing the scale later does not touch textures already cached.
//
// Pictures a coming scene will load can be decoded ahead on a worker thread
// (preloadImages), while the current scene still runs: addImage then only makes the texture
// from the decoded image, waiting for its decode if it is still under way. The worker reads
// files and decodes, nothing else; every texture is still made on the calling thread, in
// the order addImage is called, so a run is the same whether a decode came early or not.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Every texture cached now. A caller that keeps these references keeps the pictures
    // through removeUnusedTextures (a tool playing many levels in one process, so that each
    // picture is decoded once).
    std::vector<RefPtr<Texture2D>> getCachedTextures() const;

    void setContentScale(float scale);  // values <= 0 are taken as 1
    float getContentScale() const { return contentScale_; }

    // nullptr restores the PNG decoder. Waits for the preloads under way and drops them.
    void setImageDecoder(std::unique_ptr<ImageDecoder> decoder);

    // Starts decoding these pictures (names as for addImage, resolved now) on a worker
    // thread, in order; a name already preloading is passed over, and a name already cached
    // is not decoded but its texture is held, so that addImage gives that very texture even
    // after removeAllTextures. Earlier preloads no addImage took are dropped (one under way
    // finishes first).
    void preloadImages(const std::vector<std::string>& filenames);
    // Makes the textures of up to `limit` preloaded pictures whose decode has finished and
    // hands each to `made` (a backend uploads it there, ahead of its first draw); addImage
    // then takes that very texture. For a host between frames; returns how many it made.
    int makePreloadedTextures(int limit, const std::function<void(Texture2D*)>& made);
    // Waits for the worker and drops every preloaded picture no addImage took.
    void dropPreloads();
    // Pictures preloaded (decoded or still decoding) and not yet taken by addImage; the
    // cached textures held are not counted.
    std::size_t getPreloadCount() const;

  private:
    TextureCache();
    ~TextureCache();
    std::string keyFor(const std::string& name) const;
    Image decodeFile(const std::string& key, bool& missing);
    struct Preloads;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    float contentScale_ = 1.f;
    std::unique_ptr<ImageDecoder> decoder_;
    // Held around every decode: the worker and the calling thread share the decoder.
    std::mutex decodeMutex_;
    std::unique_ptr<Preloads> preloads_;
};

}  // namespace eng
