/*
 * Tests how a block of memory is found near an address and how a trampoline fills, writes and
 * releases such a block. NearWindow is checked as plain arithmetic, and AllocateNear runs against
 * ScriptedMemory, which answers from a list of regions and records what was asked. The Trampoline
 * tests go from ordinary vectors through scripted page calls to real pages whose code is run. The
 * ReserveTrampoline fixture puts a counting function in place of VirtualAlloc and offers a fake
 * host, which the library knows about once SFSE::Init has run. The counters, the host's pool and
 * the default trampoline live as long as the process, and nothing here resets them.
 */
#include "SFSE/Trampoline.h"
#include "NearAllocation.h"
#include "SFSE/API.h"

#include "BorrowedVersion.h"
#include "CapturedLog.h"
#include "ExpectFatal.h"
#include "FakeHost.h"
#include "ImportPatch.h"
#include "WindowsInclude.h"

#include "REL/Module.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

namespace {

using EVTTest::FakeHost;
using SFSE::detail::MemoryRegion;
using SFSE::detail::VirtualMemory;

constexpr std::uint64_t kGranule = 0x10000;
// A signed 32-bit displacement, as in a near jump or call, reaches about this far either way.
constexpr std::uint64_t kTwoGiB = 0x80000000;

// The third member of a region says whether it is free, so Free and Busy differ in that flag
// alone.
MemoryRegion Free(std::uint64_t base, std::uint64_t size) {
    return {base, size, true};
}
MemoryRegion Busy(std::uint64_t base, std::uint64_t size) {
    return {base, size, false};
}

// An address space of the test's making: the listed regions, queries anywhere else fail with
// ERROR_INVALID_PARAMETER, as the system's do beyond the user address range.
class ScriptedMemory final : public VirtualMemory {
public:
    ScriptedMemory(std::uint64_t granularity, std::vector<MemoryRegion> regions)
        : granularity_(granularity), regions_(std::move(regions)) {}

    Query query(std::uint64_t address) override {
        queries.push_back(address);
        for (const auto& region : regions_) {
            // Comparing the distance avoids computing base + size, which wraps to 0 for a region
            // ending at the top of the address space, such as 0xFFFFFFFFFFFF0000 + 0x10000. For an
            // address below the base the subtraction wraps instead, and the second condition rules
            // that out.
            if (address - region.base < region.size && address >= region.base) {
                return {region, 0};
            }
        }
        return {std::nullopt, ERROR_INVALID_PARAMETER};
    }

    Allocation allocate(std::uint64_t address, std::uint64_t size) override {
        // Recorded before the refusal is decided, so the list holds refused requests as well as
        // granted ones.
        allocations.emplace_back(address, size);
        if (refused.count(address) != 0) {
            return {nullptr, ERROR_INVALID_ADDRESS};
        }
        // The requested number itself comes back as a pointer. No memory stands behind it, so
        // callers may compare it but must not read or write through it.
        return {reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), 0};
    }

    std::uint32_t commit_writable(void* block, std::uint64_t size) override {
        pageCalls.push_back({"commit read-write", block, size});
        // The call was pushed just before, so the size is this call's number counted from 1. With
        // failing left at 0 no call fails, because the size is at least 1 here. set_access counts
        // in the same list, so commit and protection calls share one numbering.
        return failing == pageCalls.size() ? ERROR_NOT_ENOUGH_MEMORY : 0;
    }

    std::uint32_t set_access(void* block, std::uint64_t size, SFSE::windows::PageAccess access) override {
        pageCalls.push_back(
            {access == SFSE::windows::PageAccess::execute_read ? "execute-read" : "read-write", block, size});
        return failing == pageCalls.size() ? ERROR_INVALID_ADDRESS : 0;
    }

    std::uint64_t granularity() override { return granularity_; }

    struct PageCall {
        std::string what;
        void* block;
        std::uint64_t size;
        bool operator==(const PageCall&) const = default;
    };

