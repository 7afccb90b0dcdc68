// Every reason an explanation gives, checked against the result and the
// source by a reading of its own, on generated formulas of up to the
// editor's length. The reading cuts the source as the rules say (from the
// step-by-step text passes), walks the collection and the joining again,
// and reads the result's lines and blocks itself; each reason must then be
// true of them: for "line L uses it", line L holds the name as a whole
// word; for a loop kept, the named line is in its body and holds the
// variable; for a loop taken apart, the variable is nowhere in its body but
// in Break lines; for a statement the collection dropped, neither the
// target nor a later collected statement holds its name; and so on for
// every kind. The dropped statements must account for every statement of
// the source that is not in the result, in source order.

#include "engine/explanation.h"

#include "engine/extractor.h"
#include "engine/reason_wording.h"
#include "engine/word_search.h"
#include "tests/engine/formula_generators.h"
#include "tests/engine/reference/text_passes_reference.h"
#include "tests/engine/reference/word_search_reference.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::Shown;
using test::ToUtf8;
using namespace test::formulas;

// ---- Readings of one line, as the rules define them ----

std::u16string Up(std::u16string_view text) { return reference::Upper(text); }
// Only `text` is folded, so `upper` has to be passed in upper case already; a lower-case letter in
// it would make the comparison fail.
bool Is(std::u16string_view text, std::u16string_view upper) { return Up(text) == upper; }
// FindWord counts positions from 1 and returns 0 when the word is absent. An empty word is
// answered with false before the search, so an empty name never counts as used.
bool Holds(std::u16string_view text, std::u16string_view word) {
    return !word.empty() && FindWord(1, text, word) != 0;
}
// The second argument of EdgeWord picks the end of the text: 1 for the last word, 0 for the first.
std::u16string LastWord(std::u16string_view text) { return reference::EdgeWord(text, 1); }
std::u16string FirstWord(std::u16string_view text) { return reference::EdgeWord(text, 0); }

// The text before the first ':', trimmed, cut before the first '['.
std::optional<std::u16string> NameOf(std::u16string_view text) {
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos) {
        // No ':' gives nullopt, which callers keep apart from an empty name: ":=5" has a name, and
        // that name is empty. The collection drops both, but for different reasons.
        return std::nullopt;
    }
    std::u16string name = reference::TrimSpaces(text.substr(0, colon));
    // The cut at '[' comes after the trim, so "X[I]:=0" gives "X", while "X [I]:=0" gives "X "
    // with its space. Without a '[' the find returns npos and the whole name is kept.
    return name.substr(0, name.find(u'['));
}
bool IsDeclarationName(std::u16string_view name) { return Is(name, u"INPUT") || Is(name, u"VARIABLE"); }
bool IsInput(std::u16string_view text) {
    const std::optional<std::u16string> name = NameOf(text);
    // This compares the whole text before ':', not the name cut at '['. "INPUT[1]:" therefore has
    // the name INPUT for IsDeclarationName but is no INPUT declaration here.
    return name && Is(reference::TrimSpaces(text.substr(0, text.find(u':'))), u"INPUT");
}

// From the 4th character to before the first '=', trimmed.
std::optional<std::u16string> LoopVariableOf(std::u16string_view text) {
    const std::size_t equals = text.find(u'=');
    // With '=' at index 3 or before there is no room for a variable, so "FOR=1" gives nullopt.
    // "FOR =1" gives an empty variable instead, and "FOR I=1 TO 5" gives "I". A line written with
    // ":=" keeps the colon: "FOR I:=1" gives "I:".
    if (equals == std::u16string_view::npos || equals <= 3) {
        return std::nullopt;
    }
    return reference::TrimSpaces(text.substr(3, equals - 3));
}

// This is a substring search in the keyword list, so a last word that is only part of a keyword
// passes: "N" is found in "Then" and "O" in "For". A statement such as Q:=N is thus treated like a
// control line. The test for an empty word is needed because an empty string is found in any text.
bool IsKeywordPiece(std::u16string_view word) {
    return !word.empty() && Up(u"Then Else  For Do Begin End Exit Break").find(Up(word)) != std::u16string::npos;
}
// Unlike IsKeywordPiece, this wants the complete keyword. Together they tell a line that ends in a
// real keyword from one whose last word merely occurs inside a keyword.
bool IsWholeKeyword(std::u16string_view word) {
    for (const std::u16string_view keyword : {u"THEN", u"ELSE", u"FOR", u"DO", u"BEGIN", u"END", u"EXIT", u"BREAK"}) {
        if (Is(word, keyword)) {
            return true;
        }
    }
    return false;
}

// Opening and closing are judged differently: a header needs only its last word to be Begin, while
// an End must be the entire text. The joined line "IF X Then Begin Break End" therefore neither
// opens nor closes a block.
bool Opens(std::u16string_view text) { return Is(LastWord(text), u"BEGIN"); }
bool Closes(std::u16string_view text) { return Is(text, u"END"); }
bool EndsInDo(std::u16string_view text) { return Is(LastWord(text), u"DO"); }
bool IsElseLine(std::u16string_view text) { return Is(FirstWord(text), u"ELSE"); }
bool IsLoopLine(std::u16string_view text) { return Is(FirstWord(text), u"FOR"); }
bool HoldsLetters(std::u16string_view text, std::u16string_view upper) {
    return Up(text).find(upper) != std::u16string::npos;
}
// Break and Begin entries go by letters anywhere in the line, not by words. BREAKN makes a line a
// Break entry, and BEGINNER:=1 is a Begin entry.
bool IsBreakEntry(std::u16string_view text) { return HoldsLetters(text, u"BREAK"); }
// Any END among the letters rules a line out, so "IF TREND>1 Then Begin" opens a block for Opens
// but is no Begin entry.
bool IsBeginEntry(std::u16string_view text) { return HoldsLetters(text, u"BEGIN") && !HoldsLetters(text, u"END"); }

// The names of an INPUT declaration's parameters: the piece before '(' of
// each piece cut at "),".
std::vector<std::u16string> ParameterNames(std::u16string_view declaration) {
    std::vector<std::u16string> names;
    const std::u16string text = reference::TrimSpaces(declaration);
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string::npos) {
        return names;
    }
    const std::u16string parameters = reference::TrimSpaces(std::u16string_view(text).substr(colon + 1));
    std::size_t begin = 0;
    while (true) {
        // Cutting at "),", not at each comma, keeps a parameter's own values together:
        // "N(1,1,5,1),M(2,1,9,1)" gives the pieces "N(1,1,5,1" and "M(2,1,9,1)".
        const std::size_t cut = parameters.find(u"),", begin);
        const std::u16string_view piece =
            std::u16string_view(parameters).substr(begin, cut == std::u16string::npos ? std::u16string::npos : cut - begin);
        // A piece without '(' adds no name. In "N(1,MA(C,5),9,1)" the cut falls behind the inner
        // call, and the rest, "9,1)", is skipped here. A piece that starts with '(' does add a
        // name, an empty one.
        if (const std::size_t paren = piece.find(u'('); paren != std::u16string_view::npos) {
            names.push_back(reference::TrimSpaces(piece.substr(0, paren)));
        }
        if (cut == std::u16string::npos) {
            return names;
        }
        begin = cut + 2;
    }
}

// Each piece between commas is read like a statement of its own: "VARIABLE:A:=0,B:=1" gives A and
// B. A piece without ':' adds nothing, so the second half of A:=MAX(1,2) is passed over. The
// declaration must hold a ':'; the caller has tested that through NameOf.
std::vector<std::u16string> VariableNamesOf(std::u16string_view declaration) {
    std::vector<std::u16string> names;
    const std::size_t colon = declaration.find(u':');
    std::u16string_view rest = declaration.substr(colon + 1);
    while (true) {
        const std::size_t comma = rest.find(u',');
        if (const std::optional<std::u16string> name = NameOf(rest.substr(0, comma)); name && !name->empty()) {
            names.push_back(*name);
        }
        if (comma == std::u16string_view::npos) {
            return names;
        }
        rest = rest.substr(comma + 1);
    }
}

