#include "REL/ModuleSections.h"

#include <cstring>
#include <string_view>

namespace REL::detail {
namespace {

// The PE/COFF layout, as offsets: the image is read as bytes so that this builds without Windows headers.
constexpr std::size_t kDosNewHeaderOffset = 0x3C;
constexpr std::size_t kNumberOfSectionsOffset = 4 + 2;
constexpr std::size_t kSizeOfOptionalHeaderOffset = 4 + 16;
constexpr std::size_t kOptionalHeaderOffset = 4 + 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionNameSize = 8;
constexpr std::size_t kVirtualSizeOffset = 8;
constexpr std::size_t kVirtualAddressOffset = 12;
constexpr std::size_t kCharacteristicsOffset = 36;
constexpr std::size_t kExaminedSections = 8;

constexpr std::uint32_t kMemExecute = 0x20000000;
constexpr std::uint32_t kMemWrite = 0x80000000;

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

constexpr bool NamesFit() {
    for (const auto& rule : kRules) {
        if (rule.name.size() > kSectionNameSize) {
            return false;
        }
    }
    return true;
}
static_assert(NamesFit(), "a section name is compared within its 8-byte field");

template <class T> T ReadAt(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

} // namespace

std::array<ModuleSection, kSectionKindCount> ReadSections(const void* imageBase) {
    const auto* image = static_cast<const unsigned char*>(imageBase);
    const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(imageBase));
    const unsigned char* nt = image + ReadAt<std::int32_t>(image + kDosNewHeaderOffset);
    const auto count = ReadAt<std::uint16_t>(nt + kNumberOfSectionsOffset);
    const unsigned char* headers =
        nt + kOptionalHeaderOffset + ReadAt<std::uint16_t>(nt + kSizeOfOptionalHeaderOffset);

    std::array<ModuleSection, kSectionKindCount> sections{};
    const std::size_t examined = count < kExaminedSections ? count : kExaminedSections;
    for (std::size_t i = 0; i < examined; ++i) {
        const unsigned char* header = headers + i * kSectionHeaderSize;
        const auto characteristics = ReadAt<std::uint32_t>(header + kCharacteristicsOffset);
        for (std::size_t kind = 0; kind < kSectionKindCount; ++kind) {
            const SectionRule& rule = kRules[kind];
            if (std::memcmp(header, rule.name.data(), rule.name.size()) != 0 ||
                (characteristics & rule.requiredFlags) != rule.requiredFlags) {
                continue;
            }
            sections[kind] = {base, base + ReadAt<std::uint32_t>(header + kVirtualAddressOffset),
                              ReadAt<std::uint32_t>(header + kVirtualSizeOffset)};
            break;
        }
    }
    return sections;
}

} // namespace REL::detail
