/*
 * Makes a uniquely named folder per object with mkdtemp, writes test files into it and deletes the
 * whole tree in the destructor. Both write overloads end in writeFile, which reports no failure,
 * so a failed write shows up at the earliest when a test reads the file back.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string name = "rv";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    // Parameterised tests carry '/' in their names; left in, it would name a parent folder that
    // mkdtemp does not create.
    for (char& c : name)
        if (c == '/') c = '_';
    std::string pattern = (fs::temp_directory_path() / (name + "_XXXXXX")).string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    EXPECT_FALSE(path_.empty()) << "no temporary folder could be made from " << pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // path_ is empty when mkdtemp failed. The error_code overload reports file errors in ec
    // instead of throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    std::error_code ec;
    fs::create_directories(fs::path(full).parent_path(), ec);
    writeFile(full, bytes);
    return full;
}

std::string TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    return write(name, std::string(bytes.begin(), bytes.end()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;  // read by the buffer, not a character at a time
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace support
