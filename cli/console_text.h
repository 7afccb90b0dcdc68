#pragma once
// A Windows console takes characters, not bytes: UTF-8 written to it as
// bytes is shown in the console's own code page, so a name beyond ASCII
// comes out garbled. This buffer takes the program's UTF-8 and hands it on
// as UTF-16 to a writer (the console's wide-character call), a character
// split between two writes included.

#include "text/text_codec.h"

#include <array>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace quillon::cli {

class ConsoleTextBuffer : public std::streambuf {
public:
    // Shows its text; false when it could not.
    using Writer = std::function<bool(std::u16string_view)>;

    explicit ConsoleTextBuffer(Writer write);
    // Hands on what is left; a character cut short there becomes U+FFFD.
    ~ConsoleTextBuffer() override;
    ConsoleTextBuffer(const ConsoleTextBuffer&) = delete;
    ConsoleTextBuffer& operator=(const ConsoleTextBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Decodes the buffered bytes and writes their characters; `last` ends
    // the text, so that nothing waits for bytes still to come.
    bool Pass(bool last);

    Writer write_;
    TextDecoder decoder_;
    std::array<char, 4096> bytes_{};
    std::u16string text_;
    std::size_t fed_ = 0;  // bytes the decoder took in earlier pieces
};

}  // namespace quillon::cli