    std::vector<std::uint64_t> queries;
    std::vector<PageCall> pageCalls;
    std::size_t failing = 0; // the page call, counted from 1, that fails
    std::vector<std::pair<std::uint64_t, std::uint64_t>> allocations;
    // Matched against the exact address asked for, not against a range.
    std::set<std::uint64_t> refused;

private:
    std::uint64_t granularity_;
    std::vector<MemoryRegion> regions_;
};

std::uint64_t Address(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

TEST(NearWindow, SpansTwoGiBEachWayWithinTheAddressSpace) {
    struct Case {
        std::uint64_t address;
        std::uint64_t granularity;
        std::uint64_t lower;
        std::uint64_t upper;
    };
    // The lower end is address - 2 GiB rounded up to a multiple of the granularity, and the upper
    // end is address + 2 GiB rounded down. For 0x140001234 and 0x10000 that is 0xC0001234 up to
    // 0xC0010000 and 0x1C0001234 down to 0x1C0000000. The 0x3000 rows need true multiples, as
    // masking works for powers of two alone. Below 2 GiB the lower end stays at 0, and a sum
    // reaching the highest address gives that address unrounded. A granularity of 0 gives 0 for
    // each rounded end.
    const Case cases[] = {
        {0x7FFFFFFF, kGranule, 0, 0xFFFF0000},
        {0x80000000, kGranule, 0, 0x100000000},
        {0x140001234, kGranule, 0xC0010000, 0x1C0000000},
        {0x140001234, 0x3000, 0xC0003000, 0x1BFFFF000},
        {0xFFFFFFFF7FFFFFFE, kGranule, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFF0000},
        {0xFFFFFFFF7FFFFFFF, kGranule, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFF},
        {0xFFFFFFFFFFFFFFFF, kGranule, 0xFFFFFFFF80000000, 0xFFFFFFFFFFFFFFFF},
        {0x140001234, 0, 0, 0},
        {0xFFFFFFFF80000000, 0, 0, 0xFFFFFFFFFFFFFFFF},
    };
    for (const auto& c : cases) {
        const auto window = SFSE::detail::NearWindow(c.address, c.granularity);
        EXPECT_EQ(window.lower, c.lower) << std::hex << c.address << " " << c.granularity;
        EXPECT_EQ(window.upper, c.upper) << std::hex << c.address << " " << c.granularity;
    }
}

TEST(AllocateNear, BelowTwoGiBSearchesFromAddressZeroButNeverAsksForIt) {
    // Address 0 would let the system put the block anywhere.
    ScriptedMemory memory(kGranule,
                          {Free(0, kGranule), Busy(kGranule, 0x7FFD0000), Free(0x7FFE0000, 0x1000000)});
    // The window runs from 0 to 0x90000000. The first free region is a single granule, so address
    // 0 is its one candidate, and the search has to move on to 0x7FFE0000.
    void* block = SFSE::detail::AllocateNear(memory, 0x100, 0x10000000);
    EXPECT_EQ(Address(block), 0x7FFE0000u);
    ASSERT_FALSE(memory.queries.empty());
    EXPECT_EQ(memory.queries.front(), 0u);
    EXPECT_EQ(memory.allocations, (decltype(memory.allocations){{0x7FFE0000, 0x100}}));
}

TEST(AllocateNear, TheWindowEndsAtTheHighestAddressOnlyForTheTopmostAddresses) {
    const std::uint64_t lower = 0xFFFFFFFF00000000;
    const std::uint64_t topRegion = 0xFFFFFFFFFFFF0000;
    // The top region ends at 2^64, which does not fit in 64 bits, so code that computes a region's
    // end has to cope with a wrap to 0.
    const std::vector<MemoryRegion> regions = {Busy(lower, topRegion - lower), Free(topRegion, kGranule)};

    ScriptedMemory open(kGranule, regions);
    EXPECT_EQ(Address(SFSE::detail::AllocateNear(open, 0x100, 0xFFFFFFFF7FFFFFFF)), topRegion);

    ScriptedMemory closed(kGranule, regions);
    // One address lower, the sum is 0xFFFFFFFFFFFFFFFE and rounds down to 0xFFFFFFFFFFFF0000,
    // exactly where the top region starts. The search therefore stops after the busy region.
    EXPECT_EQ(SFSE::detail::AllocateNear(closed, 0x100, 0xFFFFFFFF7FFFFFFE), nullptr);
    EXPECT_EQ(closed.queries, std::vector<std::uint64_t>{lower}) << "the top region lies beyond the window";
}

TEST(AllocateNear, AnUnalignedFreeRegionIsUsedFromItsFirstMultipleIfTheSizeStillFits) {
    const std::vector<MemoryRegion> regions = {Busy(0xC0000000, 0x8000), Free(0xC0008000, 0x10000),
                                               Busy(0xC0018000, 0xE8000), Free(0xC0100000, 0x100000)};
    struct Case {
        std::uint64_t size;
        std::uint64_t block;
    };
    // The first free region runs from 0xC0008000 to 0xC0018000, and its first multiple of 0x10000
    // is 0xC0010000, which leaves 0x8000 bytes. A size of 0x8000 just fits; 0x8001 is one byte too
    // many and goes to the next free region.
    for (const Case c : {Case{0x8000, 0xC0010000}, Case{0x8001, 0xC0100000}}) {
        ScriptedMemory memory(kGranule, regions);
        EXPECT_EQ(Address(SFSE::detail::AllocateNear(memory, c.size, 0x140000000)), c.block) << c.size;
        // A region that is too small is passed over without an allocation being tried.
        EXPECT_EQ(memory.allocations.size(), 1u);
    }
}

TEST(AllocateNear, ARegionBeginningBelowTheWindowIsUsedFromTheWindowOn) {
    const std::uint64_t address = 0x7FF612345678;
    // 0x7FF612345678 - 0x80000000 is 0x7FF592345678, rounded up to the next multiple of 0x10000.
    const std::uint64_t lower = 0x7FF592350000;
    ScriptedMemory memory(kGranule,
                          {Free(kGranule, 0x7FF600000000 - kGranule), Busy(0x7FF600000000, 0x100000000)});
    EXPECT_EQ(Address(SFSE::detail::AllocateNear(memory, 0x100, address)), lower);
    EXPECT_EQ(memory.queries, std::vector<std::uint64_t>{lower});
}

TEST(AllocateNear, ARefusedRegionIsSkippedWithOneWarning) {
    EVTTest::CapturedLog log;
    ScriptedMemory memory(kGranule,
                          {Free(0xC0000000, 0x20000), Busy(0xC0020000, 0x10000), Free(0xC0030000, 0x10000)});
    // The refused region holds a second aligned address, 0xC0010000. It is not tried: one refusal
    // gives up the whole region.
    memory.refused = {0xC0000000};
    EXPECT_EQ(Address(SFSE::detail::AllocateNear(memory, 0x100, 0x140000000)), 0xC0030000u);
    EXPECT_EQ(memory.allocations, (decltype(memory.allocations){{0xC0000000, 0x100}, {0xC0030000, 0x100}}));
    // 0x1E7 is ERROR_INVALID_ADDRESS, the code that allocate returns for a refused address.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[W] VirtualAlloc failed with code: 0x000001E7"});
}

TEST(AllocateNear, AFailedQueryEndsTheSearchWithAnError) {
    EVTTest::CapturedLog log;
    ScriptedMemory memory(kGranule, {Busy(0xC0000000, 0x10000)});
    EXPECT_EQ(SFSE::detail::AllocateNear(memory, 0x100, 0x140000000), nullptr);
    // The second query is where the busy region ends. No region is listed there, so it fails with
    // ERROR_INVALID_PARAMETER, 0x57 in the log.
    EXPECT_EQ(memory.queries, (std::vector<std::uint64_t>{0xC0000000, 0xC0010000}));
    EXPECT_TRUE(memory.allocations.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[E] VirtualQuery failed with code: 0x00000057"});
}

TEST(AllocateNear, WithoutAGranularityOneRegionIsExaminedAndNothingAllocated) {
    ScriptedMemory memory(0, {Free(0, 0x7FFF0000)});
    EXPECT_EQ(SFSE::detail::AllocateNear(memory, 0x100, 0x140000000), nullptr);
    // Without a granularity this window is empty, from 0 to 0, yet the region at 0 is still
    // queried once before the search gives up.
    EXPECT_EQ(memory.queries, std::vector<std::uint64_t>{0});
    EXPECT_TRUE(memory.allocations.empty());
}

TEST(Trampoline, AdoptFillsTheBlockAndGivesTheEarlierBlockBack) {
    EVTTest::CapturedLog log;
    // The expected lines are debug messages, which a higher level would drop.
    spdlog::default_logger()->set_level(spdlog::level::trace);
    // Declared outside the inner block because the trampoline's destructor still calls the
    // deleter, which appends here.
    std::vector<std::pair<void*, std::uint64_t>> released;
    const auto release = [&released](void* block, std::uint64_t size) { released.emplace_back(block, size); };
    // Longer than the 256 bytes adopted, so that a fill running past the end shows up at index
    // 256.
    std::vector<unsigned char> first(300, 0);
    std::vector<unsigned char> second(64, 0);
    {
        SFSE::Trampoline trampoline("Test");
        trampoline.adopt(first.data(), 256, release);
        EXPECT_TRUE(
            std::all_of(first.begin(), first.begin() + 256, [](unsigned char b) { return b == 0xCC; }));
        EXPECT_EQ(first[256], 0);
        EXPECT_EQ(trampoline.data(), first.data());
        EXPECT_EQ(trampoline.capacity(), 256u);
        EXPECT_EQ(trampoline.used(), 0u);
        EXPECT_TRUE(released.empty());

        trampoline.adopt(second.data(), 64); // a host block: no deleter
        EXPECT_EQ(released, (decltype(released){{first.data(), 256}}));
        EXPECT_EQ(second[63], 0xCC);
        trampoline.reset();
        EXPECT_EQ(released.size(), 1u) << "a block without a deleter is not given back";
        EXPECT_EQ(trampoline.data(), nullptr);
        EXPECT_EQ(trampoline.capacity(), 0u);

        // An empty block is accepted, and its log line shows 00.00% although the capacity it is a
        // share of is 0. It has no deleter, so the next adopt releases nothing.
        trampoline.adopt(second.data(), 0);
        trampoline.adopt(first.data(), 128, release);
    }
    // The second release carries 128, the size given to the last adopt, not the 256 of the earlier
    // one for the same memory.
    EXPECT_EQ(released, (decltype(released){{first.data(), 256}, {first.data(), 128}})) << "destruction";
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[D] Test => 0B / 256B (00.00%)", "[D] Test => 0B / 64B (00.00%)",
                                        "[D] Test => 0B / 0B (00.00%)", "[D] Test => 0B / 128B (00.00%)"}));
}

