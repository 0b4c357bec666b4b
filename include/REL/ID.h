#pragma once

#include "REL/ImageLayout.h"

#include <cstdint>

namespace REL {

// A stable address library identifier of a game function or object.
class ID {
public:
    constexpr ID() noexcept = default;
    explicit constexpr ID(std::uint64_t id) noexcept : id_(id) {}

    constexpr std::uint64_t id() const noexcept { return id_; }

    // The identified function or object in the running game: the game module's base plus the offset the
    // address library holds for the identifier. The first call of the plugin loads the address library.
    // Missing identifiers and unusable libraries are fatal; an error of the file's existence test that is not
    // absence throws std::filesystem::filesystem_error, and the next call tries to load again.
    [[nodiscard]] std::uintptr_t address() const;

    // The same address, for a function to call (Use::code) or a variable to read and write (Use::data): it
    // must lie inside the game module's image, in a section that is executable or writable. Anywhere else is
    // fatal, so a damaged file or a faulty table of another plugin never leads to a call, a read or a write.
    [[nodiscard]] std::uintptr_t address(Use use) const;

private:
    std::uint64_t id_ = 0;
};

} // namespace REL
