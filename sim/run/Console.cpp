/*
 * Serialises writes to standard output behind one mutex and builds the text for them. Line() and
 * Raw() hold the lock through their flush, so output from several threads does not mix. Prepare()
 * takes no lock and belongs before other threads start to print.
 */
#include "run/Console.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <vector>

namespace EVTSim {

namespace {

std::mutex& OutputLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

namespace console {

void Prepare() {
    // Text buffered so far must leave under the old mode.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void Line(std::string_view text) {
    const std::lock_guard guard(OutputLock());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Raw(std::string_view bytes) {
    const std::lock_guard guard(OutputLock());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

} // namespace console

std::string Format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    // Measuring uses up an argument list, so the second pass needs one still untouched.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        result.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return result;
}

std::string FormatValue(float value) {
    std::string text = Format("%g", static_cast<double>(value));
    // A point, an exponent or letters block the suffix: 1e+06 and inf stay as they are.
    if (text.find_first_not_of("-0123456789") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string FormatShort(float value) {
    return Format("%g", static_cast<double>(value));
}

} // namespace EVTSim
