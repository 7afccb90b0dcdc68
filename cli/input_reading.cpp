/*
 * Reads a named file or a stream through Input, and builds two consumers on it: ReadInput gathers
 * the whole input, LineReader splits it into lines. Input::Read gives 0 both at the end and on a
 * failure, so each consumer takes 0 as the end of the bytes and then asks Failure() which it was.
 * A failure stays in the Input, and later reads give 0 without touching the source again.
 */
#include "cli/input_reading.h"

#include "cli/platform_io.h"

#include <algorithm>
#include <cerrno>
#include <ios>
#include <system_error>

namespace quillon::cli {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

ReadFailure FailureOf(const std::string& path, int error) {
    return {"cannot read " + InputName(path) + ": " + std::generic_category().message(error)};
}

}  // namespace

// Open passes either a file or a stream and null for the other; Read chooses its source by
// stream_.
Input::Input(std::string path, std::FILE* file, std::istream* stream)
    : path_(std::move(path)), file_(file), stream_(stream) {}

std::variant<Input, ReadFailure> Input::Open(const std::string& path, std::istream& standardInput) {
    if (path == "-") {
        return Input(path, nullptr, &standardInput);
    }
    // Cleared first, so that an open that fails without setting errno does not report an older
    // error.
    errno = 0;
    std::FILE* file = OpenForReading(path);
    if (!file) {
        return FailureOf(path, errno);
    }
    return Input(path, file, nullptr);
}

std::size_t Input::Read(char* into, std::size_t size) {
    if (failure_) {
        return 0;
    }
    if (stream_) {
        return ReadStream(into, size);
    }
    // What is there, without waiting to fill the buffer: a batch line that
    // arrives alone through a pipe or FIFO is answered before the next.
    errno = 0;
    const long got = ReadSome(file_.get(), into, size);
    // A directory opens fine and fails only here, with EISDIR.
    if (got < 0) {
        failure_ = FailureOf(path_, errno);
        return 0;
    }
    return static_cast<std::size_t>(got);
}

std::size_t Input::ReadStream(char* into, std::size_t size) {
    std::streambuf* buffer = stream_->rdbuf();
    // A stream's buffer says why it cannot read by throwing (the C++
    // library's words, which do not name the stream); the message here does.
    try {
        // Takes only what the buffer already holds. When it reports nothing, sgetc waits for a
        // byte without consuming it, and in_avail is asked again; the floor of 1 stands for that
        // byte when the count is still 0. With 10 bytes ready and room for 65536, 10 are taken.
        std::streamsize ready = buffer->in_avail();
        if (ready <= 0) {
            if (std::istream::traits_type::eq_int_type(buffer->sgetc(), std::istream::traits_type::eof())) {
                return 0;
            }
            ready = std::max<std::streamsize>(buffer->in_avail(), 1);
        }
        return static_cast<std::size_t>(buffer->sgetn(into, std::min(ready, static_cast<std::streamsize>(size))));
    } catch (const std::ios_base::failure& error) {
        // A code of the iostream category says only that the stream failed, not why, so the
        // general words replace it.
        const bool hasReason = error.code() && error.code().category() != std::iostream_category();
        failure_ = ReadFailure{"cannot read " + InputName(path_) + ": " +
                               (hasReason ? error.code().message() : std::string("input error"))};
        return 0;
    }
}

std::variant<InputBytes, ReadFailure> ReadInput(const std::string& path, std::istream& standardInput,
                                                std::size_t limit) {
    auto opened = Input::Open(path, standardInput);
    if (auto* failure = std::get_if<ReadFailure>(&opened)) {
        return std::move(*failure);
    }
    Input& input = std::get<Input>(opened);
    InputBytes bytes;
    std::size_t capacity = 0;
    // One byte beyond the limit tells a full input from a longer one: the
    // buffer grows to the limit and that byte, never further.
    while (true) {
        if (bytes.size == capacity) {
            // With a limit of 100000 the capacity goes from 65536 to 100001, not to 131072;
            // filling that last byte is what refuses the input below.
            capacity = std::min(limit + 1, std::max(kChunk, 2 * capacity));
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            std::copy_n(bytes.data.get(), bytes.size, grown.get());
            bytes.data = std::move(grown);
        }
        const std::size_t got = input.Read(bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got == 0) {
            break;
        }
        bytes.size += got;
        if (bytes.size > limit) {
            return ReadFailure{TooLargeMessage(path)};
        }
    }
    // Bytes read before a failure are dropped, so a partial input is not taken for a whole one.
    if (input.Failure()) {
        return *input.Failure();
    }
    return bytes;
}

LineReader::LineReader(Input& input, std::size_t limit) : input_(input), limit_(limit) {}

LineReader::Status LineReader::Next(std::string_view& line) {
    std::size_t searchFrom = start_;
    while (true) {
        const std::string_view read(buffer_.get(), end_);
        const std::size_t lineEnd = read.find('\n', searchFrom);
        // The LF does not count towards the limit: with a limit of 3, "abc" and its LF pass, while
        // "abcd" is refused below even before an LF arrives.
        if (lineEnd != std::string_view::npos && lineEnd - start_ <= limit_) {
            line = read.substr(start_, lineEnd - start_);
            start_ = lineEnd + 1;
            return Status::Line;
        }
        if (end_ - start_ > limit_) {
            return Status::TooLong;
        }
        if (ended_) {
            // Input that ends in LF gives no empty line after it. Bytes left without an LF go out
            // as a last line, even after a failed read; Failed then comes with the next call.
            if (start_ == end_) {
                return input_.Failure() ? Status::Failed : Status::End;
            }
            line = read.substr(start_);
            start_ = end_;
            return Status::Line;
        }
        // The lines handed out are done with: drop them before reading on.
        std::copy(buffer_.get() + start_, buffer_.get() + end_, buffer_.get());
        end_ -= start_;
        start_ = 0;
        // The bytes kept hold no LF, so the search resumes at the new ones.
        searchFrom = end_;
        if (capacity_ < end_ + kChunk) {
            capacity_ = std::max(2 * capacity_, end_ + kChunk);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity_);
            std::copy(buffer_.get(), buffer_.get() + end_, grown.get());
            buffer_ = std::move(grown);
        }
        const std::size_t got = input_.Read(buffer_.get() + end_, kChunk);
        end_ += got;
        ended_ = got == 0;
    }
}

std::string InputName(const std::string& path) {
    return path == "-" ? std::string("standard input") : "'" + path + "'";
}

std::string TooLargeMessage(const std::string& path) {
    return InputName(path) + " is larger than " + std::string(kInputLimitText) +
           ", the most quillon-extract reads";
}

}  // namespace quillon::cli
