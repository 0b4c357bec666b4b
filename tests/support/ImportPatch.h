#pragma once

#include <string_view>

namespace everthrust::test {

// Redirects one imported function of a loaded module by rewriting its import address table entry, and puts
// the original back when destroyed. Lets a test watch what the plugin asks of Windows (a message box, a
// thread) without changing the plugin.
class ImportPatch {
public:
    ImportPatch(void* module, std::string_view dll, std::string_view function, void* replacement);
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ~ImportPatch();

    bool active() const { return slot_ != nullptr; }
    void* original() const { return original_; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace everthrust::test