// ---- The source, as the rules cut, collect and join it ----

struct JoinedLine {
    // The elements stand here in their own spelling with one space between them: "Else" and
    // "Begin" become "Else Begin", with `first` at the Else and `count` 2.
    std::u16string text;
    std::size_t first;  // the statement it starts with; the target is statements.size()
    std::size_t count;  // how many statements (or the target) it joins
};

// `statements`, `lastWords` and `collected` run in parallel, one entry for each source statement.
// `joined` is shorter or equal in statements covered: it holds the collected statements and the
// target, and leads back to the others through `first`.
struct Reading {
    // Whether the prepared source holds Begin as a whole word. The checks take it as the sign that
    // the loop analysis and the slice ran; a Begin in the target alone does not set it.
    bool reduced = false;
    std::vector<std::u16string> statements;  // non-empty, CR LF pairs gone, trimmed
    std::vector<std::u16string> lastWords;
    std::vector<bool> collected;
    std::vector<JoinedLine> joined;
};

// Builds the whole Reading in one go: prepare the text, cut it at ';', decide walking backwards
// which statements are collected, then join the collected ones walking forwards. The joining needs
// the finished `collected` flags, so the two walks cannot be merged.
Reading Read(std::u16string_view source, std::u16string_view target) {
    Reading r;
    const std::u16string prepared = reference::ToggleKeywordSemicolons(
        reference::WrapConditionals(reference::StripComments(source)), true, true);
    r.reduced = Holds(prepared, u"begin");
    std::size_t begin = 0;
    // An empty text has no statement and skips the loop. After a final ';' one more pass runs on
    // an empty part, which is discarded below.
    while (begin <= prepared.size() && !prepared.empty()) {
        const std::size_t cut = std::min(prepared.find(u';', begin), prepared.size());
        std::u16string part = prepared.substr(begin, cut - begin);
        // The search goes on at the place of the removal and not before it, so a pair that the
        // removal itself brings together stays: CR CR LF LF leaves CR LF.
        for (std::size_t at = part.find(u"\r\n"); at != std::u16string::npos; at = part.find(u"\r\n", at)) {
            part.erase(at, 2);
        }
        if (std::u16string statement = reference::TrimSpaces(part); !statement.empty()) {
            r.statements.push_back(std::move(statement));
            // The last word is taken from the part as it was cut, before the trim, and stored
            // because later checks see only the trimmed statement. Both pushes happen together,
            // which keeps the indices in step.
            r.lastWords.push_back(LastWord(part));
        }
        if (cut == prepared.size()) {
            break;
        }
        begin = cut + 1;
    }
    // The collection, walking back. A head found in the target or in a
    // statement collected after it; the upper-cased whole words of those
    // answer names of one word, any other name is searched for.
    const std::size_t n = r.statements.size();
    r.collected.assign(n, false);
    std::set<std::u16string> words;
    auto addWords = [&](std::u16string_view text) {
        std::u16string word;
        for (const char16_t c : text) {
            if (reference::IsWordChar(reference::Upper(c))) {
                word += reference::Upper(c);
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
        // A word at the very end has no character behind it that would store it.
        if (!word.empty()) {
            words.insert(word);
        }
    };
    // Only a name made wholly of word characters can be looked up in `words`. A name such as "Else
    // X" is stored there as two separate words, so the set could not answer for it.
    auto oneWord = [](std::u16string_view name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) {
            return reference::IsWordChar(reference::Upper(c));
        });
    };
    addWords(target);
    bool nextDropped = false;
    // The walk runs from the last statement to the first because a statement is collected for the
    // sake of what comes after it, and those decisions must already be made. With no statements
    // the body never runs.
    for (std::size_t s = n; s-- > 0;) {
        const std::u16string& statement = r.statements[s];
        bool collect = false;
        // The last word is asked before the name, so Q:=N is collected although nothing may use Q:
        // "N" is a piece of Then. CheckDropped accepts NoName only when this test fails too.
        if (IsKeywordPiece(r.lastWords[s])) {
            // A Do line goes when the statement right behind it was dropped, since it would
            // otherwise take the next one as its body. `nextDropped` starts as false, so a Do line
            // at the end of the source is kept for the target.
            collect = !(nextDropped && Is(r.lastWords[s], u"DO"));
        } else if (const std::optional<std::u16string> name = NameOf(statement)) {
            if (IsDeclarationName(*name)) {
                collect = true;
            } else if (oneWord(*name)) {
                collect = words.contains(Up(*name));
            } else if (!name->empty()) {
                // A name of several words is searched for in the target and in each later
                // collected statement. Dropped statements are left out, so a use in one of them
                // does not count.
                collect = Holds(target, *name);
                for (std::size_t later = s + 1; later < n && !collect; ++later) {
                    collect = r.collected[later] && Holds(r.statements[later], *name);
                }
            }
        }
        r.collected[s] = collect;
        if (collect) {
            // The words are added only after the decision, so X:=X+1 does not collect itself.
            // Dropped statements add none.
            addWords(statement);
        }
        nextDropped = !collect;
    }
    // The joining, in source order with the target last.
    auto join = [&](std::u16string_view element, std::size_t statement) {
        if (!r.joined.empty()) {
            const std::u16string& line = r.joined.back().text;
            // Begin and Exit join whatever line is before them, and anything joins a line that is
            // just Else. Break needs a line with Then, and End needs one with Break and Begin that
            // does not already end in End. So "IF X Then", "Begin", "Break", "End" become one line
            // with a count of 4, and a second End starts a line of its own.
            const bool joins = Is(element, u"BEGIN") || Is(element, u"EXIT") ||
                               (Is(element, u"BREAK") && Holds(line, u"Then")) || Is(line, u"ELSE") ||
                               (Is(element, u"END") && Holds(line, u"BREAK") && Holds(line, u"Begin") &&
                                !Is(LastWord(line), u"END"));
            if (joins) {
                r.joined.back().text += u' ';
                r.joined.back().text += element;
                ++r.joined.back().count;
                return;
            }
        }
        r.joined.push_back({std::u16string(element), statement, 1});
    };
    for (std::size_t s = 0; s < n; ++s) {
        if (r.collected[s]) {
            join(r.statements[s], s);
        }
    }
    // The target is joined under the same rules, so it can become part of the line before, for
    // example behind a lone Else. After this call `joined` has at least one line, which LoopEnd
    // and IsTargetLine rely on.
    join(target, n);
    return r;
}

// ---- The result, read line by line ----

struct ResultLine {
    // The view reads the text held by the explanation, which therefore has to outlive these lines.
    std::u16string_view text;  // after the tabs, without the ';' the write-out put behind
    // Set on both ends of a pair, so a header finds its End and the End its header. An unclosed
    // header and an unmatched End both keep kNone.
    std::size_t partner;       // the matching header or End, or npos
    // For a header or an End this is the block around the pair, not the pair's own block.
    std::size_t enclosing;     // the innermost header open at the line, or npos
};

