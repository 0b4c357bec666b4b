/*
 * Renders a plugin's version record as text, either summed up in one line or as a hex dump. The
 * name and author fields are searched for a NUL only within their own arrays, so a field without
 * one does not run into the next. The summary also rates how the text fields and the reserved tail
 * are filled.
 */
#include "host/PluginRecord.h"

#include "run/Console.h"

#include <algorithm>
#include <cstring>

namespace EVTSim::host {

namespace {

template <std::size_t Size> std::string FieldText(const char (&field)[Size]) {
    return std::string(field, std::find(field, field + Size, '\0'));
}

// "clean": terminated inside the field and NUL after the terminator; "padded": terminated, but bytes follow
// it; "unterminated": no NUL at all.
template <std::size_t Size> const char* FieldShape(const char (&field)[Size]) {
    const char* end = std::find(field, field + Size, '\0');
    if (end == field + Size) {
        return "unterminated";
    }
    return std::all_of(end, field + Size, [](char c) { return c == '\0'; }) ? "clean" : "padded";
}

} // namespace

std::string RecordName(const PluginVersionRecord& record) {
    return FieldText(record.name);
}

std::string DescribeRecord(const PluginVersionRecord& record) {
    const char* nameShape = FieldShape(record.name);
    const char* authorShape = FieldShape(record.author);
    // The name's shape wins unless it is clean: a padded name with an unterminated author prints
    // padded, and clean means that both are.
    const char* strings = std::strcmp(nameShape, "clean") != 0 ? nameShape : authorShape;
    const bool tailZero = std::all_of(std::begin(record.reserved), std::end(record.reserved),
                                      [](std::uint8_t byte) { return byte == 0; });
    return Format("format=%u version=0x%08X name=\"%s\" author=\"%s\" flags=0x%08X,0x%08X strings=%s tail=%s",
                  record.formatVersion, record.packedVersion, FieldText(record.name).c_str(),
                  FieldText(record.author).c_str(), record.compatibilityFlags,
                  record.secondCompatibilityFlags, strings, tailZero ? "zero" : "nonzero");
}

void DumpRecord(const PluginVersionRecord& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    // 608 is 38 times 16, so the last row starts at 0x0250 and ends with the record; the inner
    // loop has no bound of its own and relies on that.
    for (std::size_t offset = 0; offset < sizeof(record); offset += 16) {
        std::string line = Format("  %04zX:", offset);
        for (std::size_t index = offset; index < offset + 16; ++index) {
            line += Format(" %02X", bytes[index]);
        }
        console::Line(line);
    }
}

} // namespace EVTSim::host
