#include "REL/Module.h"

#include "REL/ProductVersionText.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/Modules.h"

#include <string>

#include <fmt/format.h>

namespace REL {
namespace {

constexpr std::string_view kUnknownHost = "[ProcessHost]";

// The wide query sees paths of any length and in any script; its UTF-8 form converts back without loss.
std::string QueryExecutablePath() {
    const auto path = SFSE::windows::module_file_name(nullptr);
    if (!path) {
        return std::string(kUnknownHost);
    }
    return SFSE::wide_to_utf8(*path).value_or(std::string(kUnknownHost));
}

} // namespace

Module::Module(std::uint64_t base) {
    if (base == 0) {
        SFSE::report_fatal("failed to initializing module info with null module base");
    }
    base_ = base;
    const auto* image = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base));
    sections_ = detail::ReadSections(image);
    layout_ = detail::ReadImageLayout(image);

    const std::string_view path = ExecutablePath();
    auto filename = SFSE::utf8_to_wide(path);
    const auto version = filename ? ReadFileVersion(*filename) : std::nullopt;
    if (!version) {
        SFSE::report_fatal(fmt::format("failed to read the game version from {}", path));
    }
    filename_ = std::move(*filename);
    version_ = *version;
}

const Module& Module::Current() {
    // The executable's path is taken once, so its handle and description never change: they are found once,
    // and every identifier lookup after that costs no handle query (which takes the loader's lock) and no
    // lock.
    static const Module current([] {
        const std::optional<std::wstring> name = SFSE::utf8_to_wide(ExecutablePath());
        void* const handle = name ? SFSE::windows::loaded_module(*name) : nullptr;
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle)) & ~std::uint64_t{3};
    }());
    return current;
}

std::optional<Version> ReadFileVersion(std::wstring_view path) {
    const auto text = SFSE::windows::product_version_text(std::wstring(path));
    if (!text) {
        return std::nullopt;
    }
    return ParseProductVersion(*text);
}

std::string_view ExecutablePath() {
    static const std::string path = QueryExecutablePath();
    return path;
}

} // namespace REL
