/*
 * Ties one file descriptor to the object's lifetime: the constructor opens it, the base class
 * draws bytes through fetch, and the destructor closes it. Failures to open or read leave as
 * stream_failure.
 */
#pragma once

// The address library file read natively in the same blocks as the plugin's own stream. POSIX only.

#include "REL/BufferedByteSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace EVTBench {

class PosixFileSource final : public REL::database::BufferedByteSource {
public:
    explicit PosixFileSource(const std::string& path) : file_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (file_ < 0) {
            throw REL::database::stream_failure("cannot open " + path);
        }
    }
    // The object owns its descriptor; a copy would close the same number twice.
    PosixFileSource(const PosixFileSource&) = delete;
    PosixFileSource& operator=(const PosixFileSource&) = delete;
    ~PosixFileSource() override { close(file_); }

private:
    std::size_t fetch(std::uint8_t* destination, std::size_t count) override {
        for (;;) {
            const ssize_t got = ::read(file_, destination, count);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            // EINTR means a signal arrived before any byte was read, so the loop simply reads
            // again.
            if (errno != EINTR) {
                throw REL::database::stream_failure("read failed with errno " + std::to_string(errno));
            }
        }
    }

    int file_;
};

} // namespace EVTBench
