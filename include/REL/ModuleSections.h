#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

namespace detail {

// The section records of the image mapped at imageBase, from the first eight of its section headers.
[[nodiscard]] std::array<ModuleSection, kSectionKindCount> ReadSections(const void* imageBase);

} // namespace detail

} // namespace REL