// The reading's own mark for no index. The explanation marks a missing line with kNoLine, and the
// two are compared with separate tests.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The target, which may hold line breaks, is one element to the rules: its
// lines are read as one, the first of them.
std::vector<ResultLine> ReadResult(const Explanation& e, std::u16string_view target) {
    std::size_t targetLines = 0;
    for (std::size_t at = target.find(u"\r\n"); at != std::u16string_view::npos; at = target.find(u"\r\n", at + 2)) {
        ++targetLines;
    }
    // Text behind the last CR LF is one more line: "A CR LF B" counts 2, "A CR LF" counts 1 and an
    // empty target 0.
    targetLines += target.empty() || target.ends_with(u"\r\n") ? 0 : 1;
    // Index of the first result line that belongs to the target. An empty target puts it behind
    // the last line, so no line is treated as the target. The min keeps the subtraction from
    // wrapping when the result has fewer lines than the target.
    const std::size_t targetFirst = e.lines.size() - std::min(targetLines, e.lines.size());
    std::vector<ResultLine> lines;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
        std::u16string_view text = e.LineText(i);
        text.remove_prefix(std::min(text.find_first_not_of(u'\t'), text.size()));
        // Just one ';' is taken off, so further ones in the target stay part of its text.
        if (text.ends_with(u';')) {
            text.remove_suffix(1);
        }
        lines.push_back({text, kNone, kNone});
        // The other lines of the target are listed but take no part in pairing, since the first
        // one is read for all of them.
        if (i > targetFirst) {
            continue;
        }
        std::u16string_view unit = text;
        if (i == targetFirst) {
            // The unit runs from the first target line to the end of the result. A target whose
            // first line ends in Then and whose last line is Begin thus opens a block at its first
            // line.
            unit = std::u16string_view(e.result).substr(e.lines[i].text.begin);
            unit.remove_prefix(std::min(unit.find_first_not_of(u'\t'), unit.size()));
            if (unit.ends_with(u';')) {
                unit.remove_suffix(1);
            }
        }
        // An End leaves its block before `enclosing` is set, and a header enters only after it.
        // That order gives both the block around them; changing it would make a header enclose
        // itself.
        if (Closes(unit) && !open.empty()) {
            lines[i].partner = open.back();
            lines[open.back()].partner = i;
            open.pop_back();
        }
        lines[i].enclosing = open.empty() ? kNone : open.back();
        if (Opens(unit)) {
            open.push_back(i);
        }
    }
    return lines;
}

// ---- The check of one explanation ----

class Checker {
public:
    // The explanation is kept by reference and `lines_` views its text, so it must live as long as
    // the checker. `r_` and `lines_` are complete once this returns. Check adds to `kept_` without
    // clearing it, so a Checker is made for one call of Check.
    Checker(std::u16string_view source, std::u16string_view target, const Explanation& explanation)
        : target_(target), e_(explanation), r_(Read(source, target)), lines_(ReadResult(explanation, target)) {}

    // An empty string when every reason holds; otherwise what does not.
    std::string Check() {
        // PlaceDropped has to run first: it fills `droppedLine_`, from which PlaceKept works out
        // `kept_`. The checks of single reasons index through both and make sense only after the
        // two lists have been matched with the source.
        if (!PlaceDropped()) {
            return failure_;
        }
        if (!PlaceKept()) {
            return failure_;
        }
        for (std::size_t d = 0; d < e_.dropped.size() && failure_.empty(); ++d) {
            CheckDropped(d);
        }
        for (std::size_t i = 0; i < e_.lines.size() && failure_.empty(); ++i) {
            CheckKept(i);
        }
        return failure_;
    }

private:
    // The first failure stays, because later ones are often its consequence. Returning false lets
    // a caller fail and leave in one statement.
    bool Fail(const std::string& what) {
        if (failure_.empty()) {
            failure_ = what;
        }
        return false;
    }
    // Both arguments are evaluated before the call, even when the condition holds. The message
    // must therefore not read anything that the condition was meant to guard.
    bool Expect(bool condition, const std::string& what) { return condition || Fail(what); }
    // The prefix puts the worded reason next to the text it is about. CheckDropped builds it for
    // each statement, so DroppedReasonText runs on reasons that hold as well.
    std::string Dropped(std::size_t d) const {
        return "dropped " + std::to_string(d) + " " + Shown(e_.DroppedText(d)) + " (" +
               ToUtf8(DroppedReasonText(e_, d, EnglishReasonWords())) + "): ";
    }
    std::string Kept(std::size_t i) const {
        return "line " + std::to_string(i + 1) + " " + Shown(e_.LineText(i)) + " (" +
               ToUtf8(KeptReasonText(e_, i, EnglishReasonWords())) + "): ";
    }

    // The dropped statements in source order, each one a statement the
    // collection passed over or a joined line taken out whole.
    bool PlaceDropped() {
        // Counts the dropped statements that are put down to the collection, for the comparison at
        // the end.
        std::size_t passedOver = 0;
        for (std::size_t d = 0; d < e_.dropped.size(); ++d) {
            const DroppedStatement& dropped = e_.dropped[d];
            // The numbers must rise strictly, which also rules out the same statement being listed
            // twice. The count at the end depends on that.
            if (d > 0 && dropped.statement <= e_.dropped[d - 1].statement) {
                return Fail(Dropped(d) + "not after the one before it in the source");
            }
            // The target has the number statements.size(), so this also refuses a reason that
            // would drop the target itself.
            if (dropped.statement >= r_.statements.size()) {
                return Fail(Dropped(d) + "no statement of the source");
            }
            // A statement dropped by the collection never reached the joining, so it is compared
            // with the single source statement.
            if (ByCollection(dropped.kind)) {
                ++passedOver;
                if (r_.collected[dropped.statement] || e_.DroppedText(d) != r_.statements[dropped.statement]) {
                    return Fail(Dropped(d) + "the collection took statement " + Shown(r_.statements[dropped.statement]));
                }
                continue;
            }
            // Everything else was taken out after the joining. It must match a joined line in full
            // and carry the number of that line's first statement.
            const auto line = std::find_if(r_.joined.begin(), r_.joined.end(),
                                           [&](const JoinedLine& l) { return l.first == dropped.statement; });
            if (line == r_.joined.end() || line->text != e_.DroppedText(d)) {
                return Fail(Dropped(d) + "no joined line starts there");
            }
            droppedLine_[line - r_.joined.begin()] = d;
        }
        const auto collected = static_cast<std::size_t>(std::count(r_.collected.begin(), r_.collected.end(), true));
        // Each entry counted is a different statement that was not collected. If there are as many
        // of them as there are uncollected statements, none can be missing.
        return Expect(passedOver == r_.statements.size() - collected,
                      "the collection passed over statements the explanation does not list");
    }

    // The two kinds that stand for an INPUT declaration removed whole. Reasons that point at a
    // removed declaration accept only these.
    static bool PrunedDeclaration(DroppedBecause kind) {
        return kind == DroppedBecause::NoParameterUsed || kind == DroppedBecause::NoParameters;
    }
    // These four kinds name one source statement; the rest name a joined line. PlaceDropped picks
    // its comparison by this.
    static bool ByCollection(DroppedBecause kind) {
        return kind == DroppedBecause::NoName || kind == DroppedBecause::NotUsed || kind == DroppedBecause::EmptyName ||
               kind == DroppedBecause::DoWithoutStatement;
    }

    // The kept lines are the joined lines not dropped, in order; every one
    // but the last writes one result line, the last the rest.
    bool PlaceKept() {
        for (std::size_t j = 0; j < r_.joined.size(); ++j) {
            if (!droppedLine_.contains(j)) {
                kept_.push_back(j);
            }
        }
        // Fewer kept lines than result lines is normal, because a target with line breaks is one
        // joined line but several result lines. One kept line too many is accepted only for an
        // empty target.
        if (kept_.size() > e_.lines.size() && !(target_.empty() && e_.lines.empty())) {
            // An empty target writes no line.
            if (!(target_.empty() && kept_.size() == e_.lines.size() + 1)) {
                return Fail("more kept lines than result lines");
            }
        }
        // The last kept line is left out: it contains the target, whose text may be spread over
        // several result lines.
        for (std::size_t k = 0; k + 1 < kept_.size() && k < lines_.size(); ++k) {
            const std::u16string& joined = r_.joined[kept_[k]].text;
            // An INPUT declaration may have lost parameters on the way, so just its name is
            // compared here. CheckDeclaration looks at the parameters.
            const bool same = lines_[k].text == joined ||
                              (IsInput(joined) && IsInput(lines_[k].text) &&
                               NameOf(joined) == NameOf(lines_[k].text));
            if (!same) {
                return Fail("result line " + std::to_string(k + 1) + " " + Shown(lines_[k].text) +
                            " is not the joined line " + Shown(joined));
            }
        }
        return true;
    }

