#include "engine/statement_collection.h"

#include "engine/keyword_semicolons.h"
#include "engine/line_facts.h"
#include "engine/text_utils.h"
#include "engine/usage_index.h"
#include "engine/word_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace quillon {
namespace {

// The block keywords: a last word that is a piece of one of them (any part
// of its letters, letter case aside) marks a control line.
constexpr std::u16string_view kControlLineKeywords[] = {u"THEN", u"ELSE", u"FOR", u"DO",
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
    for (const std::u16string_view keyword : kControlLineKeywords) {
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

// The pieces of `text`, from the last to the first, that
// ToggleKeywordSemicolons(text, true, true) would cut at ';': the text is
// cut at every ';', which the cut takes, and behind every block keyword,
// where the toggle puts one. A text the toggle has been over gives the same
// pieces, and an empty one between each keyword and its ';'.
class TogglePieces {
public:
    explicit TogglePieces(std::u16string_view text) : text_(text) {
        ForEachBlockKeyword(text, [&](std::size_t begin, std::size_t length, std::size_t keyword) {
            keywordEnds_.push_back({static_cast<std::uint32_t>(begin + length), static_cast<std::uint8_t>(keyword)});
            holdsBegin_ = holdsBegin_ || keyword == kBeginKeyword;
        });
    }

    // Whether a whole-word Begin is among the keywords: it is a maximal run
    // of identifier characters equal to BEGIN, as FindWord would find it.
    bool HoldsBegin() const { return holdsBegin_; }

    // How many pieces there can be: one behind each ';' and keyword, and the first.
    std::size_t MostPieces() const {
        return static_cast<std::size_t>(std::count(text_.begin(), text_.end(), u';')) + keywordEnds_.size() + 1;
    }

    // Calls `visit(piece, keyword)` for every piece, `keyword` being the
    // block keyword the piece ends in (which the toggle writes in its own
    // form), or kNoKeyword.
    template <typename Visit>
    void ForEachBackwards(Visit&& visit) {
        // Walking back from `end`, the piece begins at the nearer of the last
        // ';' and the last keyword end not yet taken. They never coincide: a
        // keyword ends in a letter.
        std::size_t end = text_.size();
        std::size_t semicolon = end == 0 ? kNotFound : text_.rfind(u';', end - 1);
        std::size_t endKeyword = kNoKeyword;
        while (true) {
            const std::size_t afterSemicolon = semicolon == kNotFound ? 0 : semicolon + 1;
            if (!keywordEnds_.empty() && keywordEnds_.back().end >= afterSemicolon) {
                const KeywordEnd cut = keywordEnds_.back();
                keywordEnds_.pop_back();
                visit(text_.substr(cut.end, end - cut.end), endKeyword);
                end = cut.end;
                endKeyword = cut.keyword;
                continue;
            }
            visit(text_.substr(afterSemicolon, end - afterSemicolon), endKeyword);
            if (semicolon == kNotFound) {
                return;
            }
            end = semicolon;
            endKeyword = kNoKeyword;
            semicolon = end == 0 ? kNotFound : text_.rfind(u';', end - 1);
        }
    }

private:
    // Eight bytes, as a long formula has thousands: 32-bit positions, like
    // the run index's, which holds texts of up to 4G characters.
    struct KeywordEnd {
        std::uint32_t end;
        std::uint8_t keyword;
    };

    std::u16string_view text_;
    std::vector<KeywordEnd> keywordEnds_;
    bool holdsBegin_ = false;
};

// The piece with its CR LF pairs removed and the keyword it ends in written
// as the toggle writes it: `piece` itself where that changes nothing.
std::u16string_view StatementText(std::u16string_view piece, std::size_t endKeyword, std::u16string& storage) {
    if (endKeyword == kNoKeyword || piece.ends_with(kBlockKeywords[endKeyword])) {
        return WithoutCrLf(piece, storage);
    }
    // No CR LF pair reaches into the keyword, which begins with a letter.
    const std::u16string_view keyword = kBlockKeywords[endKeyword];
    RemoveCrLf(piece.substr(0, piece.size() - keyword.size()), storage);
    storage += keyword;
    return storage;
}

// Whether `statement`, which ends in the block keyword `endKeyword` (or in
// none), has that keyword as a word of its own at its end.
bool EndsInKeywordWord(std::u16string_view statement, std::size_t endKeyword) {
    if (endKeyword == kNoKeyword) {
        return false;
    }
    const std::size_t length = kBlockKeywords[endKeyword].size();
    return statement.size() == length || statement[statement.size() - length - 1] == u' ';
}

}  // namespace

bool IsBlockKeyword(std::u16string_view word) {
    return std::any_of(std::begin(kControlLineKeywords), std::end(kControlLineKeywords),
                       [&](std::u16string_view keyword) { return EqualsUpper(word, keyword); });
}

bool IsControlLineWord(std::u16string_view lastWord) {
    // The last word holds no space, so it can only lie inside one of the
    // keywords, the longest of which has five letters.
    if (lastWord.empty() || lastWord.size() > kLongestKeyword) {
        return false;
    }
    const std::uint32_t code = LetterCode(lastWord, UpperChar);
    return code != 0 && IsKeywordPiece(code, lastWord.size());
}

namespace {

// The collection over the pieces `forEachPiece` gives, at most
// `mostPieces`: visit(piece, keyword) from the last to the first, as
// TogglePieces gives them.
template <typename ForEachPiece>
StatementList CollectFromPieces(std::u16string_view target, std::size_t mostPieces, RunIndex& runs,
                                ExtractionTrace* trace, ForEachPiece&& forEachPiece) {
    StatementList list;
    // At most one element per piece and the target. Reserved at once: the
    // list of a long formula would otherwise be moved to ever larger blocks.
    list.reserve(mostPieces + 1);
    list.emplace_back(target);
    UsageIndex used(list);
    used.AddNext();
    // Whether the statement after the current part in the source (the last
    // non-blank part walked) was dropped. A loop line ending in Do governs
    // that one statement: when it goes, the loop line goes with it, or the
    // loop would take the next collected statement as its body.
    bool nextDropped = false;
    std::uint32_t walked = 0;
    std::u16string storage;
    forEachPiece([&](std::u16string_view part, std::size_t endKeyword) {
        const std::u16string_view joined = StatementText(part, endKeyword, storage);
        const std::u16string_view statement = TrimSpaces(joined);
        if (statement.empty()) {
            return;
        }
        // A longer last word marks no control line. A piece that ends in a
        // block keyword standing alone has that keyword as its last word,
        // and every block keyword marks one.
        const bool keywordWord = EndsInKeywordWord(joined, endKeyword);
        const std::optional<std::u16string_view> lastWord =
            keywordWord ? kBlockKeywords[endKeyword] : ShortLastWord(joined, kLongestKeyword);
        bool collect = false;
        // What the trace is told; only looked at with one.
        CollectedAs as = CollectedAs::NameUsed;
        CollectionDrop why = CollectionDrop::NoName;
        // Every block keyword is a piece of the keyword text.
        if (keywordWord || (lastWord && IsControlLineWord(*lastWord))) {
            collect = !(nextDropped && EqualsUpper(*lastWord, u"DO"));
            if (trace != nullptr) {
                as = keywordWord || IsBlockKeyword(*lastWord) ? CollectedAs::ControlWord : CollectedAs::KeywordPiece;
                why = CollectionDrop::DoWithoutStatement;
            }
        } else if (const std::optional<std::u16string_view> name = StatementName(statement)) {
            const bool declaration = IsDeclarationName(*name);
            collect = declaration || used.Uses(*name);
            as = declaration ? CollectedAs::Declaration : CollectedAs::NameUsed;
            why = CollectionDrop::NotUsed;
        }
        if (collect) {
            list.emplace_back(statement);
            used.AddNext();
        }
        if (trace != nullptr) {
            if (collect) {
                trace->Collected(walked, as);
            } else {
                trace->PassedOver(walked, why, statement);
            }
        }
        ++walked;
        nextDropped = !collect;
    });
    if (trace != nullptr) {
        trace->statementsWalked = walked;
    }
    runs = used.TakeRuns();
    return list;
}

}  // namespace

StatementList CollectStatements(std::u16string_view text, std::u16string_view target) {
    RunIndex runs;
    return CollectStatements(text, target, runs);
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target, RunIndex& runs) {
    const std::size_t mostPieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), u';')) + 1;
    return CollectFromPieces(target, mostPieces, runs, nullptr, [&](auto&& visit) {
        ForEachPieceBackwards(text, u';', [&](std::u16string_view piece) { visit(piece, kNoKeyword); });
    });
}

StatementList CollectWrappedStatements(std::u16string_view wrapped, std::u16string_view target, RunIndex& runs,
                                      ExtractionTrace* trace, bool* holdsBegin) {
    TogglePieces pieces(wrapped);
    if (holdsBegin != nullptr) {
        *holdsBegin = pieces.HoldsBegin();
    }
    return CollectFromPieces(target, pieces.MostPieces(), runs, trace,
                             [&](auto&& visit) { pieces.ForEachBackwards(visit); });
}

StatementList EveryWrappedStatement(std::u16string_view wrapped) {
    TogglePieces pieces(wrapped);
    StatementList list;
    list.reserve(pieces.MostPieces());
    std::u16string storage;
    pieces.ForEachBackwards([&](std::u16string_view part, std::size_t endKeyword) {
        const std::u16string_view statement = TrimSpaces(StatementText(part, endKeyword, storage));
        if (!statement.empty()) {
            list.emplace_back(statement);
        }
    });
    return list;
}

}  // namespace quillon