// One past the last byte of the first section that ReadSections lists for the running executable.
std::uint64_t EndOfCode() {
    const auto text = REL::detail::ReadSections(GetModuleHandleW(nullptr))[0];
    return text.start + text.size;
}

// Reserved within reach, and nothing committed before the first code.
void ExpectReservedBlockNear(const SFSE::Trampoline& trampoline, std::uint64_t size, std::uint64_t address) {
    // A failed ASSERT_ leaves this helper but not the test that called it; the test goes on with
    // its next line.
    ASSERT_NE(trampoline.data(), nullptr);
    const std::uint64_t block = Address(trampoline.data());
    // The smaller address is taken from the larger, since an unsigned difference the other way
    // round would wrap to a huge number.
    EXPECT_LE(block > address ? block - address : address - block, kTwoGiB) << std::hex << block;
    EXPECT_EQ(trampoline.capacity(), size);
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(VirtualQuery(trampoline.data(), &info, sizeof(info)), 0u);
    EXPECT_EQ(info.State, static_cast<DWORD>(MEM_RESERVE));
}

// Gives 0 when the query fails or the page is not committed, as only committed pages have a
// protection to report. 0 is none of the PAGE_ constants, so it cannot pass for a real access.
DWORD Protection(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(address, &info, sizeof(info)) == 0 || info.State != MEM_COMMIT ? 0 : info.Protect;
}

