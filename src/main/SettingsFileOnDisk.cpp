#include "SettingsFileOnDisk.h"

#include "SFSE/Windows/Files.h"
#include "Settings.h"
#include "SettingsFile.h"

#include <array>

namespace EVTSettings {
namespace {

class FileOnDisk final : public SettingsSource {
public:
    std::optional<SettingsFileStamp> stamp() override {
        // A copy on the stack for its terminating NUL: a look, made twice a second, allocates nothing.
        std::array<wchar_t, kSettingsFile.size() + 1> name{};
        kSettingsFile.copy(name.data(), kSettingsFile.size());
        const auto stamp = SFSE::windows::file_stamp(name.data());
        if (!stamp) {
            return std::nullopt;
        }
        return SettingsFileStamp{stamp->last_write, stamp->size};
    }

    SettingsFileRead read() override {
        return ReadSettingsFile(kSettingsFile, SettingsFileOpening::denying_writers);
    }
};

} // namespace

SettingsSource& SettingsFileOnDisk() {
    static FileOnDisk file;
    return file;
}

} // namespace EVTSettings