    // The kept joined line of result line i.
    std::size_t JoinedOf(std::size_t i) const { return kept_[std::min(i, kept_.size() - 1)]; }
    // Gives a result line the numbering that dropped statements use, so the two can be put in
    // source order.
    std::size_t StatementOf(std::size_t i) const { return r_.joined[JoinedOf(i)].first; }
    // JoinedOf maps every line from the last kept one onwards to that same joined line, so each
    // line of a target with line breaks counts as the target.
    bool IsTargetLine(std::size_t i) const { return JoinedOf(i) + 1 == r_.joined.size(); }

    // The first result line after i that holds `name`, or kNone.
    std::size_t FirstHolderAfter(std::size_t i, std::u16string_view name) const {
        for (std::size_t l = i + 1; l < lines_.size(); ++l) {
            if (Holds(lines_[l].text, name)) {
                return l;
            }
        }
        return kNone;
    }
    // Passing kNone for `i` leaves no line out, which suits a declaration that is itself gone from
    // the result.
    bool OtherLineHolds(std::size_t i, std::u16string_view name) const {
        for (std::size_t l = 0; l < lines_.size(); ++l) {
            if (l != i && Holds(lines_[l].text, name)) {
                return true;
            }
        }
        return false;
    }
    // Whether a joined line starting after statement `after` holds `name`.
    bool LaterJoinedHolds(std::size_t after, std::u16string_view name) const {
        // This searches the joined lines and not the result, so lines that were removed afterwards
        // count too. Unless it was joined to an earlier line, the target has the highest number
        // and is always among the later ones.
        for (const JoinedLine& line : r_.joined) {
            if (line.first > after && Holds(line.text, name)) {
                return true;
            }
        }
        return false;
    }
    // The lines that the loop analysis takes out: the loop line, its End and its Breaks. LoopEnd
    // treats only these as blank; lines dropped by later steps were still there at that point.
    bool DroppedByLoops(std::size_t d) const {
        const DroppedBecause kind = e_.dropped[d].kind;
        return kind == DroppedBecause::LoopTakenApart || kind == DroppedBecause::LoopEnd ||
               kind == DroppedBecause::LoopBreak;
    }

    // The last joined line of the loop on joined line `loop`, as the loop
    // analysis saw the list: the lines of loops taken apart before it are
    // blank. A block loop runs through the End its Begin entries and closing
    // entries pair it with; a Do loop through its single statement.
    std::size_t LoopEnd(std::size_t loop) const {
        auto blank = [&](std::size_t j) {
            const auto dropped = droppedLine_.find(j);
            if (dropped == droppedLine_.end() || !DroppedByLoops(dropped->second)) {
                return false;
            }
            // A dropped loop line is its own owner; an End or a Break names its loop through
            // `other`, an index into the dropped statements.
            const std::size_t owner = e_.dropped[dropped->second].kind == DroppedBecause::LoopTakenApart
                                          ? dropped->second
                                          : e_.dropped[dropped->second].other;
            // Only loops that start before this one count. With an outer and an inner loop both
            // taken apart, the outer's End is already blank when the inner one is read, but the
            // inner's lines are still present when the outer one is.
            return e_.dropped[owner].statement < r_.joined[loop].first;
        };
        // Steps to the next line that is not blank, or to joined.size() when there is none. The
        // callers test for that value.
        auto next = [&](std::size_t j) {
            for (++j; j < r_.joined.size() && blank(j); ++j) {
            }
            return j;
        };
        const std::size_t last = r_.joined.size() - 1;
        if (!EndsInDo(r_.joined[loop].text)) {
            long depth = 0;
            for (std::size_t j = loop; j < r_.joined.size(); j = next(j)) {
                const std::u16string& text = r_.joined[j].text;
                // Begin entries go by their letters, as the loop analysis counts them. A loop, a
                // block header, its End and the loop's End give depths 1, 2, 1, 0, so the fourth
                // line is the end. A loop line that is no Begin entry leaves the depth at 0 and
                // ends at itself.
                depth += IsBeginEntry(text) ? 1 : Closes(text) ? -1 : 0;
                if (depth == 0) {
                    return j;
                }
            }
            return last;
        }
        // The statement after a Do line: a block through its End, a Do line
        // through its own statement, and an Else after either with it.
        std::size_t j = next(loop);
        // Finds the single statement under a Do line. For a block with an Else Begin block behind
        // it, the first pass ends at the first End, sees the Else and goes round again, so the
        // result is the End of the Else block.
        while (j < r_.joined.size()) {
            std::size_t end = j;
            if (Opens(r_.joined[j].text)) {
                long depth = 0;
                for (end = j; end < r_.joined.size(); end = next(end)) {
                    // Here headers count by their last word through Opens, not by letters as in
                    // the block loop above. BEGINNER:=1 adds nothing to this depth.
                    depth += Opens(r_.joined[end].text) ? 1 : Closes(r_.joined[end].text) ? -1 : 0;
                    if (depth == 0) {
                        break;
                    }
                }
            } else if (EndsInDo(r_.joined[j].text)) {
                j = next(j);
                continue;
            }
            // An unclosed block leaves `end` at joined.size(), so it is brought back to the last
            // line before stepping on and before returning.
            const std::size_t after = next(std::min(end, last));
            if (after < r_.joined.size() && IsElseLine(r_.joined[after].text)) {
                j = after;
                continue;
            }
            return std::min(end, last);
        }
        return last;
    }
    // PlaceDropped has already found a joined line for each dropped statement that is not put down
    // to the collection. The callers ask only about those, and so use the result as an index
    // without testing for kNone.
    std::size_t JoinedAt(std::size_t statement) const {
        for (std::size_t j = 0; j < r_.joined.size(); ++j) {
            if (r_.joined[j].first == statement) {
                return j;
            }
        }
        return kNone;
    }