// mov eax, 42; ret
constexpr unsigned char kReturn42[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};

TEST(Trampoline, CreatesAReservedBlockWithinReachOfTheCodeThatRunsWhatIsWrittenAndReleasesIt) {
    void* block = nullptr;
    {
        SFSE::Trampoline trampoline("Test");
        trampoline.create(256, reinterpret_cast<void*>(static_cast<std::uintptr_t>(EndOfCode())));
        ExpectReservedBlockNear(trampoline, 256, EndOfCode());
        block = trampoline.data();

        void* code = trampoline.write_code(kReturn42, sizeof(kReturn42));
        ASSERT_EQ(code, block);
        EXPECT_EQ(Protection(block), static_cast<DWORD>(PAGE_EXECUTE_READ));
        // Running the bytes shows that the page really is executable, which the reported
        // protection alone would not.
        EXPECT_EQ(reinterpret_cast<int (*)()>(code)(), 42);
        const auto* bytes = static_cast<const unsigned char*>(block);
        EXPECT_TRUE(std::equal(std::begin(kReturn42), std::end(kReturn42), bytes));
        EXPECT_TRUE(
            std::all_of(bytes + sizeof(kReturn42), bytes + 256, [](unsigned char b) { return b == 0xCC; }));

        void* second = trampoline.write_code(kReturn42, sizeof(kReturn42));
        // The second piece starts directly after the six bytes of the first, with no padding
        // between them.
        EXPECT_EQ(second, bytes + sizeof(kReturn42));
        EXPECT_EQ(Protection(block), static_cast<DWORD>(PAGE_EXECUTE_READ));
        EXPECT_EQ(reinterpret_cast<int (*)()>(second)(), 42);
        EXPECT_EQ(trampoline.used(), 2 * sizeof(kReturn42));
    }
    MEMORY_BASIC_INFORMATION info{};
    // The trampoline is gone by now, so the pointer serves as an address to query and must not be
    // dereferenced.
    ASSERT_NE(VirtualQuery(block, &info, sizeof(info)), 0u);
    EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
}

