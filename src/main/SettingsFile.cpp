#include "SettingsFile.h"

#include "SFSE/Windows/Files.h"

namespace EVTSettings {

std::optional<std::string> ReadSettingsFile(std::wstring_view path) {
    const SFSE::windows::UniqueHandle file =
        SFSE::windows::open_for_reading(std::wstring(path), SFSE::windows::FileSharing::read_write);
    if (!file) {
        return std::nullopt;
    }

    std::string bytes;
    char chunk[4096];
    for (;;) {
        const auto read = SFSE::windows::read_some(file, chunk, sizeof(chunk));
        if (!read) {
            return std::nullopt;
        }
        if (*read == 0) {
            return bytes;
        }
        bytes.append(chunk, *read);
    }
}

} // namespace EVTSettings
