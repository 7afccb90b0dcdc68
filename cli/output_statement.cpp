#include "cli/output_statement.h"

#include "engine/line_facts.h"
#include "engine/text_utils.h"

#include <algorithm>
#include <vector>

namespace quillon::cli {
namespace {

// Which characters belong to a comment, as the reduction strips them:
// braces first (unclosed, or holding another '{', to the end of the text),
// then "//" up to the next CR LF.
std::vector<bool> CommentMask(std::u16string_view text) {
    std::vector<bool> inComment(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'{') {
            continue;
        }
        std::size_t close = text.find(u'}', i);
        const std::size_t nextOpen = text.find(u'{', i + 1);
        if (close == std::u16string_view::npos || nextOpen < close) {
            close = text.size() - 1;
        }
        std::fill(inComment.begin() + static_cast<std::ptrdiff_t>(i),
                  inComment.begin() + static_cast<std::ptrdiff_t>(close) + 1, true);
        i = close;
    }
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (inComment[i] || text[i] != u'/' || text[i + 1] != u'/') {
            continue;
        }
        std::size_t end = text.find(u"\r\n", i);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        for (; i < end; ++i) {
            inComment[i] = true;
        }
    }
    return inComment;
}

bool IsLayout(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

std::optional<CutStatement> CutOutputStatement(std::u16string_view source, std::u16string_view name) {
    const std::u16string wanted = ToUpper(TrimSpaces(name));
    if (wanted.empty()) {
        return std::nullopt;
    }
    const std::vector<bool> inComment = CommentMask(source);
    std::optional<std::pair<std::size_t, std::size_t>> found;  // [begin, end)
    std::size_t begin = 0;
    while (begin < source.size()) {
        std::size_t end = begin;
        while (end < source.size() && (inComment[end] || source[end] != u';')) {
            ++end;
        }
        // The statement as the reduction sees it: no comments, tabs or CR LF.
        std::u16string code;
        std::size_t first = std::u16string_view::npos;
        for (std::size_t i = begin; i < end; ++i) {
            if (inComment[i] || source[i] == u'\t') {
                continue;
            }
            if (first == std::u16string_view::npos && !IsLayout(source[i])) {
                first = i;
            }
            code += source[i];
        }
        const std::u16string joined = RemoveCrLf(code);
        const std::optional<std::u16string_view> head = StatementName(joined);
        if (first != std::u16string_view::npos && head && !IsDeclarationName(*head) &&
            EqualsUpper(TrimSpaces(*head), wanted)) {
            std::size_t last = end < source.size() ? end + 1 : end;
            while (end == source.size() && last > first && IsLayout(source[last - 1])) {
                --last;
            }
            found = {first, last};
        }
        begin = end + 1;
    }
    if (!found) {
        return std::nullopt;
    }
    const auto [from, to] = *found;
    return CutStatement{std::u16string(source.substr(0, from)) + std::u16string(source.substr(to)),
                        std::u16string(source.substr(from, to - from))};
}

}  // namespace quillon::cli
