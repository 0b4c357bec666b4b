#include "SharedFileSink.h"

#include "REL/AsciiText.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/Files.h"
#include "SFSE/Windows/Process.h"

#include <fmt/format.h>
#include <spdlog/common.h>

namespace SFSE::log::detail {
namespace {

// Gives a taken turn back however the write ends, a formatting failure included: a turn kept would hold every
// other copy up.
class HeldTurn {
public:
    HeldTurn(windows::NamedMutex& lock, bool taken) noexcept : lock_(lock), taken_(taken) {}
    HeldTurn(const HeldTurn&) = delete;
    HeldTurn& operator=(const HeldTurn&) = delete;
    ~HeldTurn() {
        if (taken_) {
            lock_.give_back();
        }
    }

private:
    windows::NamedMutex& lock_;
    bool taken_;
};

} // namespace

std::wstring SharedFileSink::lock_name(std::uint32_t processId, const std::filesystem::path& file) {
    return L"SFSE-Log-" + std::to_wstring(processId) + L"-" +
           REL::ascii::Lowered<wchar_t>(file.filename().native());
}

SharedFileSink::SharedFileSink(const std::filesystem::path& file)
    : shown_name_(wide_to_utf8(file.native()).value_or("<unknown filename>")) {
    std::filesystem::create_directories(file.parent_path());
    file_lock_ = windows::NamedMutex::create_taken_or_open(lock_name(windows::current_process_id(), file));
    // The first copy holds the mutex from its creation until the file is emptied, so a later copy waits here
    // and never writes into a file that is still to be emptied. Without a mutex, or without the turn, nothing
    // tells whether the file was started, and adding to it loses no other copy's lines.
    const bool first = file_lock_ && file_lock_.created();
    const bool taken = first || take_turn();
    file_ = windows::open_for_appending(file.native(), first ? windows::AppendStart::afresh
                                                             : windows::AppendStart::after_existing);
    const std::uint32_t error = windows::last_error();
    if (taken) {
        file_lock_.give_back();
    }
    if (!file_) {
        throw spdlog::spdlog_ex(
            fmt::format("cannot open {} for appending, error code {}", shown_name_, error));
    }
}

bool SharedFileSink::take_turn() noexcept {
    if (!file_lock_ || without_turn_) {
        return false;
    }
    if (windows::NamedMutex::ours(file_lock_.take_within(kTurnLimit))) {
        return true;
    }
    without_turn_ = true;
    turn_notice_owed_ = true;
    return false;
}

void SharedFileSink::add_notices(const spdlog::details::log_msg& record, spdlog::memory_buf_t& out) {
    const auto add = [&](const std::string& text) {
        const spdlog::details::log_msg notice(record.time, record.source, record.logger_name,
                                              spdlog::level::warn, text);
        formatter_->format(notice, out);
    };
    if (turn_notice_owed_) {
        add(fmt::format("The log's turn was not had within {} ms; this copy writes without it from now on",
                        kTurnLimit.count()));
    }
    if (lost_lines_ != 0) {
        add(fmt::format("{} log line(s) could not be written, error code {}", lost_lines_, lost_error_));
    }
}

void SharedFileSink::sink_it_(const spdlog::details::log_msg& record) {
    // Windows makes each append to the end one step; Wine finds the end and then writes there, so two copies
    // appending at once could write at the same place. Taking turns keeps every line on both.
    bool written = false;
    std::uint32_t error = 0;
    {
        const HeldTurn turn(file_lock_, take_turn());
        spdlog::memory_buf_t line;
        add_notices(record, line);
        formatter_->format(record, line);
        written = windows::write_at_once(file_, line.data(), line.size());
        error = windows::last_error();
    }
    if (written) {
        turn_notice_owed_ = false;
        lost_lines_ = 0;
        return;
    }
    // A disk that is full or gone fails every line: the first failure is reported, the rest are counted.
    ++lost_lines_;
    lost_error_ = error;
    if (lost_lines_ == 1) {
        throw spdlog::spdlog_ex(fmt::format("cannot write to {}, error code {}", shown_name_, error));
    }
}

} // namespace SFSE::log::detail
