#pragma once

#include <cstdint>
#include <source_location>

namespace SFSE::log {

// Where a record or a report was made. Captured by default arguments, so callers never spell it out.
struct SourceLocation {
    const char* file = "";
    std::int32_t line = 0;
    const char* function = "";

    static constexpr SourceLocation
    current(std::source_location here = std::source_location::current()) noexcept {
        return {here.file_name(), static_cast<std::int32_t>(here.line()), here.function_name()};
    }
};

} // namespace SFSE::log
