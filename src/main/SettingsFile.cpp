#include "SettingsFile.h"

#include "SFSE/Fatal.h"
#include "SFSE/Windows/Files.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace EVTSettings {
namespace {

SettingsFileRead ReadResult(SettingsFileRead::Outcome outcome, std::uint64_t size = 0) {
    SettingsFileRead result;
    result.outcome = outcome;
    result.size = size;
    return result;
}

class FileOnDisk final : public SettingsSource {
public:
    std::optional<SettingsFileStamp> stamp() override {
        // A copy on the stack for its terminating NUL: a look, made twice a second, allocates nothing.
        std::array<wchar_t, kSettingsFile.size() + 1> name{};
        kSettingsFile.copy(name.data(), kSettingsFile.size());
        const auto stamp = SFSE::windows::file_stamp(name.data());
        if (!stamp) {
            return std::nullopt;
        }
        return SettingsFileStamp{stamp->last_write, stamp->size};
    }

    SettingsFileRead read() override {
        return ReadSettingsFile(kSettingsFile, SettingsFileOpening::denying_writers);
    }
};

} // namespace

SettingsFileRead ReadSettingsFile(std::wstring_view path, SettingsFileOpening opening) {
    using Outcome = SettingsFileRead::Outcome;
    const auto sharing = opening == SettingsFileOpening::denying_writers
                             ? SFSE::windows::FileSharing::read_only
                             : SFSE::windows::FileSharing::read_write;
    const SFSE::windows::UniqueHandle file = SFSE::windows::open_for_reading(std::wstring(path), sharing);
    if (!file) {
        if (SFSE::windows::last_error_is_not_found()) {
            return ReadResult(Outcome::missing);
        }
        if (opening == SettingsFileOpening::denying_writers &&
            SFSE::windows::last_error_is_sharing_violation()) {
            return ReadResult(Outcome::being_written);
        }
        return ReadResult(Outcome::unreadable);
    }
    // A file of no known size, a pipe say, is read up to the limit.
    if (const auto size = SFSE::windows::bytes_left(file); size && *size > kSettingsFileSizeLimit) {
        return ReadResult(Outcome::too_large, *size);
    }

    SettingsFileRead result = ReadResult(Outcome::read);
    char chunk[4096];
    for (;;) {
        const auto read = SFSE::windows::read_some(file, chunk, sizeof(chunk));
        if (!read) {
            return ReadResult(Outcome::unreadable);
        }
        if (*read == 0) {
            result.size = result.bytes.size();
            return result;
        }
        result.bytes.append(chunk, *read);
        // A file that grows while it is read, shared with a writer, stops at the limit too.
        if (result.bytes.size() > kSettingsFileSizeLimit) {
            return ReadResult(Outcome::too_large, result.bytes.size());
        }
    }
}

std::string SettingsFileShownPath() {
    // Absolute against the current directory, as an open resolves it; the relative path when that fails.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(kSettingsFile), error);
    return SFSE::wide_to_utf8(error ? std::wstring(kSettingsFile) : path.wstring())
        .value_or("Data\\SFSE\\Plugins\\Everthrust.ini");
}

SettingsSource& SettingsFileOnDisk() {
    static FileOnDisk file;
    return file;
}

} // namespace EVTSettings
