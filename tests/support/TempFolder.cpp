/*
 * Makes folders under the system's temporary folder, fills them with files and clears them away
 * again. Both the named constructor and the destructor go through RemoveEverything, which reports
 * no errors, so leftovers that cannot be deleted do not stop a test. Failing to write a file does
 * throw, since a test would otherwise run on wrong data.
 */
#include "TempFolder.h"

#include "WindowsInclude.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>

namespace EVTTest {

namespace {

void RemoveEverything(const std::filesystem::path& folder) {
    std::error_code ignored;
    // For a folder that does not exist the iterator starts at its end, so a first use of a name
    // passes straight through.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

TempFolder::TempFolder() {
    static std::atomic<unsigned> counter{0};
    // The process id separates programs running at once, the tick count a later process with the
    // same id, and the counter folders made within one tick.
    const auto name = fmt::format("everthrust-{}-{}-{}", GetCurrentProcessId(), GetTickCount64(), counter++);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

TempFolder::TempFolder(std::wstring_view name) : path_(std::filesystem::temp_directory_path() / name) {
    RemoveEverything(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    RemoveEverything(path_);
}

std::filesystem::path TempFolder::write(const std::filesystem::path& relative, std::string_view bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file;
}

std::filesystem::path TempFolder::write(const std::filesystem::path& relative,
                                        const std::vector<std::uint8_t>& bytes) const {
    return write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace EVTTest
