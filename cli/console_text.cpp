#include "cli/console_text.h"

#include <algorithm>
#include <utility>

namespace quillon::cli {

ConsoleTextBuffer::ConsoleTextBuffer(Writer write)
    : write_(std::move(write)), decoder_(Encoding::Utf8) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

ConsoleTextBuffer::~ConsoleTextBuffer() { Pass(true); }

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type c) {
    if (!Pass(false)) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int ConsoleTextBuffer::sync() { return Pass(false) ? 0 : -1; }

bool ConsoleTextBuffer::Pass(bool last) {
    std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    text_.clear();
    // The program writes only UTF-8; should a byte not decode all the same,
    // it shows as U+FFFD and the text goes on after it with a new decoder.
    while (const std::optional<std::size_t> failure = decoder_.Decode(bytes, last, text_)) {
        text_ += u'\uFFFD';
        decoder_ = TextDecoder(Encoding::Utf8);
        // Offsets count from the decoder's start; a sequence that began in
        // an earlier piece leaves nothing of it here to skip but its tail.
        std::size_t resume = *failure >= fed_ ? *failure - fed_ + 1 : 0;
        while (resume < bytes.size() && (static_cast<unsigned char>(bytes[resume]) & 0xC0) == 0x80) {
            ++resume;
        }
        bytes.remove_prefix(std::min(resume, bytes.size()));
        fed_ = 0;
    }
    fed_ = last ? 0 : fed_ + bytes.size();
    return text_.empty() || write_(text_);
}

}  // namespace quillon::cli
