// Decoding and sorting a real address library table from memory, the work the first loader in a game process
// does.

#include "REL/AddressLibraryFormat.h"
#include "REL/ByteSource.h"
#include "RealDataFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The format-2 file with the most entries.
const Bytes& largest_file() {
    static const Bytes bytes =
        everthrust::test::ReadBytes(everthrust::test::RealDataFile("versionlib-1-14-74-0.bin"));
    return bytes;
}

REL::database::header_t read_header(REL::database::ByteSource& source) {
    REL::database::header_t header;
    header.read(source);
    return header;
}

void BM_DecodeAndSort(benchmark::State& state, bool shuffled_ids) {
    const Bytes& bytes = largest_file();
    if (bytes.empty()) {
        state.SkipWithError("real address library file not found; set EVERTHRUST_REALDATA");
        return;
    }
    std::vector<REL::database::entry_t> table;
    for (auto _ : state) {
        REL::database::MemoryByteSource source(bytes);
        const auto header = read_header(source);
        table.resize(header.address_count);
        REL::database::unpack_entries(source, header, table);
        if (shuffled_ids) {
            // Reversing defeats the already-sorted shortcut, showing the cost of a file stored out of order.
            state.PauseTiming();
            std::reverse(table.begin(), table.end());
            state.ResumeTiming();
        }
        REL::database::sort_table(table);
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(BM_DecodeAndSort, file_order, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeAndSort, reversed_before_sort, true)->Unit(benchmark::kMillisecond);

} // namespace
