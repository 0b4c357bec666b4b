#pragma once

#include "SFSE/Windows/NamedMutex.h"
#include "SFSE/Windows/UniqueResource.h"

#include <chrono>
#include <cstdint>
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
//
// Another program can hold a mutex of that name. A copy waits for its turn at most kTurnLimit; once a wait
// runs out it writes without the turn for good, so the thread that logs is held up once, and the log says so.
// A write that fails is reported once through the logger's error handler, and the first line that is written
// again tells how many went missing.
class SharedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Throws when the file cannot be opened.
    explicit SharedFileSink(const std::filesystem::path& file);

    // The name of the mutex that marks the file as started in this process and that the copies write under.
    // File names ignore letter case, so the file's name goes in lower case.
    [[nodiscard]] static std::wstring lock_name(std::uint32_t processId, const std::filesystem::path& file);

    // One line takes microseconds, so a turn that takes longer is held by something else.
    static constexpr std::chrono::milliseconds kTurnLimit{1000};

protected:
    void sink_it_(const spdlog::details::log_msg& record) override;
    void flush_() override {}

private:
    // Whether this copy has the turn now; false when it goes without.
    bool take_turn() noexcept;
    // Puts what the log owes its reader in front of the line: that the turn was given up, that lines were
    // lost.
    void add_notices(const spdlog::details::log_msg& record, spdlog::memory_buf_t& out);

    std::string shown_name_;
    windows::NamedMutex file_lock_;
    windows::UniqueHandle file_;
    bool without_turn_ = false;
    bool turn_notice_owed_ = false;
    std::uint64_t lost_lines_ = 0;
    std::uint32_t lost_error_ = 0;
};

} // namespace SFSE::log::detail
