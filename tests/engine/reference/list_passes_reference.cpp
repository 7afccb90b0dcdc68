#include "tests/engine/reference/list_passes_reference.h"

#include "tests/engine/reference/word_search_reference.h"

#include <optional>
#include <string_view>

namespace quillon::reference {
namespace {

using Index = std::optional<std::size_t>;

// The number a block entry ends with; nothing when its last word is no
// decimal number.
Index ParseDecimal(std::u16string_view digits) {
    if (digits.empty() || digits.size() > 18) {
        return std::nullopt;
    }
    std::size_t n = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        n = n * 10 + static_cast<std::size_t>(c - u'0');
    }
    return n;
}

bool Contains(std::u16string_view text, std::u16string_view word) {
    return Upper(text).find(Upper(word)) != std::u16string::npos;
}

bool FirstWordIs(std::u16string_view text, std::u16string_view upperWord) {
    return Upper(EdgeWord(text, 0)) == upperWord;
}

bool LastWordIs(std::u16string_view text, std::u16string_view upperWord) {
    return Upper(EdgeWord(text, 1)) == upperWord;
}

// The entry tests of the loop analysis.
bool IsLoopLine(std::u16string_view e) { return FirstWordIs(e, u"FOR"); }
bool IsBeginEntry(std::u16string_view e) { return Contains(e, u"Begin") && !Contains(e, u"End"); }
bool IsEndEntry(std::u16string_view e) { return Contains(e, u"End") && !Contains(e, u"Begin"); }
bool IsClosingEntry(std::u16string_view e) { return Upper(e) == u"END"; }
bool IsBreakEntry(std::u16string_view e) { return Contains(e, u"Break"); }
bool IsForEndEntry(std::u16string_view e) { return Contains(e, u"For_End"); }

// The block structure as the block clean-up sees it: a line that ends in
// Begin opens, a line that is End closes.
bool IsOpener(std::u16string_view e) { return LastWordIs(e, u"BEGIN"); }
bool IsCloser(std::u16string_view e) { return Upper(e) == u"END"; }
bool IsElseLine(std::u16string_view e) { return FirstWordIs(e, u"ELSE"); }
bool EndsInDo(std::u16string_view e) { return LastWordIs(e, u"DO"); }

Index NextNonEmpty(const StatementList& list, std::size_t i) {
    for (std::size_t k = i + 1; k < list.size(); ++k) {
        if (!list[k].empty()) {
            return k;
        }
    }
    return std::nullopt;
}

Index PreviousNonEmpty(const StatementList& list, std::size_t i) {
    for (std::size_t k = i; k-- > 0;) {
        if (!list[k].empty()) {
            return k;
        }
    }
    return std::nullopt;
}

bool FollowsDoLine(const StatementList& list, std::size_t i) {
    const Index previous = PreviousNonEmpty(list, i);
    return previous && EndsInDo(list[*previous]);
}

bool FollowedByElse(const StatementList& list, std::size_t i) {
    const Index next = NextNonEmpty(list, i);
    return next && IsElseLine(list[*next]);
}

// The text before the first ':', trimmed, cut before the first '['.
std::u16string NameBefore(std::u16string_view element, std::size_t colon) {
    std::u16string name = TrimSpaces(element.substr(0, colon));
    const std::size_t bracket = name.find(u'[');
    return bracket == std::u16string::npos ? name : name.substr(0, bracket);
}

bool IsDeclarationName(std::u16string_view name) {
    const std::u16string upper = Upper(name);
    return upper == u"INPUT" || upper == u"VARIABLE";
}

// The closer that matches the opener at `open`, counting openers and closers
// like brackets.
Index MatchingCloser(const StatementList& list, std::size_t open) {
    long depth = 0;
    for (std::size_t k = open; k < list.size(); ++k) {
        if (IsOpener(list[k])) {
            ++depth;
        } else if (IsCloser(list[k])) {
            --depth;
        }
        if (depth == 0) {
            return k;
        }
    }
    return std::nullopt;
}

// The last element of the statement that starts at `start`: an opener runs
// through its closer, a line ending in Do through the statement after it,
// and an Else line after either through its own statement. Nothing when it
// is unmatched, missing, a closer, or would take in the last element.
Index StatementFrom(const StatementList& list, Index start) {
    if (!start || *start + 1 == list.size() || IsCloser(list[*start])) {
        return std::nullopt;
    }
    Index end;
    if (IsOpener(list[*start])) {
        end = MatchingCloser(list, *start);
    } else if (EndsInDo(list[*start])) {
        end = StatementFrom(list, NextNonEmpty(list, *start));
    } else {
        end = start;
    }
    if (!end) {
        return std::nullopt;
    }
    const Index next = NextNonEmpty(list, *end);
    if (next && IsElseLine(list[*next])) {
        return StatementFrom(list, next);
    }
    if (*end + 1 == list.size()) {
        return std::nullopt;
    }
    return end;
}

// Blanking this Break entry would leave an ELSE without its IF, or a line
// ending in Do without its statement; nor may a loop line or a block line go.
bool BreakWouldCutApart(const StatementList& list, std::size_t breakIndex, std::size_t loopIndex) {
    const std::u16string& e = list[breakIndex];
    if (IsLoopLine(e) || IsOpener(e) || IsCloser(e)) {
        return true;
    }
    const Index previous = PreviousNonEmpty(list, breakIndex);
    if (previous && *previous != loopIndex && EndsInDo(list[*previous])) {
        return true;
    }
    return FollowedByElse(list, breakIndex);
}

// The End tags: each Begin entry from `first` on tags, walking back from the
// last entry, the entry at which the End count J reaches the depth D.
void TagEnds(LoopBlock& block, std::size_t first) {
    long depth = 0;
    long endCount = 0;
    for (std::size_t b = first; b < block.size(); ++b) {
        if (!IsBeginEntry(block[b])) {
            continue;
        }
        ++depth;
        const std::u16string word = Upper(EdgeWord(block[b], 0));
        for (std::size_t r = block.size(); r-- > first;) {
            if (IsEndEntry(block[r])) {
                ++endCount;
            }
            if (endCount == depth) {
                block[r] = word + u"_" + block[r];
                endCount = 0;
                break;
            }
        }
    }
}

std::u16string BlockEntry(const StatementList& list, std::size_t k) {
    return list[k] + u" " + Decimal(k);
}

// Builds the block of the loop at `start` and checks it; false when the loop
// is kept without being checked.
bool ExamineLoop(StatementList& list, std::size_t start) {
    if (FollowsDoLine(list, start)) {
        return false;
    }
    const std::u16string& line = list[start];
    LoopBlock block;
    if (LastWordIs(line, u"BEGIN") && IsBeginEntry(line)) {
        long depth = 0;
        Index closing;
        for (std::size_t k = start; k < list.size(); ++k) {
            block.push_back(BlockEntry(list, k));
            if (IsBeginEntry(list[k])) {
                ++depth;
            } else if (IsClosingEntry(list[k])) {
                --depth;
            }
            if (depth == 0) {
                closing = k;
                break;
            }
        }
        if (!closing || *closing + 1 == list.size() || closing != MatchingCloser(list, start)) {
            return false;
        }
        TagEnds(block, 0);
    } else if (LastWordIs(line, u"DO")) {
        const Index end = StatementFrom(list, NextNonEmpty(list, start));
        if (!end) {
            return false;
        }
        for (std::size_t k = start; k <= *end; ++k) {
            block.push_back(BlockEntry(list, k));
        }
        TagEnds(block, 1);
    } else {
        return false;
    }
    return CheckLoopBlock(list, block);
}

// INPUT declarations, by the head before the first ':'.
bool IsInputDeclaration(std::u16string_view e) {
    const std::size_t colon = e.find(u':');
    return colon != std::u16string_view::npos && Upper(TrimSpaces(e.substr(0, colon))) == u"INPUT";
}

std::vector<std::u16string> CutAt(std::u16string_view text, std::u16string_view separator) {
    std::vector<std::u16string> pieces;
    if (text.empty()) {
        return pieces;
    }
    std::size_t begin = 0;
    while (true) {
        const std::size_t found = text.find(separator, begin);
        if (found == std::u16string_view::npos) {
            pieces.emplace_back(text.substr(begin));
            return pieces;
        }
        pieces.emplace_back(text.substr(begin, found - begin));
        begin = found + separator.size();
    }
}

}  // namespace

