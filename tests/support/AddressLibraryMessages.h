#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The fatal messages of the address library, as players read them; unit and end-to-end tests compare whole.
namespace EVTTest::address_library_load {

std::string MissingIdMessage(std::uint64_t id);
std::string UnsupportedFormatMessage(std::uint32_t format);
std::string StreamFailureMessage(const std::filesystem::path& file, std::string_view version,
                                 std::string_view vendorModule);

} // namespace EVTTest::address_library_load
