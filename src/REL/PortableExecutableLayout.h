#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The PE/COFF layout, as offsets: images are read as bytes so that their readers build without Windows
// headers.
namespace REL::pe {

constexpr std::size_t kDosNewHeaderOffset = 0x3C;
constexpr std::size_t kNumberOfSectionsOffset = 4 + 2;
constexpr std::size_t kSizeOfOptionalHeaderOffset = 4 + 16;
constexpr std::size_t kOptionalHeaderOffset = 4 + 20;
constexpr std::size_t kSizeOfImageOffset = kOptionalHeaderOffset + 56;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionNameSize = 8;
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

// Where the image's NT headers and its section headers begin, and how many sections it has.
struct Headers {
    const unsigned char* nt;
    const unsigned char* sections;
    std::uint16_t sectionCount;
};

inline Headers FindHeaders(const void* imageBase) {
    const auto* image = static_cast<const unsigned char*>(imageBase);
    const unsigned char* nt = image + ReadAt<std::int32_t>(image + kDosNewHeaderOffset);
    return {nt, nt + kOptionalHeaderOffset + ReadAt<std::uint16_t>(nt + kSizeOfOptionalHeaderOffset),
            ReadAt<std::uint16_t>(nt + kNumberOfSectionsOffset)};
}

} // namespace REL::pe
