#pragma once
// Reading an input, a named file or standard input, as bytes, never more
// than a stated limit: a formula of the editor's size is 65,530 characters,
// so 64 MiB fits every real one with room, and an endless input such as
// /dev/zero ends at once.

#include <cstddef>
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillon::cli {

inline constexpr std::size_t kInputLimit = std::size_t{64} << 20;
inline constexpr std::string_view kInputLimitText = "64 MiB";

struct ReadFailure {
    std::string message;  // "cannot read 'x.txt': No such file or directory"
};

// One open input. Opening a named file is done here and nowhere else.
class Input {
public:
    // The file at `path`, or `standardInput` when `path` is "-".
    static std::variant<Input, ReadFailure> Open(const std::string& path, std::istream& standardInput);

    // Up to `size` bytes into `buffer`; 0 at the end of the input or on a
    // failure, which Failure() then tells.
    std::size_t Read(char* buffer, std::size_t size);
    const std::optional<ReadFailure>& Failure() const { return failure_; }
    const std::string& Path() const { return path_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    Input(std::string path, std::FILE* file, std::istream* stream);
    std::size_t ReadStream(char* buffer, std::size_t size);

    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::istream* stream_ = nullptr;
    std::optional<ReadFailure> failure_;
};

// Bytes read whole, into a buffer that nothing filled first: they are read
// straight into it, not through a buffer of their own.
struct InputBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view View() const { return {data.get(), size}; }
};

// All bytes of the input at `path` ("-": `standardInput`), refused when
// there are more than `limit`.
std::variant<InputBytes, ReadFailure> ReadInput(const std::string& path, std::istream& standardInput,
                                                std::size_t limit = kInputLimit);

// The lines of an input one by one, each without its LF, none longer than
// the limit; the last line need not end in LF.
class LineReader {
public:
    LineReader(Input& input, std::size_t limit = kInputLimit);

    enum class Status { Line, End, TooLong, Failed };
    // On Line, `line` holds the line until the next call.
    Status Next(std::string_view& line);

private:
    Input& input_;
    std::size_t limit_;
    // Never cleared before it is read into: the bytes read are [0, end_),
    // the unread ones [start_, end_).
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

// How messages name the input: "standard input" or the path in quotes.
std::string InputName(const std::string& path);

// "standard input is larger than 64 MiB, the most quillon-extract reads".
std::string TooLargeMessage(const std::string& path);

}  // namespace quillon::cli
