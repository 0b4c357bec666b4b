#include "main/Settings.h"
#include "main/SettingsFile.h"
#include "main/SettingsWatcher.h"

#include "WindowsInclude.h"

namespace EVTSettings {
namespace {

class FileOnDisk final : public SettingsSource {
public:
    std::optional<SettingsFileStamp> stamp() override {
        // A copy on the stack for its terminating NUL: the look once a second allocates nothing.
        wchar_t name[MAX_PATH] = {};
        if (kSettingsFile.size() >= MAX_PATH) {
            return std::nullopt;
        }
        kSettingsFile.copy(name, kSettingsFile.size());
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        if (!GetFileAttributesExW(name, GetFileExInfoStandard, &attributes) ||
            (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return std::nullopt;
        }
        const auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
        return SettingsFileStamp{
            wide(attributes.ftLastWriteTime.dwHighDateTime, attributes.ftLastWriteTime.dwLowDateTime),
            wide(attributes.nFileSizeHigh, attributes.nFileSizeLow)};
    }

    std::optional<std::string> read() override { return ReadSettingsFile(kSettingsFile); }
};

} // namespace

SettingsSource& SettingsFileOnDisk() {
    static FileOnDisk file;
    return file;
}

} // namespace EVTSettings