    void CheckDropped(std::size_t d) {
        const DroppedStatement& dropped = e_.dropped[d];
        const std::u16string_view text = e_.DroppedText(d);
        const std::optional<std::u16string> name = NameOf(text);
        const std::string where = Dropped(d);
        // Each arm proves its kind from the source reading and returns. There is no default, so a
        // kind without an arm would pass unchecked.
        switch (dropped.kind) {
        case DroppedBecause::NoName:
            // Matches the two ways a statement could have been taken: by its last word or by a
            // name before ':'. Either one would make this reason false.
            Expect(!name && !IsKeywordPiece(r_.lastWords[dropped.statement]), where + "it has a ':' or a keyword-like last word");
            return;
        case DroppedBecause::EmptyName:
            Expect(name && name->empty(), where + "its name is not empty");
            return;
        case DroppedBecause::NotUsed: {
            if (!Expect(name && !name->empty() && name == std::u16string(DroppedName(e_, d)), where + "not its name")) {
                return;
            }
            // The texts are searched directly and not through the word set of Read, so this also
            // tests that shortcut.
            Expect(!Holds(target_, *name), where + "the target uses it");
            for (std::size_t later = dropped.statement + 1; later < r_.statements.size(); ++later) {
                if (r_.collected[later] && Holds(r_.statements[later], *name)) {
                    Fail(where + "the collected statement " + Shown(r_.statements[later]) + " uses it");
                    return;
                }
            }
            return;
        }
        case DroppedBecause::DoWithoutStatement: {
            // The dropped statement must be the one right behind the Do line. With the target
            // right behind it, the line has no dropped statement to blame, and the bound refuses
            // the reason.
            const std::size_t next = dropped.statement + 1;
            Expect(Is(r_.lastWords[dropped.statement], u"DO") && next < r_.statements.size() && !r_.collected[next],
                   where + "no Do line whose next statement was dropped");
            return;
        }
        case DroppedBecause::LoopTakenApart:
            CheckLoopTakenApart(d);
            return;
        case DroppedBecause::LoopEnd:
        case DroppedBecause::LoopBreak: {
            const std::size_t loop = dropped.other;
            // `other` must point at the loop line before LoopEnd may be asked about it; the index
            // is used unguarded from here on.
            if (!Expect(loop < e_.dropped.size() && e_.dropped[loop].kind == DroppedBecause::LoopTakenApart,
                        where + "points at no loop taken apart")) {
                return;
            }
            const std::size_t end = LoopEnd(JoinedAt(e_.dropped[loop].statement));
            if (dropped.kind == DroppedBecause::LoopEnd) {
                // An End has to be the very line that closes the loop, not just some End inside
                // its body.
                Expect(Closes(text) && r_.joined[end].first == dropped.statement, where + "not that loop's End");
                return;
            }
            Expect(IsBreakEntry(text) && dropped.statement > e_.dropped[loop].statement &&
                       dropped.statement <= r_.joined[end].first,
                   where + "no Break entry in that loop's body");
            // The word and the letters are told apart here: "IF C>I Then Break" holds the word,
            // while a line with only BREAKN is a Break entry without it.
            Expect((dropped.detail == static_cast<std::uint8_t>(BreakKind::Break)) == Holds(text, u"BREAK"),
                   where + "says wrongly whether it holds the word Break");
            return;
        }
        case DroppedBecause::EmptyBlock: {
            const std::size_t other = dropped.other;
            // The header and the End name each other through `other`, and both must be listed as
            // an emptied block.
            if (!Expect(other < e_.dropped.size() && e_.dropped[other].kind == DroppedBecause::EmptyBlock,
                        where + "its pair is not an emptied block line")) {
                return;
            }
            const bool header = dropped.detail == static_cast<std::uint8_t>(BlockPart::Header);
            const std::size_t from = header ? dropped.statement : e_.dropped[other].statement;
            const std::size_t to = header ? e_.dropped[other].statement : dropped.statement;
            // Only this line's own shape is tested. The other half of the pair is tested when the
            // loop in Check comes to it.
            Expect(header ? Opens(text) && from < to : Closes(text) && from < to, where + "not a header and its End");
            // Whatever stood between the two must be dropped as well, or the block was not empty.
            // Statements that were never collected have no joined line and do not matter.
            for (std::size_t j = 0; j < r_.joined.size(); ++j) {
                if (r_.joined[j].first > from && r_.joined[j].first < to && !droppedLine_.contains(j)) {
                    Fail(where + "its block holds the kept line " + Shown(r_.joined[j].text));
                    return;
                }
            }
            return;
        }
        case DroppedBecause::NoLongerUsed: {
            if (!Expect(r_.reduced && name && !name->empty() && dropped.other < e_.dropped.size(),
                        where + "no name, or no slice ran")) {
                return;
            }
            const DroppedStatement& user = e_.dropped[dropped.other];
            // The line named must itself be gone, and must have got past the collection. Only such
            // a line could have held this one in place before it was removed.
            Expect(user.statement > dropped.statement && Holds(e_.DroppedText(dropped.other), *name) &&
                       !ByCollection(user.kind),
                   where + "the line named is no later joined line that used it");
            // The reason names the last user. If an even later joined line held the name, this
            // line would have lost its last use somewhere else.
            Expect(!LaterJoinedHolds(user.statement, *name), where + "a line after the one named holds it too");
            return;
        }
        case DroppedBecause::NameNeverUsed: {
            if (!Expect(r_.reduced && name.has_value(), where + "no name, or no slice ran")) {
                return;
            }
            // Even before anything was removed, no later line held the name. The detail then says
            // how such a line got past the collection in the first place.
            Expect(!LaterJoinedHolds(dropped.statement, *name), where + "a later line holds its name");
            const JoinedLine& line = r_.joined[JoinedAt(dropped.statement)];
            switch (static_cast<UnusedName>(dropped.detail)) {
            case UnusedName::KeywordPiece:
                // A single statement taken for its last word, such as Q:=N. A count of 1 makes
                // sure that the stored last word belongs to the whole line.
                Expect(line.count == 1 && IsKeywordPiece(r_.lastWords[line.first]),
                       where + "its last word is no piece of a keyword");
                break;
            case UnusedName::JoinedName:
                // Joining changes the name: "Else" and "X:=1" become "Else X:=1" with the name
                // "Else X", which a later use of X does not hold.
                Expect(line.count > 1, where + "it is not joined");
                break;
            case UnusedName::EmptyName:
                Expect(name->empty(), where + "its name is not empty");
                break;
            case UnusedName::Plain:
                break;
            }
            return;
        }
        case DroppedBecause::NoParameterUsed:
        case DroppedBecause::NoParameters: {
            const std::vector<std::u16string> names = ParameterNames(text);
            // The kind must fit the list: NoParameters wants no name at all, NoParameterUsed at
            // least one.
            Expect(IsInput(text) && names.empty() == (dropped.kind == DroppedBecause::NoParameters),
                   where + "not an INPUT declaration of that kind");
            for (const std::u16string& parameter : names) {
                // The declaration is not in the result, so all result lines are searched and none
                // is left out.
                if (OtherLineHolds(kNone, parameter)) {
                    Fail(where + "the result uses its parameter " + ToUtf8(parameter));
                    return;
                }
            }
            return;
        }
        }
    }

    void CheckLoopTakenApart(std::size_t d) {
        const DroppedStatement& dropped = e_.dropped[d];
        const std::u16string_view text = e_.DroppedText(d);
        const std::string where = Dropped(d);
        const std::optional<std::u16string> variable = LoopVariableOf(text);
        // Tested before the body is read, because JoinedAt, LoopEnd and the search below need a
        // loop line with a variable.
        if (!Expect(r_.reduced && IsLoopLine(text) && variable && *variable == DroppedName(e_, d),
                    where + "no loop line with that variable, or no loop analysis ran")) {
            return;
        }
        const std::size_t loop = JoinedAt(dropped.statement);
        const std::size_t end = LoopEnd(loop);
        bool inBreak = false;
        // The body starts behind the loop line and includes the line at which the loop ends.
        for (std::size_t j = loop + 1; j <= end && j < r_.joined.size(); ++j) {
            const std::u16string& line = r_.joined[j].text;
            if (!Holds(line, *variable)) {
                continue;
            }
            // A variable in a Break line does not hold the loop back, since the Breaks go with it.
            // In any other body line the variable would lose its meaning once the loop is gone.
            if (!IsBreakEntry(line)) {
                Fail(where + "its body line " + Shown(line) + " uses the variable");
                return;
            }
            inBreak = true;
        }
        Expect(inBreak == (dropped.detail == static_cast<std::uint8_t>(LoopBody::VariableOnlyInBreaks)),
               where + "says wrongly whether a Break line holds the variable");
    }

