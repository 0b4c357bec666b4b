#include "SharedTableLock.h"

#include "SFSE/Fatal.h"
#include "SFSE/TextConversion.h"
#include "WindowsInclude.h"

#include <fmt/format.h>

namespace REL::detail {

namespace {

[[noreturn]] void ReportLockFailure(const std::wstring& name, DWORD error) {
    SFSE::report_fatal(fmt::format("Failed to take the address library lock {}.\nError code: {}",
                                   SFSE::wide_to_utf8(name).value_or("<unknown name>"), error));
}

} // namespace

SharedTableLock::SharedTableLock(const std::wstring& mappingName) {
    const std::wstring name = NameFor(mappingName);
    mutex_ = UniqueHandle(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex_) {
        ReportLockFailure(name, GetLastError());
    }
    // Abandoned means the owner ended without releasing it; the wait has still made the lock ours.
    const DWORD result = WaitForSingleObject(mutex_.get(), INFINITE);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
        ReportLockFailure(name, GetLastError());
    }
    abandoned_ = result == WAIT_ABANDONED;
}

SharedTableLock::~SharedTableLock() {
    ReleaseMutex(mutex_.get());
}

} // namespace REL::detail
