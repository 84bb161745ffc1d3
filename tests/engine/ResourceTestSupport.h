#pragma once
// Shared by the resource tests: small images and the test data folder; temporary folders
// and files come from support/TempDir.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Texture2D.h"
#include "support/TempDir.h"

namespace rtest {

inline void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Every pixel different, so a mix-up of rows, columns or channels shows.
inline eng::Image patternImage(int w, int h) {
    eng::Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.rgba.push_back(static_cast<std::uint8_t>(x * 7));
            img.rgba.push_back(static_cast<std::uint8_t>(y * 11));
            img.rgba.push_back(static_cast<std::uint8_t>(x + y));
            img.rgba.push_back(static_cast<std::uint8_t>(255 - x * 3 - y));
        }
    }
    return img;
}

inline std::string dataFile(const std::string& name) {
    return std::string(ROLLVEX_TEST_DATA) + "/" + name;
}

}  // namespace rtest
