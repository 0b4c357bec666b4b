// The first loader's work natively: decode an address library file into untouched memory and sort it, from
// memory and from a file, against the floor of the same shape measured in the same run (read every byte of
// the file, then fill a table of the same size in untouched memory). Prints the ratio of the medians at the
// end; run with repetitions, see tools/bench.sh.
//
// Then the first load in alternating rounds (--rounds=N, 31 by default), from the file as the plugin reads
// it, each time against floors measured in the same round, in private and in shared memory:
//   floor           read the file, fill a table of the same size in untouched memory (as above);
//   touch           write one byte of each page of untouched memory, nothing else;
//   decode-touched  decode the file into memory whose pages were touched before the clock started;
//   load            decode the file into untouched memory while helper threads fault its pages in
//                   (REL::database::PagePrefault, as many helpers as the plugin starts on this machine);
//   decode          decode the file into untouched memory without helpers, as before them.
// And the decoder's cycles per entry: decoding from memory into touched memory, times the core's clock
// measured in the same round (CoreClock.h); the target holds for a second pass into the same memory, the
// first pass (file and table out of the caches) is shown beside it.

#include "Checksum.h"
#include "CoreClock.h"
#include "DecoderFigures.h"
#include "FreshPages.h"
#include "HeapCount.h"
#include "LibraryShapes.h"
#include "PosixFileSource.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/BufferedByteSource.h"
#include "REL/ByteSource.h"
#include "REL/MemoryByteSource.h"
#include "REL/PagePrefault.h"
#include "Rounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using EVTBench::Bytes;
using EVTBench::Checksum;
using EVTBench::FreshPages;
using REL::database::entry_t;

struct Shape {
    std::string name;
    Bytes bytes;
    std::string path; // the same bytes in a file
    std::uint32_t count = 0;
};

std::string WriteTemporary(const std::string& name, const Bytes& bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("everthrust-bench-" + name + ".bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

void FillTable(const FreshPages& pages, std::uint32_t count, std::uint64_t value) {
    std::fill_n(pages.as<entry_t>(), count, entry_t{value, value});
}

void Decode(REL::database::ByteSource& source, const FreshPages& pages, std::uint32_t count) {
    REL::database::header_t header;
    header.read(source);
    const std::span<entry_t> table(pages.as<entry_t>(), count);
    // As the loader does: a table whose identifiers came in order needs no sort.
    if (!REL::database::unpack_entries(source, header, table)) {
        REL::database::sort_table(table);
    }
}

// The loop shared by every benchmark: untouched table memory each round, given back outside the timing.
template <class Work> void Rounds(benchmark::State& state, const Shape& shape, Work work) {
    std::size_t heap = 0;
    for (auto _ : state) {
        auto pages = std::make_unique<FreshPages>(std::size_t{shape.count} * sizeof(entry_t));
        const std::size_t before = EVTBench::HeapBytes();
        work(*pages);
        heap = EVTBench::HeapBytes() - before;
        benchmark::DoNotOptimize(pages->as<entry_t>());
        benchmark::ClobberMemory();
        state.PauseTiming();
        pages.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = shape.count;
    state.counters["heap_bytes"] = static_cast<double>(heap);
}

void FloorFromMemory(benchmark::State& state, const Shape* shape) {
    Rounds(state, *shape, [shape](const FreshPages& pages) {
        FillTable(pages, shape->count, Checksum(shape->bytes.data(), shape->bytes.size()));
    });
}

void DecodeFromMemory(benchmark::State& state, const Shape* shape) {
    Rounds(state, *shape, [shape](const FreshPages& pages) {
        REL::database::MemoryByteSource source(shape->bytes);
        Decode(source, pages, shape->count);
    });
}

// The floor's work on a file: read it in the decoder's blocks, into a buffer of the decoder's size, then fill
// a table of the same size.
void ReadAndFill(const Shape& shape, const FreshPages& pages) {
    const std::size_t capacity = REL::database::BufferedByteSource::kDefaultCapacity;
    const auto buffer = std::make_unique<std::uint8_t[]>(capacity);
    std::FILE* file = std::fopen(shape.path.c_str(), "rb");
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::uint64_t sum = 0;
    for (std::size_t got; (got = std::fread(buffer.get(), 1, capacity, file)) != 0;) {
        sum ^= Checksum(buffer.get(), got);
    }
    std::fclose(file);
    FillTable(pages, shape.count, sum);
}

// The loader's work on a file: the plugin's block reader and decoder.
void DecodeFile(const Shape& shape, const FreshPages& pages) {
    EVTBench::PosixFileSource source(shape.path);
    Decode(source, pages, shape.count);
}

void FloorFromFile(benchmark::State& state, const Shape* shape) {
    Rounds(state, *shape, [shape](const FreshPages& pages) { ReadAndFill(*shape, pages); });
}

void DecodeFromFile(benchmark::State& state, const Shape* shape) {
    Rounds(state, *shape, [shape](const FreshPages& pages) { DecodeFile(*shape, pages); });
}

// std::sort alone on the decoded table, in untouched memory like the loader's (the copy is not timed).
void SortOnly(benchmark::State& state, const Shape* shape) {
    const std::vector<entry_t> decoded = EVTBench::DecodedTable(shape->bytes);
    for (auto _ : state) {
        state.PauseTiming();
        auto pages = std::make_unique<FreshPages>(decoded.size() * sizeof(entry_t));
        std::copy(decoded.begin(), decoded.end(), pages->as<entry_t>());
        state.ResumeTiming();
        std::sort(pages->as<entry_t>(), pages->as<entry_t>() + decoded.size(),
                  [](const entry_t& left, const entry_t& right) { return left.id < right.id; });
        benchmark::DoNotOptimize(pages->as<entry_t>());
        state.PauseTiming();
        pages.reset();
        state.ResumeTiming();
    }
}

// Keeps the median of every benchmark (or its one result without repetitions), in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Plain text, so the output can be kept in a file as it is.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single) {
                medians_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            }
        }
    }

    const std::map<std::string, double>& medians() const { return medians_; }

