#pragma once
// Shared by the resource tests: scratch folders and small images.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

namespace rtest {

// A fresh folder for the running test, removed again when the object goes.
class ScratchDir {
  public:
    ScratchDir() {
        static int made = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("rv_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                 std::to_string(::getpid()) + "_" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string path() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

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
