#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace EVTTest {

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }

    // Writes a file below the folder, creating the folders on its way.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace EVTTest
