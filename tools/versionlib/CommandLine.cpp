#include "CommandLine.h"

#include "LibraryFile.h"
#include "LoadCheck.h"
#include "NumberText.h"
#include "Pack.h"
#include "Reports.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <string>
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

void AddFile(CLI::App& command, Arguments& arguments) {
    command.add_option("FILE", arguments.file, "Address library file")->required()->check(CLI::ExistingFile);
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
        ->check(CLI::ExistingFile);
    pack->add_option("OUT", arguments.out, "File to write")->required();
    pack->add_option("--version", arguments.version, "Game version X.Y.Z.W of the header")
        ->required()
        ->check(CLI::Validator(CheckVersion, "X.Y.Z.W"));
    pack->add_option("--name", arguments.name, "Name in the header")->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help asked for is a success; CLI11's own codes for the rest are all one usage error here.
        return app.exit(error, out, err) == 0 ? kExitSuccess : kExitUsage;
    }

    // Every failure past the command line concerns a file: reading, decoding or writing it.
    try {
        if (*info) {
            PrintInfo(arguments.file, ReadLibrary(arguments.file), out);
        } else if (*dump) {
            PrintDump(ReadLibrary(arguments.file), out);
        } else if (*find) {
            std::vector<std::uint64_t> ids;
            for (const std::string& id : arguments.ids) {
                ids.push_back(*ParseNumber(id));
            }
            PrintFind(ReadLibrary(arguments.file), ids, out);
        } else if (*check) {
            return PrintLoadCheck(arguments.file, ReadLibrary(arguments.file), out) ? kExitSuccess
                                                                                    : kExitFileFailure;
        } else if (*pack) {
            const PackResult result =
                Pack({arguments.csv, arguments.out, *ParseVersionText(arguments.version), arguments.name});
            out << fmt::format("{}: {} entries, {} bytes\n", arguments.out, result.entries, result.bytes);
        }
        return kExitSuccess;
    } catch (const std::exception& error) {
        err << "versionlib: " << error.what() << '\n';
        return kExitFileFailure;
    }
}

} // namespace EVTVersionlib
