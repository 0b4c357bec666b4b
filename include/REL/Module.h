#pragma once

#include "REL/Version.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace REL {

enum class SectionKind : std::size_t {
    text_exec = 0,
    idata,
    rdata,
    data,
    pdata,
    tls,
    text_write,
    gfids,
};
inline constexpr std::size_t kSectionKindCount = 8;

// One section of the module; all zero when the module has no such section.
struct ModuleSection {
    std::uint64_t base = 0;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};

// The game executable of this process: where it is loaded, its main sections, its version and its path.
class Module {
public:
    // The description of the process's executable, built once and kept for the life of the process.
    static const Module& Current();

    // Builds the description of the image mapped at base; a null base is fatal.
    explicit Module(std::uint64_t base);

    std::uint64_t base() const { return base_; }
    const ModuleSection& section(SectionKind kind) const { return sections_[static_cast<std::size_t>(kind)]; }
    const Version& version() const { return version_; }
    const std::wstring& filename() const { return filename_; }

private:
    std::uint64_t base_ = 0;
    std::array<ModuleSection, kSectionKindCount> sections_{};
    Version version_;
    std::wstring filename_;
};

namespace detail {

// The section records of the image mapped at imageBase, from the first eight of its section headers.
std::array<ModuleSection, kSectionKindCount> ReadSections(const void* imageBase);

} // namespace detail

// The ProductVersion of a file's version resource, or no value when it cannot be read.
std::optional<Version> ReadFileVersion(std::wstring_view path);

// The full path of the process's executable as UTF-8, or "[ProcessHost]" when Windows cannot tell. Taken
// once, so every call sees the same text.
std::string_view ExecutablePath();

} // namespace REL
