/*
 * Tests the versionlib tool from its command line inward: a test passes arguments to
 * EVTVersionlib::Run and compares the exit code and the text on both streams. Input comes from
 * real library files, which a test skips when they are absent, and from small files built in a
 * temporary folder. Expected offsets of real files come from the plugin's decoder, called
 * directly. The exit codes fall into three groups: 0 for success, 1 for a file or a search that
 * fails, and 2 for a wrong command line.
 */
#include "AddressLibraryTestSupport.h"
#include "CommandLine.h"
#include "REL/AddressLibraryEncoder.h"
#include "REL/AddressLibraryFormat.h"
#include "RealDataFiles.h"
#include "SkipWithoutRealFile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace {

using REL::database::Encoder;
using REL::database::EncoderHeader;
using REL::database::entry_t;
using Bytes = std::vector<std::uint8_t>;

// The exit code and the two streams are kept apart, so a test can show that a message went to the
// right one.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Runs the tool inside the test process, with string streams in place of the console. The
// program's name goes first, as on a real command line, so the command itself is at index 1. The
// pointers borrow from the arguments, which outlive the call.
Outcome Versionlib(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"versionlib"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = EVTVersionlib::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// A temporary directory that lives as long as the object. Two random 32-bit numbers give its name
// 16 hexadecimal digits, so that test runs at the same time do not meet in one folder. It cannot
// be copied, because the first copy destroyed would delete the files of the other.
class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                fmt::format("versionlib-test-{:08x}{:08x}", std::random_device{}(), std::random_device{}())) {
        std::filesystem::create_directories(path_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the test program.
        std::filesystem::remove_all(path_, ignored);
    }

