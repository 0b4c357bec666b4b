#include "REL/ImageLayout.h"

#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using REL::ImageLayout;
using REL::Use;

constexpr std::uint32_t kExecute = 0x20000000;
constexpr std::uint32_t kRead = 0x40000000;
constexpr std::uint32_t kWrite = 0x80000000;

struct FakeSection {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t characteristics;
};

template <class T> void Put(std::vector<unsigned char>& image, std::size_t at, T value) {
    std::memcpy(image.data() + at, &value, sizeof(value));
}

// The headers of an image, the bytes the reader has no business with all noise.
std::vector<unsigned char> BuildImage(std::uint32_t sizeOfImage, const std::vector<FakeSection>& sections) {
    constexpr std::size_t nt = 0x90;
    constexpr std::uint16_t optionalHeaderSize = 0xF0;
    const std::size_t headers = nt + 24 + optionalHeaderSize;
    std::vector<unsigned char> image(headers + 40 * sections.size(), 0xEE);
    Put<std::int32_t>(image, 0x3C, static_cast<std::int32_t>(nt));
    Put<std::uint16_t>(image, nt + 6, static_cast<std::uint16_t>(sections.size()));
    Put<std::uint16_t>(image, nt + 20, optionalHeaderSize);
    Put<std::uint32_t>(image, nt + 24 + 56, sizeOfImage);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t at = headers + 40 * i;
        Put(image, at + 8, sections[i].virtualSize);
        Put(image, at + 12, sections[i].virtualAddress);
        Put(image, at + 36, sections[i].characteristics);
    }
    return image;
}

// Code, read-only data, writable data, then eight more sections, the last of them executable: every section
// counts, not only the first eight.
ImageLayout GameLikeLayout() {
    std::vector<FakeSection> sections = {
        {0x1000, 0x5000, kExecute | kRead}, {0x6000, 0x2000, kRead}, {0x8000, 0x1000, kRead | kWrite}};
    for (std::uint32_t i = 0; i < 7; ++i) {
        sections.push_back({0x9000 + i * 0x1000, 0x800, kRead});
    }
    sections.push_back({0x10000, 0x1000, kExecute | kRead});
    return REL::detail::ReadImageLayout(BuildImage(0x11000, sections).data());
}

TEST(ImageLayout, ReadsTheImagesSizeAndEverySectionsExtentAndAccess) {
    const ImageLayout layout = GameLikeLayout();
    EXPECT_EQ(layout.size, 0x11000u);
    ASSERT_EQ(layout.sections.size(), 11u);
    EXPECT_EQ(layout.sections[0].start, 0x1000u);
    EXPECT_EQ(layout.sections[0].size, 0x5000u);
    EXPECT_TRUE(layout.sections[0].executable);
    EXPECT_FALSE(layout.sections[0].writable);
    EXPECT_FALSE(layout.sections[2].executable);
    EXPECT_TRUE(layout.sections[2].writable);
    EXPECT_TRUE(layout.sections[10].executable);
}

TEST(ImageLayout, AnOffsetFitsOnlyWholeInsideTheImageAndInASectionForItsUse) {
    const ImageLayout layout = GameLikeLayout();
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t offset;
        std::uint64_t length;
        bool inside;
        bool code;
        bool data;
    };
    const Case cases[] = {
        {0x10, 1, true, false, false},       // the headers: in no section
        {0x1000, 1, true, true, false},      // the first byte of code
        {0x5FFF, 1, true, true, false},      // its last byte
        {0x5FFC, 8, true, false, false},     // a variable's bytes crossing the code's end
        {0x6000, 8, true, false, false},     // read-only data
        {0x8000, 8, true, false, true},      // writable data
        {0x8FF8, 8, true, false, true},      // its last whole variable
        {0x8FFC, 8, true, false, false},     // reaching past it
        {0x10800, 1, true, true, false},     // the eleventh section, executable
        {0x10FFF, 1, true, true, false},     // the image's last byte
        {0x11000, 1, false, false, false},   // the image's end
        {0x10FFC, 8, false, false, false},   // reaching past the image's end
        {huge, 1, false, false, false},      // no wrap past 2^64
        {huge - 3, 8, false, false, false},  // nor with the length
        {0x1000, huge, false, false, false}, // nor a length beyond everything
    };
    for (const Case& c : cases) {
        EXPECT_EQ(REL::InsideImage(layout, c.offset, c.length), c.inside) << std::hex << c.offset;
        EXPECT_EQ(REL::InSectionFor(layout, Use::code, c.offset, c.length), c.code) << std::hex << c.offset;
        EXPECT_EQ(REL::InSectionFor(layout, Use::data, c.offset, c.length), c.data) << std::hex << c.offset;
    }
}

// A section header that claims more than the image holds still allows nothing beyond the image.
TEST(ImageLayout, ASectionReachingPastTheImageAllowsNothingBeyondIt) {
    const ImageLayout layout = REL::detail::ReadImageLayout(
        BuildImage(0x3000, {{0x1000, 0x10000, kExecute | kRead | kWrite}}).data());
    EXPECT_TRUE(REL::InSectionFor(layout, Use::code, 0x2FFF, 1));
    EXPECT_FALSE(REL::InSectionFor(layout, Use::code, 0x3000, 1));
    EXPECT_FALSE(REL::InSectionFor(layout, Use::data, 0x3000, 8));
}

} // namespace
