// The first loader's work as the plugin does it under Windows: IDDatabase::load_file on a real address
// library file, timed against floors of the same machine in the same process, in rounds whose order changes
// from round to round:
//   floor           read the file, then fill a fresh paging-file mapping of the table's size;
//   touch           create a fresh mapping of that size and write one byte of each page, nothing else;
//   decode-touched  read and decode the file into a mapping whose pages were touched before the clock
//   started.
// Every load makes a mapping of its own: each round's file states a game version of its own, and the load
// checks first that no mapping of that name exists, so a table another process made can never pass for a
// first load. A file with its records out of order is timed against the floor plus std::sort on the same
// table. The decoder's cycles per entry are its time decoding from memory into touched memory times the
// core's clock, measured in the same round (CoreClock.h): the target holds for a second pass into the same
// memory, the first pass (file and table out of the caches) is shown beside it. Prints min / median / max of
// every time and of every ratio taken round by round.
//
// everthrust_load_benchmark.exe [--rounds=N]

#include "Checksum.h"
#include "CoreClock.h"
#include "DecoderFigures.h"
#include "LibraryShapes.h"
#include "REL/AddressLibraryFileName.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/BufferedByteSource.h"
#include "REL/IDDatabase.h"
#include "REL/MemoryByteSource.h"
#include "RealDataFiles.h"
#include "Rounds.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using EVTBench::Bytes;
using EVTBench::Checksum;
using EVTBench::PrintRatio;
using EVTBench::RatioSeries;
using EVTBench::Series;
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

// Writes one byte of each page, as the first touch of a fresh mapping does.
void TouchPages(void* memory, std::uint64_t size) {
    auto* bytes = static_cast<volatile std::uint8_t*>(memory);
    for (std::uint64_t at = 0; at < size; at += 4096) {
        bytes[at] = 0;
    }
}

// A floor: create a fresh mapping of the table's size and touch its pages, nothing else.
double TouchOnly(const Library& library, std::unique_ptr<FreshMapping>& keep) {
    const std::uint64_t size = std::uint64_t{library.count} * sizeof(entry_t);
    const double start = Now();
    keep = std::make_unique<FreshMapping>(size);
    TouchPages(keep->view.get(), size);
    return Now() - start;
}

// A floor: the plugin's stream and decoder on the file, into a mapping touched before the clock starts.
double DecodeTouched(const Library& library, std::unique_ptr<FreshMapping>& keep) {
    const std::uint64_t size = std::uint64_t{library.count} * sizeof(entry_t);
    keep = std::make_unique<FreshMapping>(size);
    TouchPages(keep->view.get(), size);
    const std::span<entry_t> table(static_cast<entry_t*>(keep->view.get()), library.count);
    const double start = Now();
    REL::database::istream_t in(library.path);
    REL::database::header_t header;
    header.read(in);
    if (!REL::database::unpack_entries(in, header, table)) {
        REL::database::sort_table(table);
    }
    return Now() - start;
}

// The decoder alone, from memory into a touched mapping, two passes (DecoderFigures.h).
EVTBench::DecoderPasses DecoderPerEntry(const Library& library, std::unique_ptr<FreshMapping>& keep) {
    const std::uint64_t size = std::uint64_t{library.count} * sizeof(entry_t);
    keep = std::make_unique<FreshMapping>(size);
    TouchPages(keep->view.get(), size);
    const std::span<entry_t> table(static_cast<entry_t*>(keep->view.get()), library.count);
    const auto pass = [&] {
        REL::database::MemoryByteSource source(library.bytes);
        REL::database::header_t header;
        header.read(source);
        const double start = Now();
        const bool ascending = REL::database::unpack_entries(source, header, table);
        const double elapsed = Now() - start;
        if (!ascending) {
            Fail("the decoder's measure takes a file in order");
        }
        return elapsed * 1e6 / library.count;
    };
    const double first = pass();
    return {first, pass()};
}

// The game version of a round's own copy of the file: its mapping is the round's own.
REL::Version RoundVersion(int round) {
    return REL::Version(EVTBench::kRealVersion.major(), EVTBench::kRealVersion.minor(),
                        EVTBench::kRealVersion.patch(), static_cast<std::uint16_t>(1000 + round));
}

