/*
 * Builds the headers of a PE image in a byte buffer and checks which sections the reader records
 * from them, and under which kind. BuildImage lays out the headers, ReadSections walks them from
 * the buffer's start, and ExpectSection compares a result with what Record computes for the same
 * buffer. The section contents are not there, so the recorded addresses are compared as numbers
 * and must not be followed. The buffer's own address serves as the module base.
 */
#include "REL/ModuleSections.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using REL::SectionKind;

constexpr std::uint32_t kCode = 0x00000020;
constexpr std::uint32_t kExecute = 0x20000000;
constexpr std::uint32_t kRead = 0x40000000;
constexpr std::uint32_t kWrite = 0x80000000;

struct FakeSection {
    std::string name; // up to 8 bytes; the field has no terminator when all 8 are used
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t characteristics;
};

// Copies bytes rather than storing through a cast pointer, as a field's place in the buffer need
// not be aligned for T. The caller keeps the whole value inside the image.
template <class T> void Put(std::vector<unsigned char>& image, std::size_t at, T value) {
    std::memcpy(image.data() + at, &value, sizeof(value));
}

// An image as far as its headers go. Every byte the reader has no business with is noise,
// so a reader that looks at the wrong bytes sees nonsense.
std::vector<unsigned char> BuildImage(const std::vector<FakeSection>& sections, std::uint16_t declaredCount,
                                      std::uint32_t ntOffset = 0x80,
                                      std::uint16_t optionalHeaderSize = 0xF0) {
    // The section headers follow the 4-byte signature, the 20-byte file header and the optional
    // header: with the defaults 0x80 + 24 + 0xF0 = 0x188.
    const std::size_t headers = ntOffset + 24 + optionalHeaderSize;
    std::vector<unsigned char> image(headers + 40 * sections.size(), 0xEE);
    Put<std::uint16_t>(image, 0, 0x5A4D);
    Put<std::int32_t>(image, 0x3C, static_cast<std::int32_t>(ntOffset));
    Put<std::uint32_t>(image, ntOffset, 0x00004550);
    Put<std::uint16_t>(image, ntOffset + 4, 0x8664);
    // Written as given, so a test can declare fewer sections than the buffer holds.
    Put<std::uint16_t>(image, ntOffset + 6, declaredCount);
    Put<std::uint16_t>(image, ntOffset + 20, optionalHeaderSize);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t at = headers + 40 * i;
        std::string name = sections[i].name;
        // Pads a short name with NULs to the full field, so no noise byte follows it and the copy
        // below has 8 bytes to read.
        name.resize(8, '\0');
        std::memcpy(image.data() + at, name.data(), 8);
        Put(image, at + 8, sections[i].virtualSize);
        Put(image, at + 12, sections[i].virtualAddress);
        Put(image, at + 36, sections[i].characteristics);
    }
    return image;
}

std::vector<unsigned char> BuildImage(const std::vector<FakeSection>& sections) {
    return BuildImage(sections, static_cast<std::uint16_t>(sections.size()));
}

std::uint64_t BaseOf(const std::vector<unsigned char>& image) {
    return reinterpret_cast<std::uintptr_t>(image.data());
}

// The start is the buffer's address plus the virtual address, as though the image were loaded
// where the buffer lies.
REL::ModuleSection Record(const std::vector<unsigned char>& image, std::uint32_t virtualAddress,
                          std::uint32_t virtualSize) {
    return {BaseOf(image), BaseOf(image) + virtualAddress, virtualSize};
}

void ExpectSection(const REL::ModuleSection& actual, const REL::ModuleSection& expected, const char* what) {
    EXPECT_EQ(actual.base, expected.base) << what;
    EXPECT_EQ(actual.start, expected.start) << what;
    EXPECT_EQ(actual.size, expected.size) << what;
}

// What a kind must hold when no section was recorded for it.
const REL::ModuleSection kMissing{};

TEST(ReadSections, RecordsEachKnownSectionUnderItsKind) {
    // Headers at unusual places: the reader must follow e_lfanew and SizeOfOptionalHeader.
    const auto image = BuildImage({{".text", 0x1000, 0x5000, kCode | kExecute | kRead},
                                   {".rdata", 0x6000, 0x2000, kRead},
                                   {".data", 0x8000, 0x0800, kRead | kWrite},
                                   {".pdata", 0x9000, 0x0300, kRead},
                                   {".rsrc", 0xA000, 0x0100, kRead},
                                   {".idata", 0xB000, 0x0400, kRead | kWrite},
                                   {".tls", 0xC000, 0x0010, kRead | kWrite},
                                   {".gfids", 0xD000, 0x0020, kRead}},
                                  8, 0x118, 0x70);
    // With e_lfanew 0x118 and an optional header of 0x70 bytes, the section headers begin at 0x118
    // + 24 + 0x70 = 0x1A0.
    const auto sections = REL::detail::ReadSections(image.data());
    // Indexed by kind, not by header order: .idata, sixth in the image, comes second here. .rsrc
    // has no kind and appears nowhere, and the seventh kind stays missing. A new kind needs its
    // own entry, since the loop runs to kSectionKindCount.
    const REL::ModuleSection expected[] = {
        Record(image, 0x1000, 0x5000),
        Record(image, 0xB000, 0x0400),
        Record(image, 0x6000, 0x2000),
        Record(image, 0x8000, 0x0800),
        Record(image, 0x9000, 0x0300),
        Record(image, 0xC000, 0x0010),
        kMissing,
        Record(image, 0xD000, 0x0020),
    };
    for (std::size_t kind = 0; kind < REL::kSectionKindCount; ++kind) {
        ExpectSection(sections[kind], expected[kind], ("kind " + std::to_string(kind)).c_str());
    }
}

