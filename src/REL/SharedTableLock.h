#pragma once

#include "SFSE/Windows/NamedMutex.h"

#include <chrono>
#include <string>

namespace REL::detail {

// A process-wide named mutex held while a plugin looks for, creates or fills the shared table. The mapping
// itself carries no "complete" marker, so a plugin that finds it must know its creator is done: the creator
// holds this lock from before its open attempt until the table is sorted, and every other plugin built from
// this code takes it before it trusts what it finds. The name is derived from the mapping's name, so the
// mapping's own name, size and content stay as every plugin expects.
class SharedTableLock {
public:
    // The first loader of a process holds the lock for tens of milliseconds; a holder that keeps it for
    // seconds is stuck or not one of us, and no plugin should wait on it any longer.
    static constexpr std::chrono::milliseconds kLongestWait{5000};

    // Waits for the lock at most kLongestWait; held() tells whether it was had. Failing to make the lock, or
    // a wait that fails, is fatal.
    explicit SharedTableLock(const std::wstring& mappingName);
    SharedTableLock(const SharedTableLock&) = delete;
    SharedTableLock& operator=(const SharedTableLock&) = delete;
    ~SharedTableLock();

    [[nodiscard]] static std::wstring name_for(const std::wstring& mappingName) {
        return mappingName + L"-Lock";
    }

    // False when another holder kept the lock for the whole wait: the shared table may still be being made,
    // so it can be neither trusted nor filled.
    bool held() const noexcept { return held_; }

    // The last holder ended without letting go, perhaps in the middle of filling the table, so a table found
    // now cannot be trusted.
    bool abandoned() const noexcept { return abandoned_; }

private:
    SFSE::windows::NamedMutex mutex_;
    bool held_ = false;
    bool abandoned_ = false;
};

} // namespace REL::detail
