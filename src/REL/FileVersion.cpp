#include "REL/Module.h"

#include "REL/ProductVersionText.h"
#include "WindowsInclude.h"

#include <vector>

namespace REL {

std::optional<Version> ReadFileVersion(std::wstring_view path) {
    const std::wstring file(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> resource(size, 0);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, resource.data())) {
        return std::nullopt;
    }
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &text, &length) ||
        text == nullptr) {
        return std::nullopt;
    }
    // The length may count the terminator; the string ends at its first NUL either way.
    const std::wstring_view value(static_cast<const wchar_t*>(text), length);
    const std::wstring_view trimmed = value.substr(0, value.find(L'\0'));
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    return ParseProductVersion(std::u16string(trimmed.begin(), trimmed.end()));
}

} // namespace REL
