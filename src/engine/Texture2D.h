#pragma once
// A decoded image kept as straight-alpha RGBA8, top row first. Its size in points is its
// size in pixels divided by the content scale factor it was loaded under. Backends keep
// their own copy (an SDL texture) keyed by uid and drop it when told the texture is gone.
//
// The RGBA pixels stay for the texture's life unless a backend that holds its own copy
// releases them after uploading (SdlRenderBackend::setReleasesUploadedPixels, which the
// desktop host turns on); the size stays either way. Readers of the pixels after upload:
// the software renderer's scaled parts and quarter-turned copies (made on first use; that
// backend reads its own copy back instead when these are gone), the map renderer tool and
// tests (which release nothing). A reader that needs them later asks keepPixels() first.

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
    // Width and height stay as they were when the pixels are released; rgba is then empty.
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    const Image& getImage() const { return image_; }
    bool hasPixels() const { return !image_.rgba.empty(); }
    // Frees the RGBA pixels, unless keepPixels() was called. For a backend that has uploaded
    // them into its own copy; const because nothing else the texture tells changes.
    void releasePixels() const;
    void keepPixels() { keepPixels_ = true; }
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
    mutable Image image_;  // releasePixels() empties rgba alone
    bool keepPixels_ = false;
    float contentScale_ = 1.f;
    std::string path_;
    std::uint64_t uid_ = 0;
    bool aliased_ = false;
};

}  // namespace eng
