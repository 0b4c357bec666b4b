/*
 * Installs a process-wide filter for unhandled exceptions that prints the code and address, then
 * terminates with that code.
 */
#include "CrashExit.h"

#include "Console.h"
#include "WindowsInclude.h"

namespace EVTSim {

namespace {

LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    console::Line(Format("crash: exception 0x%08lX at %p", record.ExceptionCode, record.ExceptionAddress));
    // Skips destructors and exit handlers; the return below matters only if this fails.
    TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void EndOnUnhandledException() {
    SetUnhandledExceptionFilter(&EndWithExceptionCode);
}

} // namespace EVTSim
