#pragma once
// A fresh folder under the system's temporary folder for the running test, removed with
// everything in it when the object goes. Its name carries the test's name, so a folder left
// by a crashed run shows where it came from. Also the whole-file reads and writes that tests
// set up and check files with.

#include <cstdint>
#include <string>
#include <vector>

namespace support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing '/'.
    const std::string& path() const { return path_; }
    // A path inside the folder; nothing is created.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file (and the folders on its way) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

  private:
    std::string path_;
};

// The whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file's content.
void writeFile(const std::string& path, const std::string& bytes);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace support
