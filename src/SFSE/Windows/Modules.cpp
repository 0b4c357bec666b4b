#include "SFSE/Windows/Modules.h"

#include "WindowsInclude.h"

#include <limits>
#include <vector>

namespace SFSE::windows {

ModuleAddress own_module() noexcept {
    // Any address inside this image names it; the flag keeps the module's reference count as it is.
    HMODULE module = nullptr;
    const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&own_module), &module)) {
        return nullptr;
    }
    return module;
}

ModuleAddress loaded_module(const std::wstring& name) noexcept {
    return GetModuleHandleW(name.c_str());
}

bool is_module_loaded(const char* name) noexcept {
    return GetModuleHandleA(name) != nullptr;
}

std::optional<std::wstring> module_file_name(ModuleAddress module) {
    // The query cuts a path that does not fit without saying how long it is, so the room grows until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD room = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), path.data(), room);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < room) {
            path.resize(length);
            return path;
        }
        if (path.size() > std::numeric_limits<DWORD>::max() / 2) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::wstring> own_module_file_name() {
    const ModuleAddress module = own_module();
    if (module == nullptr) {
        return std::nullopt;
    }
    return module_file_name(module);
}

void* find_export(ModuleAddress module, const char* name) noexcept {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

std::optional<std::u16string> product_version_text(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> resource(size, 0);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, resource.data())) {
        return std::nullopt;
    }
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &text, &length) ||
        text == nullptr) {
        return std::nullopt;
    }
    // The length may count the terminator; the string ends at its first NUL either way.
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    const std::u16string_view value(static_cast<const char16_t*>(text), length);
    return std::u16string(value.substr(0, value.find(u'\0')));
}

} // namespace SFSE::windows
