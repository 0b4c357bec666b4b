// The first loader's work as the plugin does it under Windows: IDDatabase::load_file on a real address
// library file, timed against the floor of the same machine in the same process (read the file, then fill a
// fresh paging-file mapping of the table's size), in alternating rounds. A file with its records out of order
// is timed against the floor plus std::sort on the same table. Prints min / median / max and the ratios of
// the medians.
//
// everthrust_load_benchmark.exe [--rounds=N]

#include "Checksum.h"
#include "LibraryShapes.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/BufferedByteSource.h"
#include "REL/IDDatabase.h"
#include "RealDataFiles.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using EVTBench::Bytes;
using EVTBench::Checksum;
using REL::database::entry_t;
using SFSE::windows::MappedView;
using SFSE::windows::UniqueHandle;

double Now() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e3;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / ticksPerMs;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "everthrust_load_benchmark: %s (error %lu)\n", what.c_str(), GetLastError());
    std::exit(2);
}

// A fresh, unnamed paging-file mapping of `size` bytes with its one view.
struct FreshMapping {
    UniqueHandle mapping;
    MappedView view;

    explicit FreshMapping(std::uint64_t size)
        : mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                     static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr)) {
        if (mapping) {
            view = MappedView(MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                            static_cast<SIZE_T>(size)));
        }
        if (!view) {
            Fail("cannot create a mapping");
        }
    }
};

struct Library {
    std::string name;
    std::wstring path;
    Bytes bytes;
    std::uint32_t count = 0;
};

// What a loader cannot avoid: read the file (in the decoder's blocks, into a buffer of its size), then write
// every byte of a fresh mapping of the table's size. Unmapping is not timed, as for the loader.
double Floor(const Library& library, std::unique_ptr<FreshMapping>& keep) {
    const double start = Now();
    const UniqueHandle file(CreateFileW(
        library.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        Fail("cannot open " + std::filesystem::path(library.path).string());
    }
    const std::size_t capacity = REL::database::BufferedByteSource::kDefaultCapacity;
    const auto buffer = std::make_unique<std::uint8_t[]>(capacity);
    std::uint64_t sum = 0;
    for (DWORD got = 0;; sum ^= Checksum(buffer.get(), got)) {
        if (!ReadFile(file.get(), buffer.get(), static_cast<DWORD>(capacity), &got, nullptr)) {
            Fail("cannot read the file");
        }
        if (got == 0) {
            break;
        }
    }
    keep = std::make_unique<FreshMapping>(std::uint64_t{library.count} * sizeof(entry_t));
    std::fill_n(static_cast<entry_t*>(keep->view.get()), library.count, entry_t{sum, sum});
    return Now() - start;
}

// The plugin's own first load; the database, and with it the shared mapping, is given back untimed.
double Load(const Library& library, std::unique_ptr<REL::IDDatabase>& keep) {
    keep = std::make_unique<REL::IDDatabase>();
    const double start = Now();
    keep->load_file(library.path, EVTBench::kRealVersion, REL::addresslib::kUnknownPlatform);
    const double elapsed = Now() - start;
    if (keep->table().size() != library.count) {
        Fail("the load did not produce the table");
    }
    return elapsed;
}

// std::sort alone on the library's decoded records, copied (untimed) into fresh memory.
double SortOnly(const std::vector<entry_t>& decoded) {
    FreshMapping memory(decoded.size() * sizeof(entry_t));
    auto* table = static_cast<entry_t*>(memory.view.get());
    std::copy(decoded.begin(), decoded.end(), table);
    const double start = Now();
    std::sort(table, table + decoded.size(), [](const entry_t& l, const entry_t& r) { return l.id < r.id; });
    return Now() - start;
}

struct Series {
    std::string name;
    std::vector<double> times;

    double median() const {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 != 0 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    void print() const {
        std::printf("%-18s %4zu rounds  min %8.3f  median %8.3f  max %8.3f ms\n", name.c_str(), times.size(),
                    *std::min_element(times.begin(), times.end()), median(),
                    *std::max_element(times.begin(), times.end()));
    }
};

void PrintRatio(const char* what, double load, double floor, double target) {
    const double ratio = load / floor;
    std::printf("ratio %-34s %8.3f ms / %8.3f ms = %.3f (target <= %.2f: %s)\n", what, load, floor, ratio,
                target, ratio <= target ? "met" : "MISSED");
}

Library Prepare(const std::string& name, Bytes bytes, std::wstring path) {
    Library library{name, std::move(path), std::move(bytes)};
    library.count = EVTBench::EntryCount(library.bytes);
    return library;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 31;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.starts_with("--rounds=")) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: everthrust_load_benchmark [--rounds=N]\n");
            return 2;
        }
    }

    const std::filesystem::path realPath = EVTTest::RealDataFile("versionlib-1-14-74-0.bin");
    Bytes realBytes = EVTBench::RealLibrary();
    if (realBytes.empty()) {
        Fail("real address library file not found; set EVERTHRUST_REALDATA");
    }
    const Library real = Prepare("real", std::move(realBytes), realPath.wstring());

    const std::filesystem::path shuffledPath =
        std::filesystem::temp_directory_path() / "everthrust-bench-shuffled.bin";
    Bytes shuffledBytes = EVTBench::ShuffledRealLibrary(20'241);
    std::ofstream(shuffledPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(shuffledBytes.data()),
               static_cast<std::streamsize>(shuffledBytes.size()));
    const Library shuffled = Prepare("shuffled", std::move(shuffledBytes), shuffledPath.wstring());
    const std::vector<entry_t> shuffledTable = EVTBench::DecodedTable(shuffled.bytes);

    Series floorReal{"floor/real", {}};
    Series loadReal{"load/real", {}};
    Series floorShuffled{"floor/shuffled", {}};
    Series loadShuffled{"load/shuffled", {}};
    Series sortShuffled{"sort/shuffled", {}};
    std::unique_ptr<FreshMapping> floorMemory;
    std::unique_ptr<REL::IDDatabase> database;
    const auto floor = [&floorMemory](const Library& library, Series& series) {
        series.times.push_back(Floor(library, floorMemory));
        floorMemory.reset();
    };
    const auto load = [&database](const Library& library, Series& series) {
        series.times.push_back(Load(library, database));
        database.reset();
    };

    // One untimed round warms the file cache and the code; then each pair runs in both orders in turn.
    floor(real, floorReal);
    load(real, loadReal);
    floorReal.times.clear();
    loadReal.times.clear();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            floor(real, floorReal);
            load(real, loadReal);
            floor(shuffled, floorShuffled);
            load(shuffled, loadShuffled);
        } else {
            load(real, loadReal);
            floor(real, floorReal);
            load(shuffled, loadShuffled);
            floor(shuffled, floorShuffled);
        }
        sortShuffled.times.push_back(SortOnly(shuffledTable));
    }
    std::filesystem::remove(shuffledPath);

    std::printf("IDDatabase::load_file against the floor, %u and %u entries\n", real.count, shuffled.count);
    for (const Series* series : {&floorReal, &loadReal, &floorShuffled, &loadShuffled, &sortShuffled}) {
        series->print();
    }
    std::printf("\nAt the median:\n");
    PrintRatio("load/real vs floor", loadReal.median(), floorReal.median(), 1.3);
    PrintRatio("load/shuffled vs floor+sort", loadShuffled.median(),
               floorShuffled.median() + sortShuffled.median(), 1.0);
    return 0;
}