    std::string write(const std::string& name, std::string_view bytes) const {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. An existing file of that name is replaced, which lets a
        // loop reuse one name.
        std::ofstream(path_ / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return (path_ / name).string();
    }
    // The view carries its length, so zero bytes inside the data are written like the others.
    std::string write(const std::string& name, const Bytes& bytes) const {
        return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The plugin's decoder on its own, as the reference the tool's answers are compared with.
std::vector<entry_t> DecodeEntries(const Bytes& bytes) {
    return EVTTest::address_library::Decode(bytes).table;
}

// Gives the first record's offset. A missing identifier marks the test as failed but does not stop
// it, and the 0 only serves to return something.
std::uint64_t OffsetOf(const std::vector<entry_t>& entries, std::uint64_t id) {
    for (const entry_t& entry : entries) {
        if (entry.id == id) {
            return entry.offset;
        }
    }
    ADD_FAILURE() << "no id " << id;
    return 0;
}

// Builds a library with the encoder directly, so the tests of info and check do not depend on the
// pack command. The entries are written in the order given, duplicates included.
Bytes Library(const REL::Version& version, const std::vector<entry_t>& entries) {
    EncoderHeader header;
    header.version = version;
    Encoder encoder(header);
    for (const entry_t& entry : entries) {
        encoder.add(entry.id, entry.offset);
    }
    return encoder.bytes();
}

// Works on its own copy, so the caller's bytes stay whole. It is meant for a size below the
// current one; a larger size would add zeros.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The three identifiers that check looks for, each once and in ascending order. A library with
// this table can fail check only through its name or its version.
const std::vector<entry_t> kUsedIdsOnly = {{86125, 0x1534260}, {173851, 0x2dac1f4}, {865059, 0x6701238}};

// Real files as players install them.

struct RealFile {
    // Also the source of the test's name in the list at the end of the suite.
    std::string name;
    // Written with dots, as the tool prints it; the file name holds the same four numbers joined
    // by dashes.
    std::string version;
    std::uint32_t entries;
    // The platform as the tool names it, which it derives from the file name and not from the
    // file's content.
    std::string store;
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter; without it, the parameter would appear as raw bytes.
void PrintTo(const RealFile& file, std::ostream* os) {
    *os << file.name;
}

// Runs each test below once per real file. The check for the file stands in SetUp because a
// GoogleTest skip there also keeps the test body from running.
class VersionlibRealFile : public testing::TestWithParam<RealFile> {
protected:
    void SetUp() override {
        path_ = EVTTest::RealDataFile(GetParam().name);
        SKIP_WITHOUT_REAL_FILE(path_);
    }
    std::string file() const { return path_.string(); }
    // Decodes the file without the tool, so the expected offsets do not come from the code under
    // test.
    std::vector<entry_t> entries() const { return DecodeEntries(EVTTest::ReadBytes(path_)); }

private:
    std::filesystem::path path_;
};

TEST_P(VersionlibRealFile, InfoShowsTheHeaderTheTableAndThePlatformOfTheName) {
    const RealFile& real = GetParam();
    const Outcome info = Versionlib({"info", file()});
    EXPECT_EQ(info.code, 0) << info.err;
    // The version is expected twice, from two sources: the header gives the Version line and the
    // file name gives the Platform line.
    EXPECT_EQ(info.out, fmt::format("File:                  {}\n"
                                    "Format:                2\n"
                                    "Version:               {}\n"
                                    "Name:                  Starfield.exe\n"
                                    "Pointer size:          8\n"
                                    "Entries:               {}\n"
                                    "Sorted by identifier:  yes\n"
                                    "Duplicate identifiers: none\n"
                                    "Platform:              {}, for game {}\n",
                                    file(), real.version, real.entries, real.store, real.version));
}

TEST_P(VersionlibRealFile, FindGivesTheDecodedOffsets) {
    const auto table = entries();
    // 0x2A71B is 173851 (131072 + 42779), so this also shows that both number forms are accepted
    // together and that the answer is given in decimal.
    const Outcome find = Versionlib({"find", file(), "86125", "0x2A71B"});
    EXPECT_EQ(find.code, 0) << find.err;
    EXPECT_EQ(find.out,
              fmt::format("86125,{:#x}\n173851,{:#x}\n", OffsetOf(table, 86125), OffsetOf(table, 173851)));
    // One identifier that is not there fails the search, as grep does, and the others are still shown.
    const Outcome missing = Versionlib({"find", file(), "86125", "4000000000", "0x2A71B"});
    EXPECT_EQ(missing.code, 1) << missing.err;
    EXPECT_EQ(missing.out, fmt::format("86125,{:#x}\n4000000000 not found\n173851,{:#x}\n",
                                       OffsetOf(table, 86125), OffsetOf(table, 173851)));
    // The "not found" line belongs to the answer and goes to the normal output, so the error
    // stream stays empty even though the exit code is 1.
    EXPECT_EQ(missing.err, "");
}

TEST_P(VersionlibRealFile, CheckFindsTheFileLoadableWithEveryIdentifier) {
    const auto table = entries();
    const RealFile& real = GetParam();
    const Outcome check = Versionlib({"check", file()});
    EXPECT_EQ(check.code, 0) << check.err;
    // The identifier lines follow the order of the tool's own list, not ascending order: 865059
    // comes before 173851.
    EXPECT_EQ(check.out,
              fmt::format("ok  file name: {}, for game {}\n"
                          "ok  format 2\n"
                          "ok  header version {}, as in the file name\n"
                          "ok  {} entries decoded\n"
                          "ok  identifier 86125 (record lookup) at {:#x}\n"
                          "ok  identifier 865059 (player variable) at {:#x}\n"
                          "ok  identifier 173851 (current ship) at {:#x}\n"
                          "Everthrust would load this file and find every identifier it uses.\n",
                          real.store, real.version, real.version, real.entries, OffsetOf(table, 86125),
                          OffsetOf(table, 865059), OffsetOf(table, 173851)));
}

// Two game versions, each for both platforms. The name without a fifth number belongs to Steam and
// the one ending in -1 to Game Pass. The entry counts are exact, so replacing a data file means
// updating its count here.
INSTANTIATE_TEST_SUITE_P(
    , VersionlibRealFile,
    testing::Values(RealFile{"versionlib-1-7-23-0.bin", "1.7.23.0", 838518, "Steam"},
                    RealFile{"versionlib-1-7-23-0-1.bin", "1.7.23.0", 838973, "Game Pass"},
                    RealFile{"versionlib-1-14-74-0.bin", "1.14.74.0", 904501, "Steam"},
                    RealFile{"versionlib-1-14-74-0-1.bin", "1.14.74.0", 903595, "Game Pass"}),
    [](const auto& info) {
        // Drops the four characters of ".bin" and turns the dashes into underscores, because
        // GoogleTest allows only letters, digits and underscores in these names.
        // versionlib-1-7-23-0.bin becomes versionlib_1_7_23_0.
        std::string name = info.param.name.substr(0, info.param.name.size() - 4);
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(Versionlib, EveryCommandNamesTheRealFormat5File) {
    const auto path = EVTTest::RealDataFile("versionlib-1-15-222-0.bin");
    SKIP_WITHOUT_REAL_FILE(path);
    // The first element spells out its type so that the type of the list can be deduced; the plain
    // braces after it then convert. The find command gets an identifier, so that it fails on the
    // format and not on its arguments.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"info", path.string()},
                                                    {"dump", path.string()},
                                                    {"find", path.string(), "86125"},
                                                    {"check", path.string()}}) {
        const Outcome outcome = Versionlib(command);
        EXPECT_EQ(outcome.code, 1) << command[0];
        // info and check show what they can read of the file, then the reason.
        const std::map<std::string, std::string> shown = {
            {"info", "File:                  " + path.string() +
                         "\n"
                         "Format:                5\n"
                         "Version:               1.15.222.0\n"
                         "Name:                  Starfield.exe\n"
                         "Platform:              Steam, for game 1.15.222.0\n"},
            {"check", "ok  file name: Steam, for game 1.15.222.0\n"
                      "no  format 5; Everthrust reads only format 2\n"
                      "ok  header version 1.15.222.0, as in the file name\n"
                      "Everthrust would not load this file.\n"},
        };
        // dump and find have no entry in the map: they need the decoded table, so nothing may
        // reach their output.
        EXPECT_EQ(outcome.out, shown.contains(command[0]) ? shown.at(command[0]) : "") << command[0];
        EXPECT_EQ(outcome.err, "versionlib: " + path.string() +
                                   ": format 5, used by game 1.15.216 and later, is not supported\n")
            << command[0];
    }
}

// The leading fields of a format 5 file: the format, four 32-bit version parts, a 64-byte name field.
Bytes Format5Head(const std::array<std::uint32_t, 4>& version, std::string_view name) {
    Bytes bytes = {5, 0, 0, 0};
    for (const std::uint32_t part : version) {
        // The low byte goes first: 236 becomes EC 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(part >> shift));
        }
    }
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Pads the name with zeros up to 84 bytes in total. The same call would cut a name longer than
    // its 64-byte field.
    bytes.resize(4 + 16 + 64);
    return bytes;
}

// The fields end at byte 84, so the file cut to 83 bytes lacks just the last byte of the name
// field. The name of 63 letters and a final 0x01 has no zero to end it, and its last byte must
// appear as an escape.
TEST(Versionlib, InfoShowsTheGameAndTheNameOfAFormat5File) {
    const Folder folder;
    struct Case {
        Bytes bytes;
        std::string out;
    };
    // A name fills its field to the last byte; a file too short for the name field shows nothing.
    const Case cases[] = {
        {Format5Head({1, 16, 236, 0}, "Starfield.exe"), "Version:               1.16.236.0\n"
                                                        "Name:                  Starfield.exe\n"},
        {Format5Head({2, 0, 1, 7}, std::string(63, 'x') + "\x01"), "Version:               2.0.1.7\n"
                                                                   "Name:                  " +
                                                                       std::string(63, 'x') + "\\x01\n"},
        {Cut(Format5Head({1, 16, 236, 0}, "Starfield.exe"), 83), ""},
    };
    for (const Case& c : cases) {
        const std::string file = folder.write("versionlib-1-16-236-0-1.bin", c.bytes);
        const Outcome info = Versionlib({"info", file});
        EXPECT_EQ(info.code, 1);
        // An empty expectation means that no line at all is printed, not even those for the file
        // and its format.
        EXPECT_EQ(info.out, c.out.empty()
                                ? ""
                                : "File:                  " + file + "\nFormat:                5\n" + c.out +
                                      "Platform:              Game Pass, for game 1.16.236.0\n");
        EXPECT_EQ(info.err,
                  "versionlib: " + file + ": format 5, used by game 1.15.216 and later, is not supported\n");
    }
}

// The three files have a matching version, a version that differs in its third part (237 against
// 236), and no readable version. The last one is cut to 8 bytes, which leaves the format and one
// version part. The exit code is 1 even for the matching version, because the format alone rules
// the file out.
TEST(Versionlib, CheckOfAFormat5FileGoesThroughWhatItCanThenGivesTheReason) {
    const Folder folder;
    struct Case {
        std::string name;
        Bytes bytes;
        std::string out;
    };
    const std::string format = "no  format 5; Everthrust reads only format 2\n";
    const std::string verdict = "Everthrust would not load this file.\n";
    // Without the version fields the report has no version line.
    const Case cases[] = {
        {"versionlib-1-16-236-0-1.bin", Format5Head({1, 16, 236, 0}, "Starfield.exe"),
         "ok  file name: Game Pass, for game 1.16.236.0\n" + format +
             "ok  header version 1.16.236.0, as in the file name\n" + verdict},
        {"versionlib-1-16-236-0.bin", Format5Head({1, 16, 237, 0}, "Starfield.exe"),
         "ok  file name: Steam, for game 1.16.236.0\n" + format +
             "no  header version 1.16.237.0, but the file name says 1.16.236.0: \"Address library version "
             "mismatch.\"\n" +
             verdict},
        {"versionlib-1-16-236-0.bin", Cut(Format5Head({1, 16, 236, 0}, "Starfield.exe"), 8),
         "ok  file name: Steam, for game 1.16.236.0\n" + format + verdict},
    };
    for (const Case& c : cases) {
        const std::string file = folder.write(c.name, c.bytes);
        const Outcome check = Versionlib({"check", file});
        EXPECT_EQ(check.code, 1) << c.name;
        EXPECT_EQ(check.out, c.out) << c.name;
        EXPECT_EQ(check.err,
                  "versionlib: " + file + ": format 5, used by game 1.15.216 and later, is not supported\n");
    }
}

TEST(Versionlib, ARealTableComesBackThroughDumpAndPack) {
    const auto path = EVTTest::RealDataFile("versionlib-1-14-74-0.bin");
    SKIP_WITHOUT_REAL_FILE(path);
    const Folder folder;
    const Outcome dump = Versionlib({"dump", path.string()});
    ASSERT_EQ(dump.code, 0) << dump.err;
    // Keeps the real file's name, because the check at the end compares the name's version with
    // the header's.
    const std::string packed = folder.path("versionlib-1-14-74-0.bin");
    // The dump goes to pack unchanged, which holds the two commands to one line form. The packed
    // file lies in the temporary folder, so the real file is not touched.
    const Outcome pack =
        Versionlib({"pack", folder.write("table.csv", dump.out), packed, "--version", "1.14.74.0"});
    ASSERT_EQ(pack.code, 0) << pack.err;

    const Bytes original = EVTTest::ReadBytes(path);
    const Bytes written = EVTTest::ReadBytes(packed);
    // Dump sorts by identifier, so this equality in file order holds only because the real table
    // is already sorted that way.
    EXPECT_EQ(DecodeEntries(written), DecodeEntries(original));
    // Shortest codes: never longer than the file as published.
    EXPECT_LE(written.size(), original.size());
    EXPECT_EQ(Versionlib({"dump", packed}).out, dump.out);
    EXPECT_EQ(Versionlib({"check", packed}).code, 0);
}

// Libraries made by pack.

TEST(Versionlib, PackWritesTheCsvTableInItsOrderWithTheShortestCodes) {
    // The CSV mixes what the reader must tolerate: a heading in other letter case, Windows line
    // endings, a blank line, spaces around both numbers, and decimal next to hexadecimal. 4104 is
    // 0x1008, 8 above the first offset.
    const Folder folder;
    const std::string csv = folder.write("table.csv", "ID,Offset\r\n"
                                                      "1,0x1000\r\n"
                                                      "\r\n"
                                                      "  2 , 4104 \r\n");
    const std::string out = folder.path("versionlib-1-2-3-4.bin");
    const Outcome pack = Versionlib({"pack", csv, out, "--version", "1.2.3.4", "--name", "ab"});
    EXPECT_EQ(pack.code, 0) << pack.err;
    // The 38 bytes are 4 for the format, 16 for the version, 4 for the name's length, 2 for "ab",
    // 4 for the pointer size, 4 for the count and 4 for the entries. The first entry takes three
    // of those last bytes and the second takes one.
    EXPECT_EQ(pack.out, out + ": 2 entries, 38 bytes\n");
    // The first offset fits two bytes either way, so it stays unscaled; the second is one pointer on.
    const Bytes expected = {2, 0, 0, 0, 1, 0,   0,   0, 2, 0, 0, 0, 3, 0, 0, 0,    4,    0,    0,
                            0, 2, 0, 0, 0, 'a', 'b', 8, 0, 0, 0, 2, 0, 0, 0, 0x41, 0x00, 0x10, 0x91};
    EXPECT_EQ(EVTTest::ReadBytes(out), expected);
}

TEST(Versionlib, APackedTableReadsBackWhateverItsOrder) {
    const Folder folder;
    // The order jumps up and down, 7 occurs twice, and both ends of the 64-bit range appear. The
    // three identifiers that check needs are among the lines, so the last expectation of this test
    // can hold.
    const std::string csv = folder.write("table.csv", "865059,0x6701238\n"
                                                      "7,16\n"
                                                      "18446744073709551615,0xFFFFFFFFFFFFFFFF\n"
                                                      "86125,0x1534260\n"
                                                      "7,0x20\n"
                                                      "0,0\n"
                                                      "173851,0x2dac1f4\n");
    const std::string library = folder.path("versionlib-1-7-23-0-1.bin");
    ASSERT_EQ(Versionlib({"pack", csv, library, "--version", "1.7.23.0", "--name", "Test\x01"}).code, 0);

    const std::vector<entry_t> inCsvOrder = {{865059, 0x6701238}, {7, 16},   {~0ull, ~0ull},
                                             {86125, 0x1534260},  {7, 0x20}, {0, 0},
                                             {173851, 0x2dac1f4}};
    // The decoded table must match the CSV line by line, which shows that pack neither sorts nor
    // drops the repeat.
    EXPECT_EQ(DecodeEntries(EVTTest::ReadBytes(library)), inCsvOrder);

    const Outcome dump = Versionlib({"dump", library});
    EXPECT_EQ(dump.code, 0);
    // The two records of 7 keep their CSV order, 16 (0x10) before 0x20, because the sort is
    // stable.
    EXPECT_EQ(dump.out, "0,0x0\n7,0x10\n7,0x20\n86125,0x1534260\n173851,0x2dac1f4\n865059,0x6701238\n"
                        "18446744073709551615,0xffffffffffffffff\n");

    const Outcome info = Versionlib({"info", library});
    EXPECT_EQ(info.code, 0);
    // The count of duplicates is of identifiers, not records: 7 has two records and gives "1 (7)".
    // The last byte of the name is shown as an escape.
    EXPECT_EQ(info.out, "File:                  " + library +
                            "\n"
                            "Format:                2\n"
                            "Version:               1.7.23.0\n"
                            "Name:                  Test\\x01\n"
                            "Pointer size:          8\n"
                            "Entries:               7\n"
                            "Sorted by identifier:  no\n"
                            "Duplicate identifiers: 1 (7)\n"
                            "Platform:              Game Pass, for game 1.7.23.0\n");

    EXPECT_EQ(Versionlib({"find", library, "7", "8"}).out, "7,0x10\n7,0x20\n8 not found\n");
    // Neither the unsorted order nor the repeat of 7 counts against the file, since 7 is not one
    // of the identifiers Everthrust uses.
    EXPECT_EQ(Versionlib({"check", library}).code, 0);
}

TEST(Versionlib, PackSaysWhenIdentifiersRepeatOrComeOutOfOrder) {
    // The full wording of each warning is spelled out once, here and below. The other cases give
    // only its beginning, which is enough to show the line and the identifiers.
    const std::string repeat =
        ": line 4: identifier 7 repeats line 2; Everthrust keeps every record, and which one "
        "it takes for the identifier is not fixed ";
    const std::string step =
        ": identifier 3 comes after 7; the file keeps the CSV's order, and Everthrust sorts the "
        "table as it loads it ";
    struct Case {
        std::string csv;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"1,16\n3,16\n3,16\n7,24\n", {": line 3: identifier 3 repeats line 2"}},
        {"id,offset\n7,16\n9,24\n7,32\n7,40\n",
         {repeat + "(2 repeated in all)", ": line 4: identifier 7 comes after 9"}},
        {"7,16\n3,24\n5,32\n1,40\n", {": line 2" + step + "(2 out of order in all)"}},
        {"1,16\n2,24\n2,32\n", {": line 3: identifier 2 repeats line 2"}},
        {"1,16\n2,24\n18446744073709551615,32\n", {}},
    };
    for (const Case& c : cases) {
        const Folder folder;
        const std::string csv = folder.write("table.csv", c.csv);
        const std::string out = folder.path("versionlib-1-0-0-0.bin");
        const Outcome pack = Versionlib({"pack", csv, out, "--version", "1.0.0.0"});
        // The file is written all the same, in the CSV's order.
        EXPECT_EQ(pack.code, 0) << c.csv;
        EXPECT_TRUE(std::filesystem::exists(out)) << c.csv;
        std::size_t lines = 0;
        for (const std::string& warning : c.warnings) {
            EXPECT_NE(pack.err.find("versionlib: warning: " + csv + warning), std::string::npos)
                << c.csv << "expected: " << warning << "\nin: " << pack.err;
        }
        // The search above finds only expected warnings. Counting line ends also catches a warning
        // too many, which matters most for the case that expects none.
        for (const char ch : pack.err) {
            lines += ch == '\n';
        }
        EXPECT_EQ(lines, c.warnings.size()) << c.csv << pack.err;
    }
}

TEST(Versionlib, InfoListsTheFirstTenDuplicateIdentifiers) {
    const Folder folder;
    std::vector<entry_t> entries;
    for (std::uint64_t id = 1; id <= 12; ++id) {
        // Each identifier gets three records, so a list that named one per repeat would show it
        // twice. Twelve identifiers are two more than the report lists.
        entries.insert(entries.end(), {{id, id}, {id, id + 1}, {id, id + 2}});
    }
    const Outcome info =
        Versionlib({"info", folder.write("versionlib-1-0-0-0.bin", Library({1, 0, 0, 0}, entries))});
    EXPECT_NE(info.out.find("\nDuplicate identifiers: 12 (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...)\n"),
              std::string::npos)
        << info.out;
    // Equal neighbours do not break the order, so the table counts as sorted.
    EXPECT_NE(info.out.find("\nSorted by identifier:  yes\n"), std::string::npos) << info.out;
}

TEST(Versionlib, CheckSaysWhyEverthrustWouldNotUseAFile) {
    struct Case {
        std::string name;
        std::vector<entry_t> entries;
        // Pieces that must occur somewhere in the report. The verdict has to come last, because
        // the expected exit code is taken from it.
        std::vector<std::string> lines;
    };
    // The third case has a matching version and still does not load, because of its platform
    // number. The last two load: one stops at a missing identifier, while the other has 86125
    // twice, which is reported but still counts as usable.
    const Case cases[] = {
        {"versionlib-1-7-23-0.bin",
         kUsedIdsOnly,
         {"no  header version 1.14.74.0, but the file name says 1.7.23.0: \"Address library version "
          "mismatch.\"\n",
          "Everthrust would not load this file.\n"}},
        {"table.bin",
         kUsedIdsOnly,
         {"no  file name: unknown: the file name is not versionlib-<version>[-<platform>].bin; Everthrust "
          "never "
          "looks for a file of this name\n",
          "no  header version 1.14.74.0, no file name version to compare it with\n",
          "Everthrust would not load this file.\n"}},
        {"versionlib-1-14-74-0-2.bin",
         kUsedIdsOnly,
         {"no  file name: platform 2, unknown to Everthrust, for game 1.14.74.0; Everthrust never looks for "
          "a "
          "file of this name\n",
          "ok  header version 1.14.74.0, as in the file name\n", "Everthrust would not load this file.\n"}},
        {"versionlib-1-14-74-0.bin",
         {{86125, 0x10}, {865059, 0x20}},
         {"ok  identifier 865059 (player variable) at 0x20\n",
          "no  identifier 173851 (current ship) not found\n",
          "Everthrust would load this file, but stop at a missing identifier.\n"}},
        {"versionlib-1-14-74-0.bin",
         {{86125, 0x10}, {86125, 0x18}, {865059, 0x20}, {173851, 0x30}},
         {"ok  identifier 86125 (record lookup) at 0x10, 0x18 (2 records: which one Everthrust takes is not "
          "fixed)\n",
          "Everthrust would load this file and find every identifier it uses.\n"}},
    };
    for (const Case& c : cases) {
        const Folder folder;
        const Outcome check = Versionlib({"check", folder.write(c.name, Library({1, 14, 74, 0}, c.entries))});
        const bool usable = c.lines.back().find("find every identifier") != std::string::npos;
        EXPECT_EQ(check.code, usable ? 0 : 1) << c.name;
        for (const std::string& line : c.lines) {
            EXPECT_NE(check.out.find(line), std::string::npos) << c.name << "\nexpected: " << line << "in:\n"
                                                               << check.out;
        }
    }
}

// Damaged files: the decoder's finding, exit code 1.

TEST(Versionlib, ADamagedFileFailsWithTheDecodersFinding) {
    // Adds two good entries to whatever header it is given; they take 4 bytes. The encoder is
    // returned rather than its bytes, so that a case can add damaged bytes after them.
    const auto twoEntries = [](EncoderHeader header) {
        Encoder encoder(std::move(header));
        encoder.add(1, 0x1000);
        encoder.add(2, 0x1008);
        return encoder;
    };
    EncoderHeader format3;
    format3.format = 3;
    // A count set here goes into the header in place of the number of entries added, so the file
    // can announce more than it holds.
    EncoderHeader fiveAnnounced;
    fiveAnnounced.address_count = 5;
    EncoderHeader threeAnnounced;
    threeAnnounced.address_count = 3;
    EncoderHeader twoAnnounced;
    twoAnnounced.address_count = 2;
    EncoderHeader noPointerSize = twoAnnounced;
    noPointerSize.pointer_size = 0;

    Encoder badType(twoAnnounced);
    badType.add(1, 0x1000);
    // A good entry comes first, so the finding must name entry 1: entries are counted from 0.
    badType.add_raw(std::vector<std::uint8_t>{0x08});
    Encoder cutEntry = twoEntries(threeAnnounced);
    // The byte 0x00 calls for 8 more bytes, and only one follows. The header ends at position 45
    // and the two good entries at 49, so that read starts at 50 in a file of 51 bytes. Six bytes
    // for three announced entries pass the early check of the count, so the failure comes from the
    // decoder itself.
    cutEntry.add_raw(std::vector<std::uint8_t>{0x00, 0x01});
    Encoder scaledWithoutPointer(noPointerSize);
    scaledWithoutPointer.add(1, 0x1000);
    // The same byte that stands for "one pointer on" in the packed table above. With a pointer
    // size of 0 there is nothing to scale by, so the decoder has to refuse it.
    scaledWithoutPointer.add_raw(std::vector<std::uint8_t>{0x91});

    struct Case {
        Bytes bytes;
        std::string finding;
    };
    // The empty file fails at the first field. The one cut to 44 bytes lacks a single byte of the
    // count, which starts at 41 and is 4 bytes long. Five announced entries against 4 remaining
    // bytes are refused before the table is sized.
    const Case cases[] = {
        {twoEntries(format3).bytes(), "format 3 is not supported; Everthrust reads format 2"},
        {{}, "the file ends inside its header (read of 4 bytes at position 0 runs past the end of 0 bytes)"},
        {Cut(twoEntries({}).bytes(), 44),
         "the file ends inside its header (read of 4 bytes at position 41 runs past the end of 44 bytes)"},
        {twoEntries(fiveAnnounced).bytes(),
         "the file ends early: the header announces 5 entries, but only 4 bytes follow it"},
        {cutEntry.bytes(),
         "the file ends before the last of the 3 entries its header announces (read of 8 bytes "
         "at position 50 runs past the end of 51 bytes)"},
        {badType.bytes(), "entry 1: unhandled type 0x08 (bit 3 is set)"},
        {scaledWithoutPointer.bytes(), "entry 1 has a scaled offset, but the file's pointer size is 0"},
    };
    for (const Case& c : cases) {
        const Folder folder;
        const std::string file = folder.write("versionlib-1-14-74-0.bin", c.bytes);
        for (const std::string command : {"info", "dump", "check"}) {
            const Outcome outcome = Versionlib({command, file});
            EXPECT_EQ(outcome.code, 1) << c.finding;
            // check goes through what it can of a file in another format before the reason.
            const bool otherFormat = c.finding.starts_with("format 3");
            // A damaged file of format 2 gives no output, because decoding comes before any line
            // of a report. For format 3, info stays silent as well: the leading fields are read
            // for format 5 alone.
            EXPECT_EQ(outcome.out, command == "check" && otherFormat
                                       ? "ok  file name: Steam, for game 1.14.74.0\n"
                                         "no  format 3; Everthrust reads only format 2\n"
                                         "Everthrust would not load this file.\n"
                                       : "")
                << c.finding;
            EXPECT_EQ(outcome.err, "versionlib: " + file + ": " + c.finding + "\n") << command;
        }
    }
}

TEST(Versionlib, ACsvLineThatIsNoEntryFailsWithItsNumber) {
    const Folder folder;
    const std::string out = folder.path("out.bin");
    for (const auto& [text, finding] : std::vector<std::pair<std::string, std::string>>{
             {"1,2\n1;2\n", "line 2: \"1;2\" is not <identifier>,<offset>"},
             {"1,2,3\n", "line 1: \"1,2,3\" is not <identifier>,<offset>"},
             {"1,-2\n", "line 1: \"1,-2\" is not <identifier>,<offset>"},
             {"\n1,2\nid,offset\n", "line 3: \"id,offset\" is not <identifier>,<offset>"},
         }) {
        const std::string csv = folder.write("table.csv", text);
        const Outcome pack = Versionlib({"pack", csv, out, "--version", "1.0.0.0"});
        EXPECT_EQ(pack.code, 1) << text;
        EXPECT_EQ(pack.err, "versionlib: " + csv + ": " + finding + "\n");
        EXPECT_FALSE(std::filesystem::exists(out)) << text;
    }
}

// Usage errors: exit code 2.

TEST(Versionlib, AWrongCommandLineIsAUsageError) {
    const Folder folder;
    const std::string file = folder.write("versionlib-1-0-0-0.bin", Library({1, 0, 0, 0}, kUsedIdsOnly));
    const std::string csv = folder.write("table.csv", "1,2\n");
    const std::string out = folder.path("out.bin");
    // A path that does not exist, or one that names a folder, counts as a wrong command line and
    // gives 2, where a damaged file gives 1. One bad identifier such as "1e3" fails the whole
    // find, and the good 86125 before it must not be answered.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", file},
        {"info"},
        {"info", folder.path("missing.bin")},
        {"info", folder.path("")},
        {"info", file, "extra"},
        {"dump", file, "--name", "x"},
        {"find", file},
        {"find", file, "0x"},
        {"find", file, "-1"},
        {"find", file, "86125", "1e3"},
        {"pack", csv, out},
        {"pack", csv, out, "--version", "1.2.3"},
        {"pack", csv, out, "--version", "1.2.3.65536"},
        {"pack", folder.path("missing.csv"), out, "--version", "1.2.3.4"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Versionlib(arguments);
        // fmt::join over no arguments would give an empty text, so the empty command line gets a
        // name of its own in the failure message.
        const std::string shown = arguments.empty() ? "(none)" : fmt::format("{}", fmt::join(arguments, " "));
        EXPECT_EQ(outcome.code, 2) << shown;
        EXPECT_NE(outcome.err, "") << shown;
        EXPECT_EQ(outcome.out, "") << shown;
    }
    // Several cases name this path as the output of pack; a wrong version or a missing CSV must be
    // noticed before it is created.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(Versionlib, AnUnknownCommandIsNamedWithTheCommands) {
    // "Info" shows that the commands are sensitive to letter case. The file name in the place of
    // the command is what a user gets who forgets the command, and the message must then speak of
    // the command and not of the file.
    for (const std::string& word : {"frobnicate", "Info", "versionlib-1-14-74-0.bin"}) {
        const Outcome outcome = Versionlib({word, "versionlib-1-14-74-0.bin"});
        EXPECT_EQ(outcome.code, 2) << word;
        EXPECT_EQ(outcome.out, "") << word;
        EXPECT_EQ(outcome.err, "versionlib: unknown command \"" + word +
                                   "\"; the commands are info, dump, find, check, pack (see --help)\n");
    }
}

TEST(Versionlib, HelpIsASuccess) {
    // Help was asked for, so its text belongs on the normal output; for a wrong command line that
    // stream stays empty.
    const Outcome help = Versionlib({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* command : {"info", "dump", "find", "check", "pack"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    // --help after a command also succeeds, without the CSV, the output and the version that pack
    // otherwise demands.
    EXPECT_EQ(Versionlib({"pack", "--help"}).code, 0);
}

} // namespace
