/*
 * Takes a named mutex on construction and gives it back on destruction. A timeout is no error
 * here: the object then exists without the lock, and the caller has to ask held() before touching
 * the shared table.
 */
#include "SharedTableLock.h"

#include "SFSE/Fatal.h"
#include "SFSE/Windows/Process.h"

#include <fmt/format.h>

namespace REL::detail {

namespace {

[[noreturn]] void ReportLockFailure(const std::wstring& name, std::uint32_t error) {
    SFSE::report_fatal(fmt::format("Failed to take the address library lock {}.\nError code: {}",
                                   SFSE::wide_to_utf8(name).value_or("<unknown name>"), error));
}

} // namespace

SharedTableLock::SharedTableLock(const std::wstring& mappingName) {
    const std::wstring name = name_for(mappingName);
    mutex_ = SFSE::windows::NamedMutex::open_or_create(name);
    if (!mutex_) {
        ReportLockFailure(name, SFSE::windows::last_error());
    }
    using Taken = SFSE::windows::NamedMutex::Taken;
    switch (mutex_.take_within(kLongestWait)) {
    case Taken::cleanly:
        held_ = true;
        break;
    // An abandoned mutex still passes to the waiter, so it counts as held and must be given back
    // like any other.
    case Taken::abandoned:
        held_ = true;
        abandoned_ = true;
        break;
    case Taken::timed_out:
        break;
    case Taken::failed:
        ReportLockFailure(name, SFSE::windows::last_error());
    }
}

SharedTableLock::~SharedTableLock() {
    // After a timeout the mutex belongs to someone else and must not be released. Windows ties a
    // mutex to the thread that took it, so this has to run on the constructing thread.
    if (held_) {
        mutex_.give_back();
    }
}

} // namespace REL::detail
