#pragma once

#include <optional>
#include <string_view>

namespace EVTSim {

// Redirects one imported function of one loaded module by rewriting its import address table slot. Only calls
// that go through that module's table are affected; the destructor puts the original address back.
class ImportHook {
public:
    // Empty when the module does not import the function from that library (the library name is compared
    // without regard to case, e.g. "user32.dll").
    static std::optional<ImportHook> Install(void* module, std::string_view library,
                                             std::string_view function, void* replacement);

    ~ImportHook();
    ImportHook(ImportHook&& other) noexcept;
    ImportHook& operator=(ImportHook&& other) noexcept;
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // The address the slot held before the hook.
    void* original() const { return original_; }

private:
    ImportHook(void** slot, void* original) : slot_(slot), original_(original) {}
    void restore() noexcept;

    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace EVTSim
