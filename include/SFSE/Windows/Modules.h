#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SFSE::windows {

// Modules are named by their load address, as Windows hands them out; null stands for none, except in
// module_file_name, where it names the process's executable.
using ModuleAddress = void*;

// The module that holds this code: the plugin's own DLL, or the program it is linked into.
[[nodiscard]] ModuleAddress own_module() noexcept;

// The module of that name already loaded into the process, or null.
[[nodiscard]] ModuleAddress loaded_module(const std::wstring& name) noexcept;

// Whether a module of that narrow name is loaded.
[[nodiscard]] bool is_module_loaded(const char* name) noexcept;

// The module's full path, of any length; no value when Windows cannot tell it.
[[nodiscard]] std::optional<std::wstring> module_file_name(ModuleAddress module);

// The full path of the module that holds this code; no value when Windows cannot tell it (never the
// executable's, which module_file_name would give for a module it cannot find).
[[nodiscard]] std::optional<std::wstring> own_module_file_name();

// The address of the module's export, or null.
[[nodiscard]] void* find_export(ModuleAddress module, const char* name) noexcept;

// The ProductVersion text of the file's version resource (US English, Unicode), up to its first NUL; no value
// when the file has none.
[[nodiscard]] std::optional<std::u16string> product_version_text(const std::wstring& path);

} // namespace SFSE::windows
