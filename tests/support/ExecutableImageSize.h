#pragma once

#include "RealDataFiles.h"
#include "WindowsInclude.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace EVTTest {

// The size of an executable's image, as its header states it: every offset it maps lies below.
inline std::uint64_t ImageSize(const std::filesystem::path& executable) {
    const std::vector<std::uint8_t> bytes = ReadBytes(executable);
    // Copied out of the file's bytes, which hold no headers to point into; at() stops a short file.
    const auto read = [&bytes]<typename Header>(std::size_t at, Header& header) {
        static_cast<void>(bytes.at(at + sizeof(Header) - 1));
        std::memcpy(&header, bytes.data() + at, sizeof(Header));
    };
    IMAGE_DOS_HEADER dos;
    read(0, dos);
    IMAGE_NT_HEADERS64 nt;
    read(static_cast<std::size_t>(dos.e_lfanew), nt);
    return nt.OptionalHeader.SizeOfImage;
}

} // namespace EVTTest
