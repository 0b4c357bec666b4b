/*
 * Reads an image's size and section ranges from its PE headers, then tells whether a range of
 * bytes lies inside the image or inside one section fit for a use. Offsets count from the image
 * base, and the two checks work on the stored layout alone, without reading the memory they ask
 * about.
 */
#include "REL/ImageLayout.h"

#include "PortableExecutableLayout.h"

namespace REL {
namespace {

// Whether [offset, offset + length) lies in [start, start + size), without overflow.
bool Within(std::uint64_t start, std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
    // The first two tests keep both subtractions from going below zero, so they must stay ahead of
    // the third. With start 0x1000, size 0x200 and length 8, offset 0x11F8 passes (0x1F8 <= 0x1F8)
    // and 0x11F9 does not.
    return offset >= start && length <= size && offset - start <= size - length;
}

} // namespace

namespace detail {

ImageLayout ReadImageLayout(const void* imageBase) {
    using namespace pe;
    const Headers headers = FindHeaders(imageBase);

    ImageLayout layout;
    layout.size = ReadAt<std::uint32_t>(headers.nt + kSizeOfImageOffset);
    layout.sections.reserve(headers.sectionCount);
    for (std::size_t i = 0; i < headers.sectionCount; ++i) {
        const unsigned char* header = headers.sections + i * kSectionHeaderSize;
        const auto characteristics = ReadAt<std::uint32_t>(header + kCharacteristicsOffset);
        layout.sections.push_back({ReadAt<std::uint32_t>(header + kVirtualAddressOffset),
                                   ReadAt<std::uint32_t>(header + kVirtualSizeOffset),
                                   (characteristics & kMemExecute) != 0, (characteristics & kMemWrite) != 0});
    }
    return layout;
}

} // namespace detail

bool InsideImage(const ImageLayout& layout, std::uint64_t offset, std::uint64_t length) {
    return Within(0, layout.size, offset, length);
}

bool InSectionFor(const ImageLayout& layout, Use use, std::uint64_t offset, std::uint64_t length) {
    if (!InsideImage(layout, offset, length)) {
        return false;
    }
    for (const ImageSection& section : layout.sections) {
        // A use other than code needs a writable section, so read-only data is refused for it.
        const bool allowed = use == Use::code ? section.executable : section.writable;
        // The whole range must fit in one section; a range that straddles two is refused even when
        // both are allowed.
        if (allowed && Within(section.start, section.size, offset, length)) {
            return true;
        }
    }
    return false;
}

} // namespace REL
