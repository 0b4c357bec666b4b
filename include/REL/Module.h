#pragma once

#include "REL/ImageLayout.h"
#include "REL/ModuleSections.h"
#include "REL/Version.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace REL {

// The game executable of this process: where it is loaded, its main sections and its version. Its path is
// ExecutablePath().
class Module {
public:
    // The description of the process's executable, built once and kept for the life of the process.
    [[nodiscard]] static const Module& Current();

    // Builds the description of the image mapped at base; a null base is fatal.
    explicit Module(std::uint64_t base);

    std::uint64_t base() const { return base_; }
    const ModuleSection& section(SectionKind kind) const { return sections_[static_cast<std::size_t>(kind)]; }
    // How far the image reaches and what each of its sections allows.
    const ImageLayout& layout() const { return layout_; }
    const Version& version() const { return version_; }

private:
    std::uint64_t base_ = 0;
    std::array<ModuleSection, kSectionKindCount> sections_{};
    ImageLayout layout_;
    Version version_;
};

// The ProductVersion of a file's version resource, or no value when it cannot be read.
[[nodiscard]] std::optional<Version> ReadFileVersion(std::wstring_view path);

// The full path of the process's executable as UTF-8, or "[ProcessHost]" when Windows cannot tell. Taken
// once, so every call sees the same text.
[[nodiscard]] std::string_view ExecutablePath();

} // namespace REL
