#include "AddressLibraryNames.h"

#include "REL/AddressLibraryFormat.h"
#include "WindowsInclude.h"

#include <system_error>

#include <fmt/format.h>

namespace REL::detail {

namespace {

// The relative part is narrow text; file functions read narrow text in their own code page.
std::wstring ToFileApiText(const std::string& text) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    }
    return wide;
}

} // namespace

std::int32_t DetectPlatform() {
    for (const PlatformRow& row : platform_table) {
        // The row's name is a literal, so the string_view is terminated.
        if (GetModuleHandleA(row.module.data()) != nullptr) {
            return row.code;
        }
    }
    return unknown_platform;
}

std::string_view VendorModule(std::int32_t platform) {
    const PlatformRow* row = FindPlatform(platform);
    return row != nullptr ? row->module : "<unknown vendor module>";
}

std::filesystem::path AddressLibraryPath(const std::filesystem::path& directory, const Version& version,
                                         std::int32_t platform) {
    return directory / ToFileApiText(fmt::format("{}\\{}", "Data\\SFSE\\Plugins",
                                                 AddressLibraryFileName(version, platform)));
}

std::string MappingName(const Version& version, std::int32_t platform) {
    return fmt::format("AddressLibrary-Offsets-v{}-{}-{}", database::supported_format, version.text("-"),
                       platform);
}

bool PathExists(const std::filesystem::path& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
        return false;
    default:
        throw std::filesystem::filesystem_error(
            "exists", path, std::error_code(static_cast<int>(error), std::system_category()));
    }
}

} // namespace REL::detail