TEST(ReadSections, ExaminesOnlyTheFirstEightHeadersAndNoMoreThanDeclared) {
    std::vector<FakeSection> eleven = {
        {".text", 0x1000, 0x100, kExecute | kRead},
        {".rdata", 0x2000, 0x100, kRead},
        {".data", 0x3000, 0x100, kRead | kWrite},
        {".pdata", 0x4000, 0x100, kRead},
        {".xdata", 0x5000, 0x100, kRead},
        {".bss", 0x6000, 0x100, kRead | kWrite},
        {".CRT", 0x7000, 0x100, kRead},
        {".reloc", 0x8000, 0x100, kRead},
        {".tls", 0x9000, 0x100, kRead},
        {".gfids", 0xA000, 0x100, kRead},
        {".text", 0xB000, 0x100, kExecute | kRead},
    };
    const auto image = BuildImage(eleven);
    auto sections = REL::detail::ReadSections(image.data());
    ExpectSection(sections[0], Record(image, 0x1000, 0x100), "first .text, not the eleventh");
    ExpectSection(sections[static_cast<std::size_t>(SectionKind::tls)], kMissing, "ninth header");
    ExpectSection(sections[static_cast<std::size_t>(SectionKind::gfids)], kMissing, "tenth header");

    // The buffer still holds eleven headers, but the count in the file header says two, so .data
    // as the third must be ignored.
    const auto declaredTwo = BuildImage(eleven, 2);
    sections = REL::detail::ReadSections(declaredTwo.data());
    ExpectSection(sections[static_cast<std::size_t>(SectionKind::data)], kMissing, "third header of two");
    ExpectSection(sections[static_cast<std::size_t>(SectionKind::rdata)], Record(declaredTwo, 0x2000, 0x100),
                  "second header of two");
}

TEST(ReadSections, MatchesNamePrefixAndRequiredFlags) {
    enum class Filled { none, text_exec, text_write, data };
    struct Case {
        const char* name;
        std::uint32_t characteristics;
        Filled filled;
    };
    // The name is matched as a prefix, case included, and .text needs a flag besides: execute
    // gives text_exec even when write is set, write without execute gives text_write, and the code
    // flag with read gives nothing. .data is taken with no flags at all.
    const Case cases[] = {
        {".text", kCode | kExecute | kRead, Filled::text_exec},
        {".text", kExecute | kRead | kWrite, Filled::text_exec},
        {".text", kRead | kWrite, Filled::text_write},
        {".text", kCode | kRead, Filled::none},
        {".textbss", kExecute | kRead | kWrite, Filled::text_exec},
        {".text$mn", kExecute, Filled::text_exec},
        {".tex", kExecute, Filled::none},
        {".TEXT", kExecute, Filled::none},
        {".data", 0, Filled::data},
        {".data1", kRead, Filled::data},
        {".dat", kRead, Filled::none},
    };
    for (const auto& c : cases) {
        const auto image = BuildImage({{c.name, 0x3000, 0x40, c.characteristics}});
        const auto sections = REL::detail::ReadSections(image.data());
        // Checks one kind against the single section; calling it for all three kinds also catches
        // a section filed under a second kind by mistake.
        const auto expect = [&](SectionKind kind, Filled when) {
            ExpectSection(sections[static_cast<std::size_t>(kind)],
                          c.filled == when ? Record(image, 0x3000, 0x40) : kMissing,
                          (std::string(c.name) + " " + std::to_string(c.characteristics)).c_str());
        };
        expect(SectionKind::text_exec, Filled::text_exec);
        expect(SectionKind::text_write, Filled::text_write);
        expect(SectionKind::data, Filled::data);
    }
}

TEST(ReadSections, ALaterSectionOfTheSameKindReplacesTheEarlier) {
    // .textbss passes for .text by its prefix and execute flag, so the .text after it must
    // overwrite the record at 0x1000 with the one at 0x11000.
    const auto image = BuildImage({{".textbss", 0x1000, 0x10000, kExecute | kRead | kWrite},
                                   {".text", 0x11000, 0x2000, kExecute | kRead},
                                   {".data", 0x13000, 0x100, kRead | kWrite},
                                   {".data", 0x14000, 0x200, kRead | kWrite}});
    const auto sections = REL::detail::ReadSections(image.data());
    ExpectSection(sections[0], Record(image, 0x11000, 0x2000), ".text after .textbss");
    ExpectSection(sections[static_cast<std::size_t>(SectionKind::data)], Record(image, 0x14000, 0x200),
                  "second .data");
}

} // namespace