StatementList SliceDependencies(const StatementList& list) {
    StatementList out(list.size());
    if (list.empty()) {
        return out;
    }
    const std::size_t last = list.size() - 1;
    out[last] = list[last];
    for (std::size_t i = last; i-- > 0;) {
        const std::u16string& e = list[i];
        const std::size_t colon = e.find(u':');
        if (colon == std::u16string::npos) {
            out[i] = e;
            continue;
        }
        const std::u16string name = NameBefore(e, colon);
        // Declarations; block headers and the statement of a line ending in
        // Do, without which a block or a loop would fall apart.
        if (IsDeclarationName(name) || IsOpener(e) || EndsInDo(e) || FollowsDoLine(list, i)) {
            out[i] = e;
            continue;
        }
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (FindWord(1, out[j], name) != 0) {
                out[i] = e;
                break;
            }
        }
    }
    return out;
}

StatementList DropEmptyBlocks(StatementList list) {
    std::u16string previousLastWord;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0 && Upper(previousLastWord) == u"BEGIN" && Upper(list[i]) == u"END" &&
            i + 1 != list.size() && !FollowedByElse(list, i) && !FollowsDoLine(list, i - 1)) {
            list[i - 1].clear();
            list[i].clear();
        }
        previousLastWord = EdgeWord(list[i], 1);
    }
    return list;
}

bool CompactStatements(StatementList& list) {
    StatementList kept;
    for (const std::u16string& e : list) {
        if (e.size() > 0) {
            kept.push_back(e);
        }
    }
    const bool shorter = kept.size() < list.size();
    list = kept;
    return shorter;
}

