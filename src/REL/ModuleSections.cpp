/*
 * Walks an image's section headers and records where the sections named in kRules lie in memory,
 * in an array indexed by kind. A kind that no examined header meets keeps its zeroed entry, and
 * when two headers meet the same rule the later one replaces the earlier.
 */
#include "REL/ModuleSections.h"

#include "PortableExecutableLayout.h"

#include <cstring>
#include <string_view>

namespace REL::detail {
namespace {

using namespace pe;

// Headers past the eighth are not looked at, so a named section found only there counts as absent.
constexpr std::size_t kExaminedSections = 8;

// A header must carry every bit of requiredFlags; 0 asks for the name alone.
struct SectionRule {
    std::string_view name;
    std::uint32_t requiredFlags;
};

// In SectionKind order; the first rule a section meets decides its kind, so an executable and writable
// ".text" counts as text_exec.
constexpr SectionRule kRules[kSectionKindCount] = {
    {".text", kMemExecute}, {".idata", 0}, {".rdata", 0},        {".data", 0},
    {".pdata", 0},          {".tls", 0},   {".text", kMemWrite}, {".gfids", 0},
};

// ReadSections compares as many header bytes as the rule's name has, so a longer name would run on
// into the fields behind it.
constexpr bool NamesFit() {
    for (const auto& rule : kRules) {
        if (rule.name.size() > kSectionNameSize) {
            return false;
        }
    }
    return true;
}
static_assert(NamesFit(), "a section name is compared within its 8-byte field");

} // namespace

std::array<ModuleSection, kSectionKindCount> ReadSections(const void* imageBase) {
    const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(imageBase));
    const Headers headers = FindHeaders(imageBase);
    const std::uint16_t count = headers.sectionCount;

    std::array<ModuleSection, kSectionKindCount> sections{};
    const std::size_t examined = count < kExaminedSections ? count : kExaminedSections;
    for (std::size_t i = 0; i < examined; ++i) {
        const unsigned char* header = headers.sections + i * kSectionHeaderSize;
        const auto characteristics = ReadAt<std::uint32_t>(header + kCharacteristicsOffset);
        for (std::size_t kind = 0; kind < kSectionKindCount; ++kind) {
            const SectionRule& rule = kRules[kind];
            // Both name and flags must fit. A ".text" header that is writable but not executable
            // fails the first rule, passes over the others and meets the second ".text" rule, at
            // index 6.
            if (std::memcmp(header, rule.name.data(), rule.name.size()) != 0 ||
                (characteristics & rule.requiredFlags) != rule.requiredFlags) {
                continue;
            }
            // The header's virtual address counts from the base: 0x1000 in an image at 0x140000000
            // becomes 0x140001000.
            sections[kind] = {base, base + ReadAt<std::uint32_t>(header + kVirtualAddressOffset),
                              ReadAt<std::uint32_t>(header + kVirtualSizeOffset)};
            break;
        }
    }
    return sections;
}

} // namespace REL::detail
