#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spdlog {
class logger;
}

namespace EVTTest {

// Makes a memory-backed logger the default for the life of the object, so a test can read what the code
// logged as "[L] message" lines. Level info, like the plugin's own logger.
class CapturedLog {
public:
    CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    ~CapturedLog();

    std::vector<std::string> lines() const;

private:
    std::shared_ptr<spdlog::logger> previous_;
    std::shared_ptr<std::vector<std::string>> lines_;
};

} // namespace EVTTest
