// Helper threads fault a fresh table's pages in while the decoder fills it: never more of them than the
// machine can spare, every page touched once among them, and not one byte of the table changed.

#include "REL/PagePrefault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

using REL::database::PagePrefault;

TEST(PagePrefault, HelpersLeaveTheDecoderAProcessorAndSkipSmallTables) {
    struct Case {
        unsigned processors;
        std::size_t pages;
        unsigned helpers;
    };
    for (const Case& c : {Case{0, 4096, 0}, Case{1, 4096, 0}, Case{2, 4096, 1}, Case{3, 4096, 2},
                          Case{4, 4096, 3}, Case{15, 4096, 3}, Case{64, 4096, 3},
                          Case{8, PagePrefault::kLeastPages - 1, 0}, Case{8, PagePrefault::kLeastPages, 3}}) {
        EXPECT_EQ(PagePrefault::helpers_for(c.processors, c.pages), c.helpers)
            << c.processors << " processors, " << c.pages << " pages";
    }
}

constexpr std::size_t kPage = 4096;

// Memory that starts `shift` bytes past a page boundary, filled with a pattern a touch must not change.
struct Table {
    std::vector<std::uint64_t> words;
    std::byte* begin;
    std::size_t size;

    Table(std::size_t pages, std::size_t shift, std::size_t cut)
        : words((pages + 2) * kPage / sizeof(std::uint64_t)) {
        auto* raw = reinterpret_cast<std::byte*>(words.data());
        begin = raw + (kPage - reinterpret_cast<std::uintptr_t>(raw) % kPage) % kPage + shift;
        size = pages * kPage - cut;
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = 0x9E37'79B9'7F4A'7C15u * (i + 1);
        }
    }
    std::span<std::byte> memory() const { return {begin, size}; }
};

TEST(PagePrefault, HelpersTouchEveryPageOnceAndChangeNothing) {
    struct Case {
        std::size_t pages, shift, cut, expected;
    };
    // A page counts when a whole word at its boundary lies inside the memory.
    for (const Case& c :
         {Case{200, 0, 0, 200}, Case{200, 8, 0, 200}, Case{200, 8, 8, 199}, Case{200, 0, kPage - 8, 200},
          Case{200, 0, kPage - 7, 199}, Case{1, 0, 0, 1}, Case{1, 1, 0, 0}}) {
        const Table table(c.pages, c.shift, c.cut);
        const std::vector<std::uint64_t> before = table.words;
        PagePrefault prefault(table.memory(), kPage);
        EXPECT_EQ(prefault.pages(), c.expected);

        std::vector<std::size_t> touched(3);
        std::vector<std::thread> helpers;
        for (std::size_t& count : touched) {
            helpers.emplace_back([&prefault, &count] { count = prefault.run(); });
        }
        for (std::thread& helper : helpers) {
            helper.join();
        }
        EXPECT_EQ(touched[0] + touched[1] + touched[2], c.expected);
        EXPECT_EQ(table.words, before);
        EXPECT_EQ(prefault.run(), 0u) << "every page was claimed already";
    }
}

TEST(PagePrefault, AStoppedPrefaultTouchesNothingMore) {
    const Table table(300, 0, 0);
    PagePrefault prefault(table.memory(), kPage);
    prefault.stop();
    EXPECT_EQ(prefault.run(), 0u);
}

TEST(PagePrefault, EmptyOrTinyMemoryHasNoPages) {
    EXPECT_EQ(PagePrefault({}, kPage).pages(), 0u);
    std::uint64_t word = 0;
    EXPECT_EQ(PagePrefault({reinterpret_cast<std::byte*>(&word), 4}, kPage).pages(), 0u);
}

} // namespace
