#pragma once

#include "SFSE/Interfaces.h"

#include <cstdint>
#include <map>

namespace EVTTest {

// A host whose load interface answers interface queries from a table the test fills, for game 1.14.74.0. The
// host hands out plain C functions, so the state is static; each test runs in a process of its own. The
// callbacks are named after the load interface's slots they fill, as the simulated host's are.
struct FakeHost {
    static inline std::map<std::uint32_t, void*> interfaces;
    static inline std::uint32_t handle = 7;

    static void* QueryInterface(std::uint32_t number) {
        const auto found = interfaces.find(number);
        return found == interfaces.end() ? nullptr : found->second;
    }
    static std::uint32_t GetPluginHandle() { return handle; }

    static inline SFSE::LoadInterface load{0, 0x010E04A0, 0, &QueryInterface, &GetPluginHandle, nullptr};
};

} // namespace EVTTest
