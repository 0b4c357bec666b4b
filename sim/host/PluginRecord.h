#pragma once

#include "host/HostRecords.h"

#include <string>

namespace EVTSim::host {

// One line with every field of a plugin's version record, e.g.
// format=1 version=0x01020000 name="Everthrust" author="Vantrell" flags=0x00000002,0x00000001 strings=clean
// tail=zero
std::string DescribeRecord(const PluginVersionRecord& record);

// The record's name up to its first NUL, or all 256 bytes when there is none.
std::string RecordName(const PluginVersionRecord& record);

// The record's 608 bytes as hex, 16 to a line, each line led by its offset.
void DumpRecord(const PluginVersionRecord& record);

} // namespace EVTSim::host
