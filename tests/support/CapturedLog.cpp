/*
 * Swaps spdlog's process-wide default logger for one that stores records in a vector, and puts the
 * previous one back on destruction. Nested instances must therefore end in reverse order of
 * creation.
 */
#include "CapturedLog.h"

#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace EVTTest {
namespace {

class MemorySink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit MemorySink(std::shared_ptr<std::vector<std::string>> lines) : lines_(std::move(lines)) {}

protected:
    // base_sink calls this with its mutex held, so two threads do not push at once. The raw
    // payload skips the sink's pattern: an info record "ready" is stored as "[I] ready".
    void sink_it_(const spdlog::details::log_msg& record) override {
        lines_->push_back(fmt::format("[{}] {}", spdlog::level::to_short_c_str(record.level),
                                      std::string_view(record.payload.data(), record.payload.size())));
    }
    void flush_() override {}

private:
    std::shared_ptr<std::vector<std::string>> lines_;
};

} // namespace

CapturedLog::CapturedLog()
    : previous_(spdlog::default_logger()), lines_(std::make_shared<std::vector<std::string>>()) {
    auto logger = std::make_shared<spdlog::logger>("captured", std::make_shared<MemorySink>(lines_));
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(std::move(logger));
}

CapturedLog::~CapturedLog() {
    spdlog::set_default_logger(previous_);
}

std::vector<std::string> CapturedLog::lines() const {
    return *lines_;
}

} // namespace EVTTest
