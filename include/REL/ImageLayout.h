#pragma once

#include <cstdint>
#include <vector>

namespace REL {

// What an image's memory may be used for, by the image's own headers: how far it reaches and what each of
// its sections allows. Offsets are from the image's base.
struct ImageSection {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    bool executable = false;
    bool writable = false;
};

struct ImageLayout {
    // SizeOfImage: everything the image maps lies below it.
    std::uint64_t size = 0;
    // Every section, not only the first eight that the section records examine.
    std::vector<ImageSection> sections;
};

// What the game's code needs of the memory an identifier leads to.
enum class Use {
    code, // a function to call: an executable section
    data, // a variable to read and write: a writable section
};

namespace detail {

// The layout of the image mapped at imageBase.
[[nodiscard]] ImageLayout ReadImageLayout(const void* imageBase);

} // namespace detail

// Whether `length` bytes from the offset lie inside the image.
[[nodiscard]] bool InsideImage(const ImageLayout& layout, std::uint64_t offset, std::uint64_t length);

// Whether `length` bytes from the offset lie inside one section that allows the use.
[[nodiscard]] bool InSectionFor(const ImageLayout& layout, Use use, std::uint64_t offset,
                                std::uint64_t length);

} // namespace REL
