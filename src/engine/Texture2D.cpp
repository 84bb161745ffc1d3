/*
 * Wraps decoded images as textures, numbers them from one atomic counter, and passes that uid to a
 * single shared hook when a texture is destroyed.
 */
#include "engine/Texture2D.h"

#include <atomic>

namespace eng {

namespace {
std::function<void(std::uint64_t)>& destroyHook() {
    static std::function<void(std::uint64_t)> hook;
    return hook;
}
std::atomic<std::uint64_t> nextUid{1};
}  // namespace

Texture2D* Texture2D::createWithImage(Image image, float contentScale, std::string path) {
    // A buffer shorter than width * height * 4 bytes is treated as empty: 2 x 2 pixels need 16.
    if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) *
                                                 static_cast<std::size_t>(image.height) * 4) {
        image = Image{};
    }
    return createAutoreleased<Texture2D>(initBy, [&](Texture2D& tex) {
        tex.image_ = std::move(image);
        // Zero, negative or NaN becomes 1, keeping getContentSize() from dividing by zero.
        tex.contentScale_ = contentScale > 0.f ? contentScale : 1.f;
        tex.path_ = std::move(path);
        tex.uid_ = nextUid++;
        return true;
    });
}

Texture2D::~Texture2D() {
    if (destroyHook()) destroyHook()(uid_);
}

Size Texture2D::getContentSize() const {
    return {static_cast<float>(image_.width) / contentScale_,
            static_cast<float>(image_.height) / contentScale_};
}

void Texture2D::releasePixels() const {
    // Swapping with an empty temporary frees the storage; clear() would keep the capacity.
    if (!keepPixels_) std::vector<std::uint8_t>().swap(image_.rgba);
}

void Texture2D::setDestroyHook(std::function<void(std::uint64_t)> hook) {
    destroyHook() = std::move(hook);
}

}  // namespace eng
