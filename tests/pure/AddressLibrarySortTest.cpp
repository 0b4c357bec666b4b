// Sorting decoded tables: already sorted ones stay as they are, every other one ends in id order with every
// record kept, whatever the spread of its ids.

#include "AddressLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace EVTTest::address_library;

bool ByIdThenOffset(const entry_t& left, const entry_t& right) {
    return left.id != right.id ? left.id < right.id : left.offset < right.offset;
}

struct SortCase {
    const char* what;
    std::size_t size;
    std::function<std::uint64_t(std::mt19937_64&, std::size_t)> id;
};

TEST(AddressLibrarySort, AnyTableEndsInIdOrderWithEveryRecordKept) {
    const SortCase cases[] = {
        {"dense ids, as in real files", 200'000, [](auto&, std::size_t i) { return i * 3 + 1; }},
        {"random over the whole range", 100'000, [](auto& random, std::size_t) { return random(); }},
        {"many duplicates", 100'000, [](auto& random, std::size_t) { return random() % 300; }},
        {"one id throughout", 5'000, [](auto&, std::size_t) { return std::uint64_t{77}; }},
        {"two far apart clusters", 50'000,
         [](auto& random, std::size_t i) { return i % 2 ? kMax64 - random() % 1000 : random() % 1000; }},
        {"small parts only", 40, [](auto& random, std::size_t) { return random() % 10; }},
        {"a few outliers", 60'000,
         [](auto& random, std::size_t i) { return i % 9999 == 0 ? kMax64 - i : random() % 5'000'000; }},
    };
    for (const SortCase& c : cases) {
        std::mt19937_64 random(c.size);
        std::vector<entry_t> table(c.size);
        for (std::size_t i = 0; i < c.size; ++i) {
            table[i] = entry_t{c.id(random, i), random()};
        }
        std::shuffle(table.begin(), table.end(), random);
        std::vector<entry_t> expected = table;
        std::sort(expected.begin(), expected.end(), ByIdThenOffset);

        REL::database::sort_table(table);
        EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](const entry_t& l, const entry_t& r) {
            return l.id < r.id;
        })) << c.what;
        // Records with equal ids may stand in any order among themselves.
        std::sort(table.begin(), table.end(), ByIdThenOffset);
        EXPECT_EQ(table, expected) << c.what;
    }
}

TEST(AddressLibrarySort, ASortedTableIsLeftAsItIs) {
    // Equal ids with their offsets out of order: a sort that ran anyway could reorder them.
    std::vector<entry_t> table;
    for (std::size_t i = 0; i < 50'000; ++i) {
        table.push_back(entry_t{i / 4, 1000 - i % 4});
    }
    const std::vector<entry_t> before = table;
    REL::database::sort_table(table);
    EXPECT_EQ(table, before);
}

} // namespace
