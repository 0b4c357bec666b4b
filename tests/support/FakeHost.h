#pragma once

#include "SFSE/Interfaces.h"

#include <cstdint>
#include <map>

namespace EVTTest {

// A host whose load interface answers interface queries from a table the test fills, for game 1.14.74.0. The
// host hands out plain C functions, so the state is static; each test runs in a process of its own.
struct FakeHost {
    static inline std::map<std::uint32_t, void*> interfaces;
    static inline std::uint32_t handle = 7;

    static void* query_interface(std::uint32_t number) {
        const auto found = interfaces.find(number);
        return found == interfaces.end() ? nullptr : found->second;
    }
    static std::uint32_t plugin_handle() { return handle; }

    static inline SFSE::LoadInterface load{0, 0x010E04A0, 0, &query_interface, &plugin_handle, nullptr};
};

} // namespace EVTTest
