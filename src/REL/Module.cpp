#include "REL/Module.h"

#include "SFSE/Fatal.h"
#include "SFSE/TextConversion.h"
#include "SFSE/Windows/Modules.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

namespace REL {

Module::Module(std::uint64_t base) {
    if (base == 0) {
        SFSE::report_fatal("failed to initializing module info with null module base");
    }
    base_ = base;
    sections_ = detail::ReadSections(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base)));

    const std::string_view path = ExecutablePath();
    auto filename = SFSE::utf8_to_wide(path);
    const auto version = filename ? ReadFileVersion(*filename) : std::nullopt;
    if (!version) {
        SFSE::report_fatal(fmt::format("failed to read the game version from {}", path));
    }
    filename_ = std::move(*filename);
    version_ = *version;
}

namespace {

const Module& Describe(std::uint64_t base) {
    // Descriptions are held by pointer so that references handed out stay valid whatever the map does.
    static std::mutex lock;
    static std::unordered_map<std::uint64_t, std::unique_ptr<const Module>> cache;
    const std::scoped_lock guard(lock);
    auto& description = cache[base];
    if (!description) {
        description = std::make_unique<const Module>(base);
    }
    return *description;
}

} // namespace

const Module& Module::Current() {
    // The executable's path is taken once, so its handle and description never change: they are found once,
    // and every identifier lookup after that costs no handle query (which takes the loader's lock) and no
    // lock.
    static const Module& current = [] {
        const std::optional<std::wstring> name = SFSE::utf8_to_wide(ExecutablePath());
        void* const handle = name ? SFSE::windows::loaded_module(*name) : nullptr;
        return std::cref(Describe(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle)) &
                                  ~std::uint64_t{3}));
    }();
    return current;
}

} // namespace REL
