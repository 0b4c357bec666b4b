#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace EVTTest {

// A folder under the system's temporary folder, removed with everything in it when destroyed, read-only files
// too (they would survive a plain removal and turn up in the next run).
class TempFolder {
public:
    // A fresh folder of a name no other gets.
    TempFolder();
    // The folder of this name, emptied when made: a process that makes it again (a death test's child) finds
    // the same path, so messages that show a path can be compared whole.
    explicit TempFolder(std::wstring_view name);
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }

    // Writes a file below the folder, creating the folders on its way.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;
    std::filesystem::path write(const std::filesystem::path& relative,
                                const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace EVTTest