// The library's bytes stating another version; the version's four parts follow the format number.
std::wstring WriteAsVersion(const Library& library, const REL::Version& version, const std::string& name) {
    Bytes bytes = library.bytes;
    const std::uint32_t parts[4] = {version.major(), version.minor(), version.patch(), version.build()};
    for (int part = 0; part < 4; ++part) {
        for (int byte = 0; byte < 4; ++byte) {
            bytes[4 + 4 * part + byte] = static_cast<std::uint8_t>(parts[part] >> (8 * byte));
        }
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.wstring();
}

// The plugin's own first load of a copy of the file stating `version`; the database, and with it the shared
// mapping, is given back untimed. A mapping of that name found before the load means the load would only
// reuse it, and ends the benchmark.
double Load(const Library& library, const REL::Version& version, std::unique_ptr<REL::IDDatabase>& keep) {
    const std::wstring path =
        WriteAsVersion(library, version, "everthrust-bench-round-" + library.name + ".bin");
    const std::string name = REL::addresslib::MappingName(version, REL::addresslib::kUnknownPlatform);
    const std::wstring wideName = SFSE::utf8_to_wide(name).value();
    if (UniqueHandle(OpenFileMappingW(FILE_MAP_READ, FALSE, wideName.c_str()))) {
        Fail("a mapping named " + name + " exists already: the load would not be a first load");
    }
    keep = std::make_unique<REL::IDDatabase>();
    const double start = Now();
    keep->load_file(path, version, REL::addresslib::kUnknownPlatform);
    const double elapsed = Now() - start;
    if (keep->table().size() != library.count) {
        Fail("the load did not produce the table");
    }
    std::filesystem::remove(path);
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
    // Every load logs the library it put in use; here that would be a line per load among the figures.
    spdlog::set_level(spdlog::level::warn);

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
    Series touchReal{"touch/real", {}};
    Series decodeTouchedReal{"decode-touched/real", {}};
    Series loadReal{"load/real", {}};
    Series floorShuffled{"floor/shuffled", {}};
    Series loadShuffled{"load/shuffled", {}};
    Series sortShuffled{"sort/shuffled", {}};
    EVTBench::DecoderFigures decoder("real");
    std::unique_ptr<FreshMapping> memory;
    std::unique_ptr<REL::IDDatabase> database;
    const auto timed = [&memory](double elapsed, Series& series) {
        series.values.push_back(elapsed);
        memory.reset();
    };

    // One untimed round warms the file cache and the code; then the measures run in an order that turns by
    // one place every round.
    {
        std::unique_ptr<FreshMapping> warm;
        Floor(real, warm);
        DecodeTouched(real, warm);
        Load(real, RoundVersion(rounds), database);
        database.reset();
    }
    for (int round = 0; round < rounds; ++round) {
        const std::function<void()> measures[] = {
            [&] { timed(Floor(real, memory), floorReal); },
            [&] { timed(TouchOnly(real, memory), touchReal); },
            [&] { timed(DecodeTouched(real, memory), decodeTouchedReal); },
            [&] {
                loadReal.values.push_back(Load(real, RoundVersion(round), database));
                database.reset();
            },
            [&] { timed(Floor(shuffled, memory), floorShuffled); },
            [&] {
                loadShuffled.values.push_back(Load(shuffled, RoundVersion(rounds + 1 + round), database));
                database.reset();
            },
        };
        constexpr int count = static_cast<int>(std::size(measures));
        for (int i = 0; i < count; ++i) {
            measures[(i + round) % count]();
        }
        sortShuffled.values.push_back(SortOnly(shuffledTable));
        const double gigahertz = EVTBench::CoreGigahertz();
        decoder.add(gigahertz, DecoderPerEntry(real, memory));
        memory.reset();
    }
    std::filesystem::remove(shuffledPath);

    std::printf("IDDatabase::load_file against the floors, %u and %u entries\n", real.count, shuffled.count);
    for (const Series* series : {&floorReal, &touchReal, &decodeTouchedReal, &loadReal, &floorShuffled,
                                 &loadShuffled, &sortShuffled}) {
        series->print("ms");
    }
    decoder.print_series();
    std::printf("\nRound by round:\n");
    PrintRatio(RatioSeries("load/real vs floor", loadReal, floorReal), 0.8);
    PrintRatio(RatioSeries("touch/real vs floor", touchReal, floorReal), 0);
    PrintRatio(RatioSeries("decode-touched/real vs floor", decodeTouchedReal, floorReal), 0);
    PrintRatio(RatioSeries("load/real vs touch", loadReal, touchReal), 0);
    PrintRatio(RatioSeries("load/shuffled vs floor+sort", loadShuffled, floorShuffled, {&sortShuffled}), 1.0);
    decoder.print_target(41);
    return 0;
}