StatementList PruneInputs(StatementList list) {
    // 1. Records as text: the decimal index, one space, the statement.
    std::vector<std::u16string> records;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (IsInputDeclaration(list[i])) {
            records.push_back(Decimal(i) + u" " + list[i]);
        }
    }
    for (const std::u16string& record : records) {
        const std::u16string indexWord = EdgeWord(record, 0);
        const std::size_t index = *ParseDecimal(indexWord);
        const std::u16string statement = TrimSpaces(std::u16string_view(record).substr(indexWord.size() + 1));
        const std::u16string original = list[index];
        // 2.1 to 2.3
        list[index].clear();
        const std::size_t colon = statement.find(u':');
        const std::u16string head = statement.substr(0, colon + 1);
        const std::u16string parameters = TrimSpaces(std::u16string_view(statement).substr(colon + 1));
        std::u16string usage;
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (k > 0) {
                usage += u"\r\n";
            }
            usage += list[k];
        }
        // 2.4 and 2.5
        std::vector<std::u16string> kept;
        for (std::u16string piece : CutAt(parameters, u"),")) {
            const std::size_t paren = piece.find(u'(');
            if (paren == std::u16string::npos) {
                continue;
            }
            if (FindWord(1, usage, TrimSpaces(std::u16string_view(piece).substr(0, paren))) == 0) {
                continue;
            }
            if (piece.find(u')') == std::u16string::npos) {
                piece += u")";
            }
            kept.push_back(piece);
        }
        // 2.6 and 2.7; the target line stays whole when nothing of it is kept.
        if (!kept.empty()) {
            std::u16string joined;
            for (const std::u16string& piece : kept) {
                joined += piece + u", ";
            }
            joined = TrimSpaces(joined);
            joined.pop_back();
            list[index] = head + joined;
        } else if (index + 1 == list.size()) {
            list[index] = original;
        }
    }
    return list;
}

bool CheckLoopBlock(StatementList& list, const LoopBlock& block) {
    if (block.empty()) {
        return false;
    }
    std::vector<std::size_t> indices;
    for (const std::u16string& entry : block) {
        const Index index = ParseDecimal(EdgeWord(entry, 1));
        if (!index || *index >= list.size()) {
            return false;
        }
        indices.push_back(*index);
    }
    // 1. The loop variable, from the 4th character up to before the first '='.
    const std::u16string& head = block[0];
    const std::size_t equals = head.find(u'=');
    if (equals == std::u16string::npos || equals <= 3) {
        return false;
    }
    // An empty variable is never found (FindWord finds no empty word).
    const std::u16string variable = TrimSpaces(std::u16string_view(head).substr(3, equals - 3));
    // A loop over one statement has no End of its own to blank, and its own
    // level counts as a For_End already passed.
    const std::u16string_view line = std::u16string_view(head).substr(0, head.rfind(u' '));
    const bool singleStatement = LastWordIs(line, u"DO");
    // 2. and 3.
    std::u16string body;
    long breaks = 0;
    for (std::size_t k = 1; k < block.size(); ++k) {
        if (IsBreakEntry(block[k])) {
            ++breaks;
        } else {
            body += block[k] + u" ";
        }
    }
    if (FindWord(1, body, variable) != 0) {
        return false;
    }
    const std::size_t loopIndex = indices.front();
    const std::size_t lastIndex = indices.back();
    auto resolve = [&](Index breakIndex) {
        if (breakIndex && BreakWouldCutApart(list, *breakIndex, loopIndex)) {
            return false;
        }
        if (breakIndex) {
            list[*breakIndex].clear();
        }
        list[loopIndex].clear();
        if (!singleStatement) {
            list[lastIndex].clear();
        }
        return true;
    };
    // 4.
    if (breaks == 0) {
        return resolve(std::nullopt);
    }
    // 5.
    long forEnds = singleStatement ? 1 : 0;
    for (std::size_t k = block.size(); k-- > 0;) {
        if (IsForEndEntry(block[k])) {
            ++forEnds;
        }
        if (IsBreakEntry(block[k]) && forEnds < 2) {
            return resolve(indices[k]);
        }
        if (forEnds >= 2) {
            long loopLines = 0;
            for (std::size_t m = 0; m < block.size(); ++m) {
                if (IsLoopLine(block[m])) {
                    ++loopLines;
                }
                if (IsBreakEntry(block[m]) && loopLines < 2) {
                    return resolve(indices[m]);
                }
                if (loopLines >= 2) {
                    return resolve(std::nullopt);
                }
            }
        }
    }
    return false;
}

StatementList ResolveLoops(StatementList list) {
    std::size_t scanStart = 0;
    while (true) {
        Index start;
        for (std::size_t k = scanStart; k < list.size(); ++k) {
            if (IsLoopLine(list[k])) {
                start = k;
                break;
            }
        }
        if (!start) {
            return list;
        }
        scanStart = ExamineLoop(list, *start) ? *start : scanStart + 1;
    }
}

}  // namespace quillon::reference
