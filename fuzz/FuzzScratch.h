#pragma once
// A private scratch folder for fuzz targets that must go through real files (the readers
// under test take a path). On /dev/shm when there is one, so syncs cost nothing; removed
// when the process ends normally.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::string& scratchFolder() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        fs::path d = base / ("rv_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(d, ec);
        static const std::string removeAtExit = d.string();
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(removeAtExit, e);
        });
        return d.string() + "/";
    }();
    return dir;
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Removes everything in the scratch folder, so each input starts from nothing.
inline void clearScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

}  // namespace fuzz
