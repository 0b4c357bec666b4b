#pragma once

#include "SFSE/Windows/NamedMutex.h"
#include "SFSE/Windows/UniqueResource.h"

#include <filesystem>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace SFSE::log::detail {

// The log file that every copy of a plugin in the process writes, whatever its file name. The first copy to
// open it starts it afresh and the later ones add to it. A named mutex of the process, which each copy keeps
// for as long as it logs, tells them apart, and the copies take it in turn for each record. The file is open
// for appending only and each record goes out in one write, so every line lands whole at the file's end and
// none overwrites another.
class SharedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Throws when the file cannot be opened.
    explicit SharedFileSink(const std::filesystem::path& file);

    // The name of the mutex that marks the file as started in this process and that the copies write under.
    // File names ignore letter case, so the file's name goes in lower case.
    [[nodiscard]] static std::wstring lock_name(std::uint32_t processId, const std::filesystem::path& file);

protected:
    void sink_it_(const spdlog::details::log_msg& record) override;
    void flush_() override {}

private:
    std::string shown_name_;
    windows::NamedMutex file_lock_;
    windows::UniqueHandle file_;
};

} // namespace SFSE::log::detail
