#include "engine/statement_collection.h"

#include "engine/line_facts.h"
#include "engine/text_utils.h"
#include "engine/usage_index.h"
#include "engine/word_search.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillon {
namespace {

// The block keywords: a last word that is a piece of one of them (any part
// of its letters, letter case aside) marks a control line.
constexpr std::u16string_view kBlockKeywords[] = {u"THEN", u"ELSE", u"FOR", u"DO",
                                                  u"BEGIN", u"END", u"EXIT", u"BREAK"};
constexpr std::size_t kLongestKeyword = 5;

// A word whose letters, upper-cased by `upper`, are ASCII letters, as five
// bits a letter (A = 1), so that words of different lengths differ too; 0
// when some character upper-cases to anything else.
template <typename Upper>
constexpr std::uint32_t LetterCode(std::u16string_view word, Upper&& upper) {
    std::uint32_t code = 0;
    for (const char16_t c : word) {
        const char16_t letter = upper(c);
        if (letter < u'A' || letter > u'Z') {
            return 0;
        }
        code = (code << 5) | static_cast<std::uint32_t>(letter - u'A' + 1);
    }
    return code;
}

// The codes of every piece of every keyword: those of up to three letters
// (codes below 2^15) one bit each, the few longer ones listed.
constexpr std::size_t kShortPieceLength = 3;
struct KeywordPieces {
    std::array<std::uint64_t, (std::size_t{1} << (5 * kShortPieceLength)) / 64> shortCodes{};
    std::array<std::uint32_t, 9> longCodes{};
};

constexpr KeywordPieces kKeywordPieces = [] {
    KeywordPieces pieces;
    std::size_t longCount = 0;
    for (const std::u16string_view keyword : kBlockKeywords) {
        for (std::size_t begin = 0; begin < keyword.size(); ++begin) {
            for (std::size_t length = 1; begin + length <= keyword.size(); ++length) {
                const std::uint32_t code = LetterCode(keyword.substr(begin, length), [](char16_t c) { return c; });
                if (length <= kShortPieceLength) {
                    pieces.shortCodes[code / 64] |= std::uint64_t{1} << (code % 64);
                } else {
                    pieces.longCodes[longCount++] = code;
                }
            }
        }
    }
    if (longCount != pieces.longCodes.size()) {
        throw "the list holds every longer piece exactly";
    }
    return pieces;
}();

// Without early exits, so that no guess about the word is ever wrong.
bool IsKeywordPiece(std::uint32_t code, std::size_t length) {
    if (length <= kShortPieceLength) {
        return ((kKeywordPieces.shortCodes[code / 64] >> (code % 64)) & 1) != 0;
    }
    bool listed = false;
    for (const std::uint32_t longCode : kKeywordPieces.longCodes) {
        listed = listed || longCode == code;
    }
    return listed;
}

}  // namespace

bool IsControlLineWord(std::u16string_view lastWord) {
    // The last word holds no space, so it can only lie inside one of the
    // keywords, the longest of which has five letters.
    if (lastWord.empty() || lastWord.size() > kLongestKeyword) {
        return false;
    }
    const std::uint32_t code = LetterCode(lastWord, UpperChar);
    return code != 0 && IsKeywordPiece(code, lastWord.size());
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target) {
    RunIndex runs;
    return CollectStatements(text, target, runs);
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target, RunIndex& runs) {
    StatementList list;
    // At most one element per ';' and the target. Reserved at once: the list
    // of a long formula would otherwise be moved to ever larger blocks.
    list.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u';')) + 2);
    list.emplace_back(target);
    UsageIndex used;
    used.Reserve(target.size() + text.size());
    used.Add(target);
    // Whether the statement after the current part in the source (the last
    // non-blank part walked) was dropped. A loop line ending in Do governs
    // that one statement: when it goes, the loop line goes with it, or the
    // loop would take the next collected statement as its body.
    bool nextDropped = false;
    std::u16string storage;
    ForEachPieceBackwards(text, u';', [&](std::u16string_view part) {
        const std::u16string_view joined = WithoutCrLf(part, storage);
        const std::u16string_view statement = TrimSpaces(joined);
        if (statement.empty()) {
            return;
        }
        // A longer last word marks no control line.
        const std::optional<std::u16string_view> lastWord = ShortLastWord(joined, kLongestKeyword);
        bool collect = false;
        if (lastWord && IsControlLineWord(*lastWord)) {
            collect = !(nextDropped && EqualsUpper(*lastWord, u"DO"));
        } else if (const std::optional<std::u16string_view> name = StatementName(statement)) {
            collect = IsDeclarationName(*name) || used.Uses(*name);
        }
        if (collect) {
            list.emplace_back(statement);
            used.Add(statement);
        }
        nextDropped = !collect;
    });
    runs = used.TakeRuns();
    return list;
}

}  // namespace quillon