private:
    std::map<std::string, double> medians_;
};

void PrintRatio(const std::map<std::string, double>& medians, const std::string& what,
                const std::vector<std::string>& loads, const std::vector<std::string>& floors,
                double target /* 0: none */) {
    double load = 0;
    double floor = 0;
    for (const auto& name : loads) {
        if (!medians.contains(name)) {
            return;
        }
        load += medians.at(name);
    }
    for (const auto& name : floors) {
        if (!medians.contains(name)) {
            return;
        }
        floor += medians.at(name);
    }
    const double ratio = load / floor;
    std::printf("ratio %-40s %8.3f ms / %8.3f ms = %.3f", what.c_str(), load, floor, ratio);
    if (target > 0) {
        std::printf(" (target <= %.2f: %s)", target, ratio <= target ? "met" : "MISSED");
    }
    std::printf("\n");
}

void TouchPages(const FreshPages& pages) {
    auto* bytes = pages.as<volatile std::uint8_t>();
    for (std::size_t at = 0; at < pages.size(); at += 4096) {
        bytes[at] = 0;
    }
}

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The measures of one kind of memory, one series each.
struct MemoryRounds {
    bool shared;
    EVTBench::Series floor, touch, decodeTouched, load, decode;

    std::array<EVTBench::Series*, 5> all() { return {&floor, &touch, &decodeTouched, &load, &decode}; }
};

void RunRound(const Shape& shape, MemoryRounds& rounds, int round, unsigned helpers) {
    const std::size_t size = std::size_t{shape.count} * sizeof(entry_t);
    // Each measure times its work on pages of its own, untouched unless it asks for them touched first.
    const auto measure = [&](EVTBench::Series& series, bool touchedFirst, const auto& work) {
        FreshPages pages(size, rounds.shared);
        if (touchedFirst) {
            TouchPages(pages);
        }
        const auto start = std::chrono::steady_clock::now();
        work(pages);
        series.values.push_back(Milliseconds(start));
    };
    const auto decodeWithHelpers = [&](const FreshPages& pages) {
        REL::database::PagePrefault prefault({pages.as<std::byte>(), size}, 4096);
        std::thread threads[REL::database::PagePrefault::kMostHelpers];
        for (unsigned i = 0; i < helpers; ++i) {
            threads[i] = std::thread([&prefault] { prefault.run(); });
        }
        DecodeFile(shape, pages);
        prefault.stop();
        for (unsigned i = 0; i < helpers; ++i) {
            threads[i].join();
        }
    };
    const auto fill = [&](const FreshPages& pages) { ReadAndFill(shape, pages); };
    const auto decode = [&](const FreshPages& pages) { DecodeFile(shape, pages); };
    const std::function<void()> measures[] = {
        [&] { measure(rounds.floor, false, fill); },
        [&] { measure(rounds.touch, false, TouchPages); },
        [&] { measure(rounds.decodeTouched, true, decode); },
        [&] { measure(rounds.load, false, decodeWithHelpers); },
        [&] { measure(rounds.decode, false, decode); },
    };
    constexpr int count = static_cast<int>(std::size(measures));
    for (int i = 0; i < count; ++i) {
        measures[(i + round) % count]();
    }
}

// The decoder alone, from memory into touched memory, two passes (DecoderFigures.h).
EVTBench::DecoderPasses DecoderPerEntry(const Shape& shape) {
    FreshPages pages(std::size_t{shape.count} * sizeof(entry_t));
    TouchPages(pages);
    const auto pass = [&] {
        REL::database::MemoryByteSource source(shape.bytes);
        REL::database::header_t header;
        header.read(source);
        const auto start = std::chrono::steady_clock::now();
        REL::database::unpack_entries(source, header, {pages.as<entry_t>(), shape.count});
        return Milliseconds(start) * 1e6 / shape.count;
    };
    const double first = pass();
    return {first, pass()};
}

