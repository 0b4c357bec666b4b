#include "CrashExit.h"

#include "WindowsInclude.h"

#include <cstdint>

namespace EVTCrash {

namespace {

// Writes the value as `digits` upper-case hexadecimal digits and returns the end. The filter runs on the
// thread that crashed, maybe with a damaged heap or a lock of the C runtime held, so it formats into a
// buffer of its own and writes with the system alone.
char* AppendHex(char* out, std::uint64_t value, int digits) {
    for (int digit = digits - 1; digit >= 0; --digit) {
        out[digit] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    }
    return out + digits;
}

char* Append(char* out, const char* text) {
    while (*text != '\0') {
        *out++ = *text++;
    }
    return out;
}

LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    char line[64];
    char* end = Append(line, "crash: exception 0x");
    end = AppendHex(end, record.ExceptionCode, 8);
    end = Append(end, " at ");
    end = AppendHex(end, reinterpret_cast<std::uintptr_t>(record.ExceptionAddress),
                    static_cast<int>(sizeof(void*) * 2));
    *end++ = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(end - line), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void EndOnUnhandledException() {
    SetUnhandledExceptionFilter(&EndWithExceptionCode);
}

} // namespace EVTCrash
