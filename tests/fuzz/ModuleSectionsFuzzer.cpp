// The PE section reader on any image whose headers lie within the buffer, as a loaded image's do: it reads
// nothing beyond them and finds the sections a plain reading of the header table finds.
#include "REL/ModuleSections.h"

#include "FuzzCheck.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

std::uint32_t Little(const std::uint8_t* at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | at[i];
    }
    return value;
}

struct Rule {
    std::string_view name;
    std::uint32_t flags;
};

// Kinds in order; a section takes the first whose name starts its 8-byte name field and whose flags it has.
constexpr std::array<Rule, REL::kSectionKindCount> kRules = {{
    {".text", 0x20000000},
    {".idata", 0},
    {".rdata", 0},
    {".data", 0},
    {".pdata", 0},
    {".tls", 0},
    {".text", 0x80000000},
    {".gfids", 0},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 0x40) {
        return 0;
    }
    const std::uint32_t newHeader = Little(data + 0x3C, 4);
    if (newHeader > size || size - newHeader < 24) {
        return 0;
    }
    const std::uint32_t count = Little(data + newHeader + 6, 2);
    const std::size_t table = std::size_t{newHeader} + 24 + Little(data + newHeader + 20, 2);
    const std::size_t examined = count < 8 ? count : 8;
    if (table > size || (size - table) / 40 < examined) {
        return 0;
    }

    std::array<REL::ModuleSection, REL::kSectionKindCount> expected{};
    const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
    for (std::size_t i = 0; i < examined; ++i) {
        const std::uint8_t* header = data + table + 40 * i;
        const std::uint32_t characteristics = Little(header + 36, 4);
        for (std::size_t kind = 0; kind < kRules.size(); ++kind) {
            if (std::memcmp(header, kRules[kind].name.data(), kRules[kind].name.size()) == 0 &&
                (characteristics & kRules[kind].flags) == kRules[kind].flags) {
                expected[kind] = {base, base + Little(header + 12, 4), Little(header + 8, 4)};
                break;
            }
        }
    }

    const auto sections = REL::detail::ReadSections(data);
    for (std::size_t kind = 0; kind < sections.size(); ++kind) {
        FUZZ_CHECK(sections[kind].base == expected[kind].base);
        FUZZ_CHECK(sections[kind].start == expected[kind].start);
        FUZZ_CHECK(sections[kind].size == expected[kind].size);
    }
    return 0;
}
