/*
 * Joins relative names to the root, creates missing folders and writes text or PNG bytes there; a
 * failed write clears the shared ok_ flag.
 */
#include "Output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

Output::Output(std::string root) : root_(std::move(root)) {
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

std::string Output::path(const std::string& rel) const {
    const std::string full = root_ + rel;
    std::error_code ec;
    // The error code is dropped because a folder that could not be made shows up as a failed open.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    return full;
}

bool Output::text(const std::string& rel, std::string_view content) {
    const std::string full = path(rel);
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f.write(content.data(), std::streamsize(content.size()));
    // Closing flushes the buffer, so late write errors also reach the test below.
    f.close();
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", full.c_str());
        ok_ = false;
        return false;
    }
    return true;
}

bool Output::png(const std::string& rel, const Rgba& image) {
    if (!writePng(path(rel), image)) {
        ok_ = false;
        return false;
    }
    return true;
}

}  // namespace assetgen
