#pragma once
// A decoded image kept as straight-alpha RGBA8, top row first. Its size in points is its
// size in pixels divided by the content scale factor it was loaded under. Backends keep
// their own copy (an SDL texture) keyed by uid and drop it when told the texture is gone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, straight alpha
    bool empty() const { return width <= 0 || height <= 0; }
};

class Texture2D : public Ref {
  public:
    // Never null; an empty image gives a 0 x 0 texture.
    static Texture2D* createWithImage(Image image, float contentScale = 1.f, std::string path = {});
    ~Texture2D() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    const Image& getImage() const { return image_; }
    const std::string& getPath() const { return path_; }
    std::uint64_t getUid() const { return uid_; }

    // Nearest-neighbour sampling (pixel art, tile sheets) instead of linear.
    void setAliasTexParameters() { aliased_ = true; }
    void setAntiAliasTexParameters() { aliased_ = false; }
    bool isAliased() const { return aliased_; }

    // Called with the uid of every texture as it is destroyed.
    static void setDestroyHook(std::function<void(std::uint64_t)> hook);

  private:
    Texture2D() = default;
    friend struct Creation;
    Image image_;
    float contentScale_ = 1.f;
    std::string path_;
    std::uint64_t uid_ = 0;
    bool aliased_ = false;
};

}  // namespace eng