void FirstLoadRounds(const Shape& shape, int roundCount) {
    const auto processors = static_cast<unsigned>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    const unsigned helpers = REL::database::PagePrefault::helpers_for(processors, std::size_t{shape.count} *
                                                                                      sizeof(entry_t) / 4096);
    MemoryRounds kinds[] = {{false,
                             {"floor/private", {}},
                             {"touch/private", {}},
                             {"decode-touched/private", {}},
                             {"load/private", {}},
                             {"decode/private", {}}},
                            {true,
                             {"floor/shared", {}},
                             {"touch/shared", {}},
                             {"decode-touched/shared", {}},
                             {"load/shared", {}},
                             {"decode/shared", {}}}};
    EVTBench::DecoderFigures decoder(shape.name);
    for (int round = -1; round < roundCount; ++round) { // round -1 warms up and is dropped
        for (int k = 0; k < 2; ++k) {
            RunRound(shape, kinds[(k + round + 2) % 2], round + 1, helpers);
        }
        const double gigahertz = EVTBench::CoreGigahertz();
        decoder.add(gigahertz, DecoderPerEntry(shape));
        if (round == -1) {
            for (MemoryRounds& kind : kinds) {
                for (EVTBench::Series* series : kind.all()) {
                    series->values.clear();
                }
            }
            decoder.clear();
        }
    }
    std::printf("\nThe first load of %s from its file, %d alternating rounds, %u processors, %u helpers\n",
                shape.name.c_str(), roundCount, processors, helpers);
    for (MemoryRounds& kind : kinds) {
        for (const EVTBench::Series* series : kind.all()) {
            series->print("ms");
        }
    }
    decoder.print_series();
    std::printf("\nRound by round:\n");
    using EVTBench::RatioSeries;
    for (const MemoryRounds& kind : kinds) {
        const std::string memory = kind.shared ? "shared" : "private";
        EVTBench::PrintRatio(RatioSeries("load/" + memory + " vs floor", kind.load, kind.floor),
                             kind.shared ? 0 : 0.7);
        EVTBench::PrintRatio(RatioSeries("touch/" + memory + " vs floor", kind.touch, kind.floor), 0);
        EVTBench::PrintRatio(
            RatioSeries("decode-touched/" + memory + " vs floor", kind.decodeTouched, kind.floor), 0);
        EVTBench::PrintRatio(RatioSeries("decode/" + memory + " vs floor", kind.decode, kind.floor), 0);
    }
    EVTBench::PrintRatio(RatioSeries("decode/shared vs decode/private", kinds[1].decode, kinds[0].decode), 0);
    EVTBench::PrintRatio(RatioSeries("load/shared vs floor/private", kinds[1].load, kinds[0].floor), 0);
    decoder.print_target(40);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 31;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--rounds=")) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
            for (int j = i; j + 1 < argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);

    std::vector<Shape> shapes;
    if (Bytes real = EVTBench::RealLibrary(); !real.empty()) {
        shapes.push_back({"real", std::move(real), {}, 0});
        shapes.push_back({"shuffled", EVTBench::ShuffledRealLibrary(20'241), {}, 0});
    } else {
        std::fprintf(stderr, "real address library file not found; set EVERTHRUST_REALDATA\n");
    }
    shapes.push_back({"synthetic", EVTBench::SyntheticLibrary(2'000'000, 1'714), {}, 0});
    for (Shape& shape : shapes) {
        shape.count = EVTBench::EntryCount(shape.bytes);
        shape.path = WriteTemporary(shape.name, shape.bytes);
    }

    for (const Shape& shape : shapes) {
        const auto add = [&shape](const std::string& name,
                                  void (*function)(benchmark::State&, const Shape*)) {
            benchmark::RegisterBenchmark((name + "/" + shape.name).c_str(), function, &shape)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("floor/memory", FloorFromMemory);
        add("decode/memory", DecodeFromMemory);
        add("floor/file", FloorFromFile);
        add("decode/file", DecodeFromFile);
        if (shape.name == "shuffled") {
            add("sort", SortOnly);
        }
    }

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& medians = reporter.medians();
    std::printf("\nAt the median:\n");
    for (const char* source : {"file", "memory"}) {
        const std::string from = source;
        PrintRatio(medians, "decode/" + from + "/real vs floor", {"decode/" + from + "/real"},
                   {"floor/" + from + "/real"}, 1.5);
        PrintRatio(medians, "decode/" + from + "/synthetic vs floor", {"decode/" + from + "/synthetic"},
                   {"floor/" + from + "/synthetic"}, 0);
        PrintRatio(medians, "decode/" + from + "/shuffled vs floor+sort", {"decode/" + from + "/shuffled"},
                   {"floor/" + from + "/shuffled", "sort/shuffled"}, 1.0);
    }
    for (const Shape& shape : shapes) {
        if (shape.name == "real") {
            FirstLoadRounds(shape, rounds);
        }
    }
    for (const Shape& shape : shapes) {
        std::filesystem::remove(shape.path);
    }
    return 0;
}