    void CheckKept(std::size_t i) {
        const LineReason& reason = e_.lines[i].reason;
        const std::u16string_view text = lines_[i].text;
        const std::string where = Kept(i);
        // The name as the explanation gives it; the arms compare it with the name read from the
        // line itself.
        const std::u16string name(ReasonName(e_, i));
        auto inResult = [&](std::uint32_t line) { return line < lines_.size(); };
        switch (reason.kind) {
        case KeptBecause::Target:
            Expect(IsTargetLine(i), where + "not a line of the target");
            return;
        case KeptBecause::NeededBy: {
            // The short circuit tests reason.line against the number of lines before it is used as
            // an index below.
            if (!Expect(NameOf(text) == name && !name.empty() && inResult(reason.line) && reason.line > i,
                        where + "not its name, or no later line")) {
                return;
            }
            Expect(FirstHolderAfter(i, name) == reason.line, where + "line " + std::to_string(reason.line + 1) +
                                                                 " is not the first later line that holds it");
            // In X:=1, X:=2 the second line holds X as a word and so keeps the first one, though
            // it only assigns X again. This detail claims exactly that case.
            if (reason.detail == static_cast<std::uint8_t>(NeededHow::Reassigns)) {
                const std::u16string_view user = lines_[reason.line].text;
                const std::optional<std::u16string> own = NameOf(user);
                const std::size_t after = user.find(u':');
                // The name must match ignoring case, must not occur from ':' onwards, and its
                // first hit must be the first character that is no space. FindWord counts from 1,
                // hence the added 1.
                Expect(own && Up(*own) == Up(name) && !Holds(user.substr(after), name) &&
                           FindWord(1, user, name) == 1 + user.find_first_not_of(u' '),
                       where + "that line does more than assign it again");
            }
            return;
        }
        case KeptBecause::Declaration:
            CheckDeclaration(i);
            return;
        case KeptBecause::BlockHeader:
            // The range leaves out the header and its End: a header at index 2 with its End at 5
            // must name 3 to 4. A partner directly behind the header belongs to EmptyBlockKept.
            Expect(Opens(text) && lines_[i].partner != kNone && lines_[i].partner > i + 1 && reason.line == i + 1 &&
                       reason.lastLine == lines_[i].partner - 1,
                   where + "not a header holding those lines");
            return;
        case KeptBecause::EmptyBlockKept: {
            if (!Expect(Opens(text) && lines_[i].partner == i + 1, where + "no header with its End next")) {
                return;
            }
            // An empty block normally goes, so one of three things must hold it: an Else that
            // needs the block before it, a Do line that needs a statement, or an End that is the
            // target.
            switch (static_cast<EmptyBlockStays>(reason.detail)) {
            case EmptyBlockStays::ElseFollows:
                Expect(i + 2 < lines_.size() && IsElseLine(lines_[i + 2].text), where + "no Else follows its End");
                break;
            case EmptyBlockStays::DoStatement:
                Expect(i > 0 && reason.line == i - 1 && EndsInDo(lines_[i - 1].text), where + "no Do line before it");
                break;
            case EmptyBlockStays::EndIsTarget:
                Expect(IsTargetLine(i + 1), where + "its End is not the target");
                break;
            }
            return;
        }
        case KeptBecause::UnclosedBlock:
            // An unclosed header holds everything to the last line. When it is the last line
            // itself there is nothing to name, and the reason must say kNoLine.
            Expect(Opens(text) && lines_[i].partner == kNone &&
                       (i + 1 == lines_.size() ? reason.line == kNoLine
                                               : reason.line == i + 1 && reason.lastLine == lines_.size() - 1),
                   where + "not an unclosed header holding the rest");
            return;
        case KeptBecause::ClosesBlock:
            Expect(Closes(text) && lines_[i].partner == reason.line, where + "does not close that block");
            return;
        case KeptBecause::UnmatchedEnd:
            Expect(Closes(text) && lines_[i].partner == kNone, where + "closes a block");
            return;
        case KeptBecause::LoopKept:
            CheckLoopKept(i);
            return;
        case KeptBecause::DoHeader:
            // A Do line at the very end of the result has no statement to point at.
            Expect(EndsInDo(text) && (i + 1 < lines_.size() ? reason.line == i + 1 : reason.line == kNoLine),
                   where + "no Do line, or not with the next line");
            return;
        case KeptBecause::DoStatement:
            // A later line with the name would be the reason instead, as NeededBy, so its absence
            // is part of the claim.
            Expect(i > 0 && reason.line == i - 1 && EndsInDo(lines_[i - 1].text) && FirstHolderAfter(i, name) == kNone,
                   where + "not the statement of a Do line, or a later line uses it");
            return;
        case KeptBecause::ControlLine:
            // The line must name the innermost open block, or none when it is in no block.
            Expect(!NameOf(text) && (lines_[i].enclosing == kNone ? reason.line == kNoLine
                                                                  : reason.line == lines_[i].enclosing),
                   where + "has a ':', or is in another block");
            Expect((reason.detail == static_cast<std::uint8_t>(ControlKind::EndsInThen)) == Is(LastWord(text), u"THEN"),
                   where + "says wrongly whether it ends in Then");
            return;
        case KeptBecause::KeywordPiece:
            Expect(name == LastWord(text) && IsKeywordPiece(name), where + "its last word is no piece of a keyword");
            // With NoSlice the line is a statement that the collection took for its last word, and
            // no slice removed it afterwards. Otherwise the line has no ':' and ends in a mere
            // piece of a keyword.
            if (reason.detail == static_cast<std::uint8_t>(PieceKept::NoSlice)) {
                Expect(NameOf(text) && !r_.reduced, where + "no statement, or a slice ran");
            } else {
                Expect(!NameOf(text) && !IsWholeKeyword(name), where + "it has a ':', or ends in a whole keyword");
            }
            return;
        case KeptBecause::UserPruned: {
            // In the finished result nobody uses the name any more. The user was a parameter that
            // has since been pruned, so the proof has to come from the declaration's earlier text.
            if (!Expect(NameOf(text) == name && FirstHolderAfter(i, name) == kNone,
                        where + "not its name, or a later line uses it")) {
                return;
            }
            if (reason.detail == static_cast<std::uint8_t>(PrunedUse::Removed)) {
                // The whole declaration is gone, so its text is read from the dropped statements.
                // It must have come after this line in the source.
                Expect(reason.other < e_.dropped.size() && PrunedDeclaration(e_.dropped[reason.other].kind) &&
                           e_.dropped[reason.other].statement > StatementOf(i) &&
                           Holds(e_.DroppedText(reason.other), name),
                       where + "the declaration named did not use it");
            } else {
                // The declaration is still there with fewer parameters. Its joined line still has
                // the full text, and the name is searched for in that.
                Expect(inResult(reason.other) && reason.other > i && IsInput(lines_[reason.other].text) &&
                           Holds(r_.joined[JoinedOf(reason.other)].text, name),
                       where + "the declaration named did not use it");
            }
            return;
        }
        case KeptBecause::Collected:
            // Without a slice, being collected is reason enough for a statement to stay.
            Expect(!r_.reduced && NameOf(text), where + "a slice ran, or no statement");
            return;
        }
    }

