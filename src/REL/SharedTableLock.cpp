#include "SharedTableLock.h"

#include "SFSE/Fatal.h"
#include "SFSE/TextConversion.h"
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
    const auto taken = mutex_.take();
    if (!taken) {
        ReportLockFailure(name, SFSE::windows::last_error());
    }
    abandoned_ = *taken == SFSE::windows::NamedMutex::Taken::abandoned;
}

SharedTableLock::~SharedTableLock() {
    mutex_.give_back();
}

} // namespace REL::detail
