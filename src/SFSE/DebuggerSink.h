#pragma once

#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace SFSE::log::detail {

// Mirrors records to an attached debugger. The check is made per record, so a debugger that attaches later
// receives what is written from then on, and nothing is formatted while none is attached.
template <class Mutex> class DebuggerSink final : public spdlog::sinks::base_sink<Mutex> {
public:
    using AttachedQuery = bool (*)();
    using Output = void (*)(const char* text);

    DebuggerSink(AttachedQuery attached, Output output) : attached_(attached), output_(output) {}

protected:
    void sink_it_(const spdlog::details::log_msg& record) override {
        if (!attached_()) {
            return;
        }
        spdlog::memory_buf_t line;
        this->formatter_->format(record, line);
        output_(std::string(line.data(), line.size()).c_str());
    }

    void flush_() override {}

private:
    AttachedQuery attached_;
    Output output_;
};

using DebuggerSinkMt = DebuggerSink<std::mutex>;

} // namespace SFSE::log::detail
