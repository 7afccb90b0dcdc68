/*
 * Reads a file or standard input to its end and returns either all the bytes or a message ready to
 * print. ReadInput chooses the stream for "-" and C file calls for other paths, whose errno values
 * supply the reason in the message.
 */
#include "app/input_reading.h"

#include "app/platform_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quillon::cli {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

ReadFailure Failure(const std::string& path, int error) {
    return {"cannot read " + InputName(path) + ": " +
            std::generic_category().message(error)};
}

std::variant<std::string, ReadFailure> ReadStream(std::istream& in) {
    std::string bytes;
    char chunk[1 << 16];
    // The last, short chunk makes read fail but still holds bytes, so gcount decides whether to go
    // on.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets only eofbit and failbit; badbit marks a real read error.
    if (in.bad()) {
        return ReadFailure{"cannot read standard input"};
    }
    return bytes;
}

}  // namespace

std::string InputName(const std::string& path) {
    return path == "-" ? std::string("standard input") : "'" + path + "'";
}

std::variant<std::string, ReadFailure> ReadInput(const std::string& path,
                                                 std::istream& standardInput) {
    if (path == "-") {
        return ReadStream(standardInput);
    }
    // Clears an older error, so that a failure does not report a stale reason.
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(path));
    if (!file) {
        return Failure(path, errno);
    }
    std::string bytes;
    char chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
    }
    // A directory opens fine and fails only here, with EISDIR.
    if (std::ferror(file.get())) {
        return Failure(path, errno);
    }
    return bytes;
}

}  // namespace quillon::cli
