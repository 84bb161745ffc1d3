#pragma once
// Writing files under the output root; every writer reports what failed and carries on, and
// main() turns any failure into a non-zero exit.

#include <string>
#include <string_view>

#include "Raster.h"

namespace assetgen {

class Output {
  public:
    explicit Output(std::string root);
    // Paths are relative to the root; folders are created as needed.
    bool text(const std::string& rel, std::string_view content);
    bool png(const std::string& rel, const Rgba& image);
    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const;
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

  private:
    std::string root_;
    bool ok_ = true;
};

}  // namespace assetgen