    void CheckDeclaration(std::size_t i) {
        const LineReason& reason = e_.lines[i].reason;
        const std::u16string_view text = lines_[i].text;
        const std::string where = Kept(i);
        const bool input = reason.detail == static_cast<std::uint8_t>(DeclarationKind::Input);
        if (!Expect(NameOf(text) && Is(*NameOf(text), input ? u"INPUT" : u"VARIABLE"), where + "no such declaration")) {
            return;
        }
        // reason.other is an index into the declarations here, while other kinds use the same
        // field for lines or dropped statements.
        const DeclarationReason& declaration = e_.declarations[reason.other];
        const std::vector<std::u16string> names = input ? ParameterNames(text) : VariableNamesOf(text);
        if (!Expect(declaration.useCount == names.size(), where + "not one use for each name")) {
            return;
        }
        // The uses lie in one run that starts at firstUse, in the order in which the declaration
        // lists its names.
        for (std::size_t u = 0; u < names.size(); ++u) {
            const NameUse& use = e_.uses[declaration.firstUse + u];
            const std::u16string_view used = e_.InResult(use.name);
            if (!Expect(used == names[u], where + "names " + ToUtf8(used) + " where it declares " + ToUtf8(names[u]))) {
                return;
            }
            std::size_t first = kNone;
            // The search starts at the first line of the result, not behind the declaration,
            // because a use before it counts as well.
            for (std::size_t l = 0; l < lines_.size() && first == kNone; ++l) {
                if (l != i && Holds(lines_[l].text, used)) {
                    first = l;
                }
            }
            if (use.line != kNoLine) {
                // The first line to use the name must be the one given. Inside the target any line
                // that holds the name will do, since the target is one element to the rules.
                Expect(use.line == first || (IsTargetLine(first) && IsTargetLine(use.line) && Holds(lines_[use.line].text, used)),
                       where + ToUtf8(used) + ": not the first other line that uses it");
            } else if (use.removed != kNoLine) {
                // No result line uses the name, but a later INPUT declaration did until it was
                // removed.
                Expect(first == kNone && use.removed < e_.dropped.size() && PrunedDeclaration(e_.dropped[use.removed].kind) &&
                           e_.dropped[use.removed].statement > StatementOf(i) && Holds(e_.DroppedText(use.removed), used),
                       where + ToUtf8(used) + ": the declaration named did not use it");
            } else if (use.earlier != kNoLine) {
                // The same, with a declaration that is still in the result but has lost the
                // parameter that used the name.
                Expect(first == kNone && use.earlier < lines_.size() && use.earlier > i &&
                           Holds(r_.joined[JoinedOf(use.earlier)].text, used),
                       where + ToUtf8(used) + ": the declaration named did not use it");
            } else {
                // Only a name in a VARIABLE declaration may go unused; an INPUT parameter needs
                // one of the uses above. When no line uses it, kNone + 1 wraps to 0 in the message
                // text, which is built either way.
                Expect(first == kNone && !input, where + ToUtf8(used) + ": called unused, but line " +
                                                     std::to_string(first + 1) + " uses it");
            }
        }
        // The names before pruning come from the joined line, since the result line has already
        // lost them.
        const std::vector<std::u16string> original = ParameterNames(r_.joined[JoinedOf(i)].text);
        for (std::uint32_t p = declaration.firstPruned; p < declaration.firstPruned + declaration.prunedCount; ++p) {
            const std::u16string pruned(e_.InTexts(e_.prunedNames[p]));
            // A pruned name must have been declared there, and no line but the declaration may use
            // it.
            Expect(std::find(original.begin(), original.end(), pruned) != original.end() && !OtherLineHolds(i, pruned),
                   where + ToUtf8(pruned) + ": called dropped as unused, but another line uses it");
        }
    }

    void CheckLoopKept(std::size_t i) {
        const LineReason& reason = e_.lines[i].reason;
        const std::u16string_view text = lines_[i].text;
        const std::string where = Kept(i);
        const std::optional<std::u16string> variable = LoopVariableOf(text);
        if (!Expect(IsLoopLine(text), where + "no loop line")) {
            return;
        }
        if (reason.line != kNoLine) {
            const bool block = Opens(text) && lines_[i].partner != kNone;
            // A closed block names the lines up to the one before its End, an unclosed one up to
            // the last line of the result, and a loop without Begin just the next line.
            Expect(reason.line == i + 1 && reason.lastLine == (block ? lines_[i].partner - 1
                                                                     : Opens(text) ? lines_.size() - 1 : i + 1),
                   where + "does not hold those lines");
        }
        // The last result line the loop's body can reach.
        const std::size_t bodyEnd = Opens(text) && lines_[i].partner != kNone ? lines_[i].partner : lines_.size();
        switch (static_cast<LoopStays>(reason.detail)) {
        case LoopStays::VariableUsed:
            // The use must lie inside the loop's reach and outside a Break entry, because a
            // variable seen only in Break entries does not keep a loop.
            Expect(variable && reason.other > i && reason.other < bodyEnd &&
                       Holds(lines_[reason.other].text, *variable) && !IsBreakEntry(lines_[reason.other].text),
                   where + "the line named is no body line that uses the variable");
            return;
        case LoopStays::VariableUsedByRemoved: {
            // Turns the end of the loop into a source statement, so that a removed line, which has
            // no place in the result, can be shown to have been in the body.
            const std::size_t endStatement = bodyEnd < lines_.size() ? StatementOf(bodyEnd) : r_.statements.size();
            // Statements dropped by the collection are refused, as they were gone before the loops
            // were looked at.
            Expect(variable && reason.other < e_.dropped.size() && !ByCollection(e_.dropped[reason.other].kind) &&
                       Holds(e_.DroppedText(reason.other), *variable) && !IsBreakEntry(e_.DroppedText(reason.other)) &&
                       e_.dropped[reason.other].statement > StatementOf(i) &&
                       e_.dropped[reason.other].statement < endStatement,
                   where + "the statement named was no body line that used the variable");
            return;
        }
        case LoopStays::VariableUsedEarlier:
            // An INPUT declaration in the body used the variable in a parameter that was pruned
            // later, so the use is found only in its joined text.
            Expect(variable && reason.other > i && reason.other < bodyEnd && IsInput(lines_[reason.other].text) &&
                       Holds(r_.joined[JoinedOf(reason.other)].text, *variable),
                   where + "the declaration named did not use the variable");
            return;
        case LoopStays::VariableIsLineNumber:
            // Any run of digits will do, with leading zeros or without, so 01 and 2 both pass; an
            // empty variable does not.
            Expect(variable && !variable->empty() &&
                       std::all_of(variable->begin(), variable->end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }),
                   where + "its variable is no number");
            return;
        case LoopStays::VariableIsFor:
            Expect(variable && Is(*variable, u"FOR"), where + "its variable is not FOR");
            return;
        case LoopStays::NoLoopAnalysis:
            Expect(!r_.reduced, where + "the formula holds Begin");
            return;
        case LoopStays::InDoStatement:
            Expect(i > 0 && reason.other == i - 1 && EndsInDo(lines_[i - 1].text), where + "no Do line before it");
            return;
        case LoopStays::NoVariable:
            Expect(!variable, where + "it has a variable");
            return;
        case LoopStays::NotABlock:
            // A block needs both tests: the last word Begin and no END among the letters. A header
            // with TREND in it fails the second and is rightly called no block.
            Expect(!(Opens(text) && IsBeginEntry(text)) && !EndsInDo(text), where + "it is a block or a Do loop");
            return;
        case LoopStays::EndIsTarget:
            Expect(Opens(text) && r_.reduced, where + "no block loop");
            return;
        case LoopStays::VariableInTag:
        case LoopStays::VariableInBodyText:
        case LoopStays::Unclosed:
        case LoopStays::Mismatched:
        case LoopStays::NoSingleStatement:
        case LoopStays::BreakUndecided:
        case LoopStays::BreakWouldCutApart:
            // The loop analysis's own text of the block: true by the
            // analysis's reading, which this one does not repeat.
            Expect(r_.reduced && variable.has_value() == (static_cast<LoopStays>(reason.detail) != LoopStays::NoVariable),
                   where + "no loop analysis ran");
            return;
        }
    }

    std::u16string_view target_;
    const Explanation& e_;
    // Must stay declared before `lines_` only in so far as the constructor lists them in this
    // order; neither reads the other.
    Reading r_;
    std::vector<ResultLine> lines_;
    std::map<std::size_t, std::size_t> droppedLine_;  // joined line -> dropped statement
    // Indices into r_.joined in source order. Entry k belongs to result line k, except that the
    // last entry stands for all remaining lines.
    std::vector<std::size_t> kept_;
    std::string failure_;
};

