#include "REL/ImageLayout.h"

#include <cstring>

namespace REL {
namespace {

// The PE/COFF layout, as offsets, read as bytes so that this builds without Windows headers.
constexpr std::size_t kDosNewHeaderOffset = 0x3C;
constexpr std::size_t kNumberOfSectionsOffset = 4 + 2;
constexpr std::size_t kSizeOfOptionalHeaderOffset = 4 + 16;
constexpr std::size_t kOptionalHeaderOffset = 4 + 20;
constexpr std::size_t kSizeOfImageOffset = kOptionalHeaderOffset + 56;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kVirtualSizeOffset = 8;
constexpr std::size_t kVirtualAddressOffset = 12;
constexpr std::size_t kCharacteristicsOffset = 36;

constexpr std::uint32_t kMemExecute = 0x20000000;
constexpr std::uint32_t kMemWrite = 0x80000000;

template <class T> T ReadAt(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Whether [offset, offset + length) lies in [start, start + size), without overflow.
bool Within(std::uint64_t start, std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
    return offset >= start && length <= size && offset - start <= size - length;
}

} // namespace

namespace detail {

ImageLayout ReadImageLayout(const void* imageBase) {
    const auto* image = static_cast<const unsigned char*>(imageBase);
    const unsigned char* nt = image + ReadAt<std::int32_t>(image + kDosNewHeaderOffset);
    const auto count = ReadAt<std::uint16_t>(nt + kNumberOfSectionsOffset);
    const unsigned char* headers =
        nt + kOptionalHeaderOffset + ReadAt<std::uint16_t>(nt + kSizeOfOptionalHeaderOffset);

    ImageLayout layout;
    layout.size = ReadAt<std::uint32_t>(nt + kSizeOfImageOffset);
    layout.sections.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* header = headers + i * kSectionHeaderSize;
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
        const bool allowed = use == Use::code ? section.executable : section.writable;
        if (allowed && Within(section.start, section.size, offset, length)) {
            return true;
        }
    }
    return false;
}

} // namespace REL
