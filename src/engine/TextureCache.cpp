/*
 * Loads pictures through a replaceable decoder and shares the resulting textures under their full
 * path. A name is resolved to its path first, then looked up, and only a miss reads and decodes
 * the file. The map's reference keeps a texture alive between uses, so memory is given back only
 * through the remove calls.
 */
#include "engine/TextureCache.h"

#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    // Never destroyed: textures may outlive static destruction order otherwise.
    static TextureCache* instance = new TextureCache();
    return *instance;
}

TextureCache::TextureCache() : decoder_(std::make_unique<PngImageDecoder>()) {}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    std::string key = keyFor(filename);
    // A cached texture comes back as it is, without a look at whether the file has changed since.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(key);
    if (bytes.empty()) {
        warn("missing picture: %s", filename.c_str());
        return nullptr;
    }
    Image image = decoder_->decode(bytes, key);
    if (image.empty()) {
        warn("unreadable picture: %s", key.c_str());
        return nullptr;
    }
    return addImage(std::move(image), key);
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    if (image.empty()) return nullptr;
    Texture2D* tex = Texture2D::createWithImage(std::move(image), contentScale_, key);
    // createWithImage answers a short buffer with a 0 x 0 texture, which must not be cached as a
    // good one.
    if (tex->getPixelsWide() == 0) return nullptr;  // short pixel buffer
    textures_[key] = RefPtr<Texture2D>(tex);
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    // The second try resolves the key as addImage does; the first finds images cached under a
    // made-up key.
    if (auto it = textures_.find(keyFor(key)); it != textures_.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    removeTexture(getTextureForKey(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // One reference means the map's own, so erasing the entry destroys the texture.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Emptied before the textures go: a texture's destroy hook may look at the cache.
    auto textures = std::move(textures_);
    // A moved-from map has unspecified contents, so it is cleared explicitly; the textures are
    // released when the local map goes.
    textures_.clear();
}

void TextureCache::setContentScale(float scale) {
    contentScale_ = scale > 0.f ? scale : 1.f;
}

void TextureCache::setImageDecoder(std::unique_ptr<ImageDecoder> decoder) {
    decoder_ = decoder ? std::move(decoder) : std::make_unique<PngImageDecoder>();
}

}  // namespace eng