// The kinds of reason met, each with its detail: the generated formulas must
// reach each kind the rules make, or the check says little.
std::set<std::pair<int, int>> gKeptSeen;
// Both sets are filled by ExpectEveryReasonTrue and are never cleared, so they grow over all
// formulas of the run.
std::set<std::pair<int, int>> gDroppedSeen;

// The kinds are recorded before anything is asserted. The result is then compared with
// ExtractIndicator, since reasons about a different result would prove nothing, and only after
// that are the reasons checked. A failed ASSERT leaves only this function, so the callers ask
// HasFatalFailure.
void ExpectEveryReasonTrue(const Formula& f) {
    const Explanation explanation = ExplainExtraction(f.source, f.target);
    for (const ExplainedLine& line : explanation.lines) {
        gKeptSeen.insert({static_cast<int>(line.reason.kind), line.reason.detail});
    }
    for (const DroppedStatement& dropped : explanation.dropped) {
        gDroppedSeen.insert({static_cast<int>(dropped.kind), dropped.detail});
    }
    ASSERT_PRED_FORMAT2(test::SameText, explanation.result, ExtractIndicator(f.source, f.target));
    const std::string failure = Checker(f.source, f.target, explanation).Check();
    ASSERT_TRUE(failure.empty()) << failure << "\nsource: " << Shown(f.source) << "\ntarget: " << Shown(f.target)
                                 << "\nresult: " << Shown(explanation.result);
}

TEST(ExplanationDifferentialTest, EveryReasonIsTrueOnSmallFormulas) {
    Random random(11);
    for (const Generator generate : {Chain, Wide, Blocks, Garbage, Oddities}) {
        // Stops after the first failing formula; each later failure would print a whole formula as
        // well. Five generators with 1500 formulas each make 7500.
        for (std::size_t i = 0; i < 1500 && !HasFatalFailure(); ++i) {
            ExpectEveryReasonTrue(generate(random));
        }
    }
    // The formulas reach every kind of reason but the few whose cases the
    // loop analysis's own text of a block makes.
    auto kept = [](KeptBecause kind, auto detail) {
        // Casting both to int gives the same pair that was recorded, whichever enumeration the
        // detail belongs to. A kind without details is listed with 0.
        return std::pair{static_cast<int>(kind), static_cast<int>(detail)};
    };
    // VariableInTag, VariableInBodyText and BreakUndecided are not asked for. A new kind or detail
    // has to be added here by hand, or nothing will notice that no formula reaches it.
    const std::pair<int, int> keptKinds[] = {
        kept(KeptBecause::Target, 0), kept(KeptBecause::NeededBy, NeededHow::Uses),
        kept(KeptBecause::NeededBy, NeededHow::Reassigns), kept(KeptBecause::Declaration, DeclarationKind::Input),
        kept(KeptBecause::Declaration, DeclarationKind::Variable), kept(KeptBecause::BlockHeader, 0),
        kept(KeptBecause::EmptyBlockKept, EmptyBlockStays::ElseFollows),
        kept(KeptBecause::EmptyBlockKept, EmptyBlockStays::DoStatement),
        kept(KeptBecause::EmptyBlockKept, EmptyBlockStays::EndIsTarget), kept(KeptBecause::UnclosedBlock, 0),
        kept(KeptBecause::ClosesBlock, 0), kept(KeptBecause::UnmatchedEnd, 0),
        kept(KeptBecause::LoopKept, LoopStays::VariableUsed), kept(KeptBecause::LoopKept, LoopStays::VariableUsedByRemoved),
        kept(KeptBecause::LoopKept, LoopStays::VariableUsedEarlier),
        kept(KeptBecause::LoopKept, LoopStays::VariableIsLineNumber), kept(KeptBecause::LoopKept, LoopStays::VariableIsFor),
        kept(KeptBecause::LoopKept, LoopStays::NoLoopAnalysis), kept(KeptBecause::LoopKept, LoopStays::InDoStatement),
        kept(KeptBecause::LoopKept, LoopStays::Unclosed), kept(KeptBecause::LoopKept, LoopStays::EndIsTarget),
        kept(KeptBecause::LoopKept, LoopStays::Mismatched), kept(KeptBecause::LoopKept, LoopStays::NoSingleStatement),
        kept(KeptBecause::LoopKept, LoopStays::NotABlock), kept(KeptBecause::LoopKept, LoopStays::NoVariable),
        kept(KeptBecause::LoopKept, LoopStays::BreakWouldCutApart), kept(KeptBecause::DoHeader, 0),
        kept(KeptBecause::DoStatement, 0), kept(KeptBecause::ControlLine, ControlKind::Plain),
        kept(KeptBecause::ControlLine, ControlKind::EndsInThen), kept(KeptBecause::KeywordPiece, PieceKept::NoColon),
        kept(KeptBecause::KeywordPiece, PieceKept::NoSlice), kept(KeptBecause::UserPruned, PrunedUse::Removed),
    };
    for (const std::pair<int, int>& kind : keptKinds) {
        // EXPECT and not ASSERT, so one run names all missing kinds. They are printed as numbers,
        // to be looked up in the enumerations.
        EXPECT_TRUE(gKeptSeen.contains(kind)) << "no kept line of kind " << kind.first << " detail " << kind.second;
    }
    auto dropped = [](DroppedBecause kind, auto detail) {
        return std::pair{static_cast<int>(kind), static_cast<int>(detail)};
    };
    // UnusedName::Plain is not in this list, although CheckDropped accepts it.
    const std::pair<int, int> droppedKinds[] = {
        dropped(DroppedBecause::NoName, 0), dropped(DroppedBecause::NotUsed, 0), dropped(DroppedBecause::EmptyName, 0),
        dropped(DroppedBecause::DoWithoutStatement, 0),
        dropped(DroppedBecause::LoopTakenApart, LoopBody::VariableAbsent),
        dropped(DroppedBecause::LoopTakenApart, LoopBody::VariableOnlyInBreaks), dropped(DroppedBecause::LoopEnd, 0),
        dropped(DroppedBecause::LoopBreak, BreakKind::Break), dropped(DroppedBecause::LoopBreak, BreakKind::HoldsBreak),
        dropped(DroppedBecause::EmptyBlock, BlockPart::Header), dropped(DroppedBecause::EmptyBlock, BlockPart::End),
        dropped(DroppedBecause::NoLongerUsed, 0), dropped(DroppedBecause::NameNeverUsed, UnusedName::KeywordPiece),
        dropped(DroppedBecause::NameNeverUsed, UnusedName::JoinedName),
        dropped(DroppedBecause::NameNeverUsed, UnusedName::EmptyName), dropped(DroppedBecause::NoParameterUsed, 0),
        dropped(DroppedBecause::NoParameters, 0),
    };
    for (const std::pair<int, int>& kind : droppedKinds) {
        EXPECT_TRUE(gDroppedSeen.contains(kind)) << "no dropped statement of kind " << kind.first << " detail "
                                                 << kind.second;
    }
}

TEST(ExplanationDifferentialTest, EveryReasonIsTrueOnLongFormulas) {
    Random random(23);
    // Four sizes with six formulas each give 24 long formulas. The seed is fixed, so a failure
    // comes back on the next run of the same build.
    for (const std::size_t size : {2000, 8000, 30000, 65000}) {
        for (int round = 0; round < 6 && !HasFatalFailure(); ++round) {
            ExpectEveryReasonTrue(Large(random, size));
        }
    }
}

}  // namespace
}  // namespace quillon
