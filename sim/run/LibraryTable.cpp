/*
 * Reads a whole address library file into memory, decodes it there and hands back either records
 * in identifier order or the reason why there are none. A file that cannot be read, a refused
 * header and damaged entries all end as text in the result.
 */
#include "run/LibraryTable.h"

#include "REL/MemoryByteSource.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace EVTSim {

LibraryTable ReadLibraryTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        return {{}, "cannot be opened"};
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return {{}, "cannot be read"};
    }

    REL::database::MemoryByteSource source(bytes);
    REL::database::header_t header;
    LibraryTable table;
    try {
        header.read(source);
        // A damaged count must not size the table.
        if (!REL::database::entries_can_fit(header, source.remaining())) {
            return {{}, "the file ends before the entries its header announces"};
        }
        table.entries.resize(header.address_count);
        // False from unpack_entries leads to a sort, so the caller gets identifier order either
        // way.
        if (!REL::database::unpack_entries(source, header, table.entries)) {
            REL::database::sort_table(table.entries);
        }
    } catch (const REL::database::decode_error& error) {
        // A new table is returned, so records decoded before the error are dropped.
        return {{}, error.what()};
    } catch (const REL::database::stream_failure& error) {
        return {{}, error.what()};
    }
    return table;
}

} // namespace EVTSim
