/*
 * Replaces an executable's version resource with one built from scratch. The languages of the
 * existing resource are listed first, then the new resource is assembled as nested byte vectors,
 * innermost nodes first, and finally written under each of those languages in a single update.
 * When a replacement fails, the pending update is discarded and the file keeps its resources.
 */
#include "ExecutableVersion.h"

#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace EVTTest {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class NodeType : std::uint16_t { binary = 0, text = 1 };

// Pads with zeros up to the next multiple of four: 30 bytes become 32, and 32 stay 32.
void AlignTo32Bits(Bytes& bytes) {
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
}

// Writes UTF-16 little-endian and a two-byte terminator, so empty text still takes two bytes.
void AppendText(Bytes& bytes, std::u16string_view text) {
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
}

// Overwrites two bytes that must already exist. The node's header fields are 16 bits wide, so a
// larger value throws instead of being cut off.
void PutWord(Bytes& bytes, std::size_t at, std::size_t value) {
    if (value > 0xFFFF) {
        throw std::runtime_error("version resource node too large");
    }
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// One node of a version resource: its length, its value's length (in characters for text, in bytes
// otherwise), its type and key, then the value and the children, each starting on a 32-bit boundary.
Bytes Node(std::u16string_view key, NodeType type, const Bytes& value, std::size_t valueLength,
           std::initializer_list<Bytes> children = {}) {
    // Six bytes are held back for the three header words, which are filled in last, once the total
    // length is known. For the key "Translation" the header and terminated key take 6 + 24 = 30
    // bytes, padding makes 32, and the four-byte value gives a length of 36.
    Bytes bytes(6, 0);
    AppendText(bytes, key);
    AlignTo32Bits(bytes);
    bytes.insert(bytes.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        // Padding goes before a child, so the parent's length counts the gaps between children but
        // none after the last.
        AlignTo32Bits(bytes);
        bytes.insert(bytes.end(), child.begin(), child.end());
    }
    PutWord(bytes, 0, bytes.size());
    PutWord(bytes, 2, valueLength);
    PutWord(bytes, 4, static_cast<std::size_t>(type));
    return bytes;
}

Bytes TextValue(std::u16string_view key, std::u16string_view text) {
    Bytes value;
    AppendText(value, text);
    return Node(key, NodeType::text, value, text.size() + 1);
}

Bytes VersionResource(const REL::Version& version) {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    fixed.dwFileVersionMS = (static_cast<DWORD>(version.major()) << 16) | version.minor();
    fixed.dwFileVersionLS = (static_cast<DWORD>(version.patch()) << 16) | version.build();
    fixed.dwProductVersionMS = fixed.dwFileVersionMS;
    fixed.dwProductVersionLS = fixed.dwFileVersionLS;
    fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    fixed.dwFileType = VFT_APP;
    Bytes fixedBytes(sizeof(fixed));
    std::memcpy(fixedBytes.data(), &fixed, sizeof(fixed));

    const std::string narrow = version.text(".");
    const std::u16string text(narrow.begin(), narrow.end());
    // US English, Unicode: the language and code page the plugin asks for.
    const Bytes translation = {0x09, 0x04, 0xB0, 0x04};
    return Node(u"VS_VERSION_INFO", NodeType::binary, fixedBytes, fixedBytes.size(),
                {Node(u"StringFileInfo", NodeType::text, {}, 0,
                      {Node(u"040904B0", NodeType::text, {}, 0,
                            {TextValue(u"FileVersion", text), TextValue(u"ProductVersion", text)})}),
                 Node(u"VarFileInfo", NodeType::text, {}, 0,
                      {Node(u"Translation", NodeType::binary, translation, translation.size())})});
}

struct DataFileTraits {
    static bool is_valid(void* raw) noexcept { return raw != nullptr; }
    static void release(void* raw) noexcept { FreeLibrary(static_cast<HMODULE>(raw)); }
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

// The languages the executable's version resource is stored under; each is replaced, so no older copy stays.
std::vector<WORD> VersionLanguages(const std::filesystem::path& executable) {
    // Maps the file as data, so none of its code runs. The module is released on return, before
    // the update begins, since a file that is still mapped could not be rewritten. A failed load
    // leaves the list empty, which the caller reports.
    const SFSE::windows::UniqueResource<DataFileTraits> module(
        LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    std::vector<WORD> languages;
    if (module) {
        EnumResourceLanguagesW(static_cast<HMODULE>(module.get()), RT_VERSION,
                               MAKEINTRESOURCEW(VS_VERSION_INFO), &CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
    }
    return languages;
}

// A pending update of a file's resources, discarded unless committed.
class ResourceUpdate {
public:
    // FALSE keeps the file's other resources.
    explicit ResourceUpdate(const std::filesystem::path& file)
        : handle_(BeginUpdateResourceW(file.c_str(), FALSE)) {}
    ResourceUpdate(const ResourceUpdate&) = delete;
    ResourceUpdate& operator=(const ResourceUpdate&) = delete;
    ~ResourceUpdate() {
        if (handle_ != nullptr) {
            EndUpdateResourceW(handle_, TRUE);
        }
    }

    bool replace(WORD language, Bytes& data) {
        return handle_ != nullptr && UpdateResourceW(handle_, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
                                                     language, data.data(), static_cast<DWORD>(data.size()));
    }

    // Clears the handle before ending the update, so the destructor does not end it a second time,
    // even if the commit fails.
    bool commit() { return handle_ != nullptr && EndUpdateResourceW(std::exchange(handle_, nullptr), FALSE); }

private:
    HANDLE handle_;
};

} // namespace

void StampExecutableVersion(const std::filesystem::path& executable, const REL::Version& version) {
    const std::vector<WORD> languages = VersionLanguages(executable);
    if (languages.empty()) {
        throw std::runtime_error("no version resource in " + executable.string());
    }
    Bytes resource = VersionResource(version);
    ResourceUpdate update(executable);
    for (const WORD language : languages) {
        if (!update.replace(language, resource)) {
            throw std::runtime_error("cannot replace the version resource of " + executable.string());
        }
    }
    if (!update.commit()) {
        throw std::runtime_error("cannot write the resources of " + executable.string());
    }
}

} // namespace EVTTest
