#include "main/SettingsFile.h"

#include "REL/UniqueHandle.h"
#include "WindowsInclude.h"

namespace EVTSettings {

std::optional<std::string> ReadSettingsFile(std::wstring_view path) {
    const std::wstring name(path);
    const REL::detail::UniqueHandle file(CreateFileW(name.c_str(), GENERIC_READ,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }

    std::string bytes;
    char chunk[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), chunk, sizeof(chunk), &read, nullptr)) {
            return std::nullopt;
        }
        if (read == 0) {
            return bytes;
        }
        bytes.append(chunk, read);
    }
}

} // namespace EVTSettings
