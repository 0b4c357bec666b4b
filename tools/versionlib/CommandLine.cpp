#include "CommandLine.h"

#include "LibraryFile.h"
#include "LoadCheck.h"
#include "NumberText.h"
#include "Pack.h"
#include "Reports.h"
#include "Utf8Path.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace EVTVersionlib {

namespace {

// An empty text accepts the value; any other is the usage error shown.
std::string CheckNumber(const std::string& text) {
    return ParseNumber(text) ? "" : "\"" + text + "\" is not a decimal or 0x hexadecimal number";
}

std::string CheckVersion(const std::string& text) {
    return ParseVersionText(text) ? "" : "\"" + text + "\" is not X.Y.Z.W with parts of 0 to 65535";
}

struct Arguments {
    std::string file;
    std::vector<std::string> ids;
    std::string csv;
    std::string out;
    std::string version;
    std::string name = PackRequest{}.name;
};

// CLI11's own file check reads the name in the system's code page; the name here is UTF-8.
std::string CheckExistingFile(const std::string& text) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(text), error);
    if (!std::filesystem::exists(status)) {
        return "File does not exist: " + text;
    }
    if (std::filesystem::is_directory(status)) {
        return "File is actually a directory: " + text;
    }
    return "";
}

const CLI::Validator kExistingFile(CheckExistingFile, "FILE");

void AddFile(CLI::App& command, Arguments& arguments) {
    command.add_option("FILE", arguments.file, "Address library file")->required()->check(kExistingFile);
}

void PrintPackWarnings(const std::string& csv, const PackResult& result, std::ostream& err) {
    if (const auto& repeat = result.firstRepeat) {
        err << fmt::format(
            "versionlib: warning: {}: line {}: identifier {} repeats line {}; Everthrust keeps "
            "every record, and which one it takes for the identifier is not fixed ({} repeated "
            "in all)\n",
            csv, repeat->line, repeat->id, repeat->earlierLine, result.repeats);
    }
    if (const auto& step = result.firstStepBack) {
        err << fmt::format(
            "versionlib: warning: {}: line {}: identifier {} comes after {}; the file keeps the "
            "CSV's order, and Everthrust sorts the table as it loads it ({} out of order in all)\n",
            csv, step->line, step->id, step->previousId, result.stepsBack);
    }
}

} // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("Inspects and writes address library files as Everthrust reads them.", "versionlib");
    app.require_subcommand(1);
    // Options are written "--name" everywhere; a word starting with "/" is a path, also on Windows.
    app.allow_windows_style_options(false);
    Arguments arguments;

    CLI::App* info =
        app.add_subcommand("info", "Header, table shape and the platform the file name stands for");
    AddFile(*info, arguments);

    CLI::App* dump = app.add_subcommand("dump", "Every entry as <identifier>,0x<offset>, by identifier");
    AddFile(*dump, arguments);

    CLI::App* find = app.add_subcommand("find", "The offset of each identifier");
    AddFile(*find, arguments);
    find->add_option("ID", arguments.ids, "Identifiers, decimal or 0x hexadecimal")
        ->required()
        ->check(CLI::Validator(CheckNumber, "ID"));

    CLI::App* check =
        app.add_subcommand("check", "Whether Everthrust would load the file and find its identifiers");
    AddFile(*check, arguments);

    CLI::App* pack =
        app.add_subcommand("pack", "Writes a format 2 file from a CSV of <identifier>,<offset> lines");
    pack->add_option("CSV", arguments.csv, "Entries, one <identifier>,<offset> a line")
        ->required()
        ->check(kExistingFile);
    pack->add_option("OUT", arguments.out, "File to write")->required();
    pack->add_option("--version", arguments.version, "Game version X.Y.Z.W of the header")
        ->required()
        ->check(CLI::Validator(CheckVersion, "X.Y.Z.W"));
    pack->add_option("--name", arguments.name, "Name in the header")->capture_default_str();

    // CLI11 takes an unknown first word for an extra argument; a mistyped command is named as such instead.
    if (argc > 1 && !std::string_view(argv[1]).starts_with('-')) {
        std::vector<std::string> names;
        for (const CLI::App* command : {info, dump, find, check, pack}) {
            names.push_back(command->get_name());
        }
        if (std::find(names.begin(), names.end(), argv[1]) == names.end()) {
            err << fmt::format("versionlib: unknown command \"{}\"; the commands are {} (see --help)\n",
                               argv[1], fmt::join(names, ", "));
            return kExitUsage;
        }
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help asked for is a success; CLI11's own codes for the rest are all one usage error here.
        return app.exit(error, out, err) == 0 ? kExitSuccess : kExitUsage;
    }

    // Every failure past the command line concerns a file: reading, decoding or writing it.
    try {
        const std::filesystem::path file = PathFromUtf8(arguments.file);
        if (*info) {
            try {
                PrintInfo(file, ReadLibrary(file), out);
            } catch (const UnsupportedFormatError& error) {
                // What the tool can read of a newer file is still worth seeing: its game and its name.
                PrintForeignHeader(file, error.header(), out);
                throw;
            }
        } else if (*dump) {
            PrintDump(ReadLibrary(file), out);
        } else if (*find) {
            std::vector<std::uint64_t> ids;
            for (const std::string& id : arguments.ids) {
                ids.push_back(*ParseNumber(id));
            }
            // As grep does: a search that comes back empty-handed fails, so scripts can tell.
            return PrintFind(ReadLibrary(file), ids, out) ? kExitSuccess : kExitFileFailure;
        } else if (*check) {
            try {
                return PrintLoadCheck(file, ReadLibrary(file), out) ? kExitSuccess : kExitFileFailure;
            } catch (const UnsupportedFormatError& error) {
                PrintForeignLoadCheck(file, error.header(), out);
                throw;
            }
        } else if (*pack) {
            const PackResult result = Pack({PathFromUtf8(arguments.csv), PathFromUtf8(arguments.out),
                                            *ParseVersionText(arguments.version), arguments.name});
            PrintPackWarnings(arguments.csv, result, err);
            out << fmt::format("{}: {} entries, {} bytes\n", arguments.out, result.entries, result.bytes);
        }
        return kExitSuccess;
    } catch (const std::exception& error) {
        err << "versionlib: " << error.what() << '\n';
        return kExitFileFailure;
    }
}

} // namespace EVTVersionlib
