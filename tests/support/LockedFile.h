#pragma once

#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <filesystem>
#include <stdexcept>

namespace EVTTest {

// Holds an existing file open with no sharing for the life of the object, as another program does that locks
// everyone else out: while it lives, every other open of the file fails with a sharing violation.
class LockedFile {
public:
    explicit LockedFile(const std::filesystem::path& file)
        : handle_(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {
        if (!handle_) {
            throw std::runtime_error("cannot lock " + file.string());
        }
    }

private:
    SFSE::windows::UniqueHandle handle_;
};

} // namespace EVTTest