TEST(Trampoline, AReservedBlockIsCommittedAtTheFirstCodeAndWritableOnlyWhileCodeIsWritten) {
    EVTTest::CapturedLog log;
    using Call = ScriptedMemory::PageCall;
    // Ordinary memory plays the reserved pages: the page calls are merely recorded, while the
    // bytes written can be read back.
    std::vector<unsigned char> block(256, 0);
    ScriptedMemory memory(kGranule, {});
    SFSE::Trampoline trampoline("Test");
    trampoline.adopt_reserved(block.data(), 256, memory, {});
    EXPECT_TRUE(memory.pageCalls.empty());
    EXPECT_EQ(block[0], 0) << "reserved pages cannot be touched";

    EXPECT_EQ(trampoline.write_code(kReturn42, sizeof(kReturn42)), block.data());
    // The first code commits the whole 256 bytes, not just the six needed, and the 0xCC fill that
    // adopt does at once happens here. Later code switches the access without another commit.
    EXPECT_EQ(memory.pageCalls, (std::vector<Call>{{"commit read-write", block.data(), 256},
                                                   {"execute-read", block.data(), 256}}));
    EXPECT_TRUE(std::equal(std::begin(kReturn42), std::end(kReturn42), block.begin()));
    EXPECT_TRUE(std::all_of(block.begin() + sizeof(kReturn42), block.end(),
                            [](unsigned char b) { return b == 0xCC; }));

    EXPECT_EQ(trampoline.write_code(kReturn42, 1), block.data() + sizeof(kReturn42));
    EXPECT_EQ(memory.pageCalls, (std::vector<Call>{{"commit read-write", block.data(), 256},
                                                   {"execute-read", block.data(), 256},
                                                   {"read-write", block.data(), 256},
                                                   {"execute-read", block.data(), 256}}));
    EXPECT_EQ(block[sizeof(kReturn42)], 0xB8);

    // Seven bytes are used, so 249 are left and 250 is one too many.
    EXPECT_EQ(trampoline.write_code(block.data(), 250), nullptr);
    EXPECT_EQ(memory.pageCalls.size(), 4u) << "nothing is switched for code that does not fit";
    EXPECT_EQ(trampoline.used(), sizeof(kReturn42) + 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[E] Test: no room for 250B of code, 7B / 256B used"});
}

TEST(Trampoline, APageCallThatFailsHandsOutNoCode) {
    struct Case {
        std::size_t failing;
        std::string line;
        unsigned char first; // the block's first byte afterwards
    };
    // A failed commit leaves the block untouched, so its first byte is still 0. When the switch to
    // execute-read fails, the code has already been copied, hence 0xB8, but the caller still gets
    // null.
    const Case cases[] = {
        {1, "[E] VirtualAlloc failed with code: 0x00000008", 0},
        {2, "[E] VirtualProtect failed with code: 0x000001E7", 0xB8},
    };
    for (const Case& c : cases) {
        EVTTest::CapturedLog log;
        std::vector<unsigned char> block(256, 0);
        ScriptedMemory memory(kGranule, {});
        memory.failing = c.failing;
        SFSE::Trampoline trampoline("Test");
        trampoline.adopt_reserved(block.data(), 256, memory, {});
        EXPECT_EQ(trampoline.write_code(kReturn42, sizeof(kReturn42)), nullptr) << c.failing;
        // The failing call is the last one: nothing is retried or switched back after it.
        EXPECT_EQ(memory.pageCalls.size(), c.failing);
        EXPECT_EQ(block[0], c.first) << c.failing;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST(TrampolineDeathTest, NoFreeMemoryNearTheAddressIsFatal) {
    // The address lies above the user address range, and so does the window around it, so no block
    // can be found. The pattern leaves the source line open with \d+, so edits to Trampoline.cpp
    // do not break the match.
    EXPECT_FATAL_MATCHING(
        {
            SFSE::Trampoline trampoline("Test");
            trampoline.create(256, reinterpret_cast<void*>(std::uintptr_t{0xFFFF800000000000}));
        },
        R"(box text=\[SFSE/Trampoline\.cpp\(\d+\): failed to create trampoline\])");
}

TEST(ReserveTrampolineDeathTest, AZeroSizeIsFatal) {
    EXPECT_FATAL_MATCHING(
        SFSE::ReserveTrampoline(0, true),
        R"(box text=\[SFSE/Trampoline\.cpp\(\d+\): cannot create a trampoline with a zero size\])");
}

// The host's trampoline interface, handing out one static block, or nothing.
struct HostTrampoline {
    alignas(16) static inline unsigned char pool[256] = {};
    // Tests change these and expect exact counts, so each relies on the starting values given
    // here, as a fresh process has them.
    static inline bool answers = true;
    static inline int poolRequests = 0;
    static inline std::uint64_t requestedSize = 0;

    static void* from_branch_pool(std::uint32_t, std::uint64_t size) {
        ++poolRequests;
        requestedSize = size;
        return answers ? pool : nullptr;
    }

    // Both function slots hold the same function, so a request through either one is counted and
    // answered alike.
    static inline SFSE::TrampolineInterface trampoline{1, &from_branch_pool, &from_branch_pool};
};

std::atomic<int> allocations{0};
// Has to be set before the patched import is called, because CountedVirtualAlloc calls through it
// without a check.
void* originalVirtualAlloc = nullptr;
LPVOID WINAPI CountedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
    ++allocations;
    return reinterpret_cast<decltype(&VirtualAlloc)>(originalVirtualAlloc)(address, size, type, protect);
}

class ReserveTrampoline : public testing::Test {
protected:
    EVTTest::BorrowedVersion version;
    EVTTest::ImportPatch countAllocations{GetModuleHandleW(nullptr), "kernel32.dll", "VirtualAlloc",
                                          reinterpret_cast<void*>(&CountedVirtualAlloc)};
    EVTTest::CapturedLog log;

    ReserveTrampoline() {
        originalVirtualAlloc = countAllocations.original();
        // Listing the interface is not enough for the library to see it: a test must also pass
        // FakeHost::load to SFSE::Init.
        FakeHost::interfaces = {{SFSE::TrampolineInterface::kNumber, &HostTrampoline::trampoline}};
    }

    void SetUp() override {
        // Checked here because ASSERT_ cannot be used in a constructor; a failure in SetUp also
        // keeps the test body from running.
        ASSERT_TRUE(version.active());
        ASSERT_TRUE(countAllocations.active());
        spdlog::default_logger()->set_level(spdlog::level::trace);
    }

    static std::uint64_t end_of_game_code() {
        const auto& text = REL::Module::Current().section(REL::SectionKind::text_exec);
        return text.start + text.size;
    }
};

TEST_F(ReserveTrampoline, TakesTheHostBlockWithoutAllocating) {
    SFSE::Init(&FakeHost::load, false);
    SFSE::ReserveTrampoline(256, true);
    const SFSE::Trampoline& trampoline = SFSE::DefaultTrampoline();
    EXPECT_EQ(trampoline.data(), HostTrampoline::pool);
    EXPECT_EQ(HostTrampoline::requestedSize, 256u);
    EXPECT_TRUE(std::all_of(std::begin(HostTrampoline::pool), std::end(HostTrampoline::pool),
                            [](unsigned char b) { return b == 0xCC; }));
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[D] Default Trampoline => 0B / 256B (00.00%)"});

    // The host's pool keeps the access the host gave it.
    const DWORD before = Protection(HostTrampoline::pool);
    EXPECT_EQ(SFSE::DefaultTrampoline().write_code(kReturn42, sizeof(kReturn42)), HostTrampoline::pool);
    EXPECT_EQ(HostTrampoline::pool[0], 0xB8);
    // A block from adopt_reserved would now be execute-read. The host's block is written without
    // any change of access, so its owner must have made it writable beforehand.
    EXPECT_EQ(Protection(HostTrampoline::pool), before);
    EXPECT_EQ(allocations.load(), 0);
}

TEST_F(ReserveTrampoline, AllocatesItselfWhenNotToTryTheHost) {
    SFSE::Init(&FakeHost::load, false);
    SFSE::ReserveTrampoline(256, false);
    EXPECT_EQ(HostTrampoline::poolRequests, 0);
    ExpectReservedBlockNear(SFSE::DefaultTrampoline(), 256, end_of_game_code());
    // The single call is the reservation. Committing waits for the first code, and none is written
    // here.
    EXPECT_EQ(allocations.load(), 1);
}

TEST_F(ReserveTrampoline, AllocatesItselfSilentlyWhenTheHostHasNothing) {
    HostTrampoline::answers = false;
    SFSE::Init(&FakeHost::load, false);
    SFSE::ReserveTrampoline(256, true);
    EXPECT_EQ(HostTrampoline::poolRequests, 1);
    ExpectReservedBlockNear(SFSE::DefaultTrampoline(), 256, end_of_game_code());
    // The usual size line is the whole log: the host's null answer leaves no warning or error.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[D] Default Trampoline => 0B / 256B (00.00%)"});
}

TEST_F(ReserveTrampoline, AllocatesItselfWithoutAHostInterface) {
    // SFSE::Init has not been called, so asking to try the host finds no interface and the block
    // is allocated as if the flag were false.
    SFSE::ReserveTrampoline(256, true);
    const SFSE::Trampoline& trampoline = SFSE::DefaultTrampoline();
    EXPECT_EQ(trampoline.name(), "Default Trampoline");
    // Each call returns the same object, so code written through one reference uses up room seen
    // through the others.
    EXPECT_EQ(&trampoline, &SFSE::DefaultTrampoline());
    ExpectReservedBlockNear(trampoline, 256, end_of_game_code());
}

} // namespace
