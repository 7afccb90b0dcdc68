/*
 * Turns the recorded reasons why a formula's lines were kept or its statements dropped into
 * sentences, in English or Chinese. Each language is a table of phrases with {placeholders},
 * checked while compiling and indexed by Phrase. A public function receives an Explanation, an
 * index and one of these tables; a short-lived Wording picks the phrase from the reason's kind and
 * detail, and Filled replaces the placeholders with names, line numbers or quoted statements
 * looked up in the Explanation. A separate pair of functions finds the one line a reason points at
 * and words a note showing it. Line indices are 0-based inside and become 1-based only when
 * written out.
 */
#include "engine/reason_wording.h"

#include "engine/decimal_index.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <utility>

namespace quillon {
namespace {

// One table row. The phrase stands beside its text so that rows can be moved freely; Table later
// sorts them into slots by enum value.
struct PhraseText {
    Phrase phrase;
    std::u16string_view text;
};

// A table in any order, each phrase once: anything else stops the build.
template <std::size_t N>
constexpr ReasonWords Table(const PhraseText (&entries)[N]) {
    // The row count alone would not prove completeness, but together with the duplicate check
    // below it does: N distinct phrases for N slots leave no slot unfilled.
    static_assert(N == kPhraseCount, "every phrase has one text");
    ReasonWords words{};
    for (const PhraseText& entry : entries) {
        const auto at = static_cast<std::size_t>(entry.phrase);
        // An empty slot means "not set yet", which is why an empty text has to be refused as well:
        // it would leave its slot looking free, and a second row for the same phrase would go
        // unnoticed.
        if (!words.texts[at].empty() || entry.text.empty()) {
            // Reaching a throw ends constant evaluation, so for the constexpr tables below this is
            // a compile error and not a runtime exception.
            throw "a phrase given twice, or empty";
        }
        words.texts[at] = entry.text;
    }
    return words;
}

// A placeholder must be one that the method filling the phrase knows, for example {name}, {line},
// {lines}, {user} or {statement} for phrases that go through Kept. Texts that begin with ':' or
// ';' are clauses appended to a sentence already built, so they carry their own punctuation and
// spacing.
constexpr PhraseText kEnglish[] = {
    {Phrase::Target, u"the target"},
    {Phrase::NeededUses, u"defines {name}, which line {line} uses"},
    {Phrase::NeededReassigns,
     u"defines {name}, which line {line} assigns again: an assignment stays while a later line names it"},
    {Phrase::InputDeclaration, u"INPUT declaration"},
    {Phrase::VariableDeclaration, u"VARIABLE declaration, always kept"},
    {Phrase::UsesList, u": {uses}"},
    {Phrase::PrunedList, u"; dropped, as no other line uses them: {pruned}"},
    {Phrase::UseLine, u"{name} used by line {line}"},
    {Phrase::UseUnused, u"{name} unused"},
    {Phrase::UseRemoved, u"{name} used by {statement}, an INPUT declaration removed after it was checked"},
    {Phrase::UseEarlier, u"{name} used by line {line} before that line's unused parameters were removed"},
    {Phrase::BlockHeader, u"block header holding {lines}"},
    {Phrase::EmptyBlockElse, u"header of an empty block, kept because an Else block follows its End"},
    {Phrase::EmptyBlockDo,
     u"header of an empty block, kept as the single statement of the line ending in Do on line {line}"},
    {Phrase::EmptyBlockTarget, u"header of an empty block, kept because its End is the target"},
    {Phrase::UnclosedBlock, u"block header that no End closes, holding {lines}"},
    {Phrase::UnclosedEmptyBlock, u"block header that no End closes"},
    {Phrase::ClosesBlock, u"closes the block opened on line {line}"},
    {Phrase::UnmatchedEnd, u"End with no block open before it; lines without ':' always stay"},
    {Phrase::LoopVariableUsed, u"loop kept: line {user} uses its variable {name}"},
    {Phrase::LoopVariableUsedByRemoved,
     u"loop kept: its variable {name} was used by {statement} when the loops were analysed; that line went later"},
    {Phrase::LoopVariableUsedEarlier,
     u"loop kept: line {user} used its variable {name} before its unused parameters were removed"},
    {Phrase::LoopVariableIsLineNumber,
     u"loop kept: its variable {name} is a number the loop analysis writes behind a line of its block"},
    {Phrase::LoopVariableInTag,
     u"loop kept: its variable {name} is in the mark the loop analysis puts before an End in its block"},
    {Phrase::LoopVariableIsFor,
     u"loop kept: its variable is {name}, which the loop analysis finds in the mark FOR_ it puts before the "
     u"loop's End"},
    {Phrase::LoopVariableInBodyText,
     u"loop kept: its variable {name} occurs in the loop analysis's text of its body, its lines with their "
     u"numbers"},
    {Phrase::LoopNoAnalysis, u"loop kept: loops are taken apart only in a formula that holds the word Begin"},
    {Phrase::LoopInDoStatement, u"loop kept: it is the single statement of the line ending in Do on line {user}"},
    {Phrase::LoopUnclosed, u"loop kept: no End closes its Begin"},
    {Phrase::LoopEndIsTarget, u"loop kept: the line that closes it is the target"},
    {Phrase::LoopMismatched,
     u"loop kept: a name holding begin or end inside its block pairs its Begin with another End"},
    {Phrase::LoopNoSingleStatement,
     u"loop kept: its single statement cannot be taken out whole (it is missing, an End, unclosed or the "
     u"target)"},
    {Phrase::LoopNotABlock,
     u"loop kept: its line neither ends in Begin without holding end, nor ends in Do, so it is not analysed"},
    {Phrase::LoopNoVariable, u"loop kept: it has no '=' after FOR, so no loop variable"},
    {Phrase::LoopBreakUndecided, u"loop kept: none of its Break lines could be taken as its own"},
    {Phrase::LoopBreakWouldCutApart,
     u"loop kept: taking its Break away would part an Else from its IF or a Do line from its statement"},
    {Phrase::LoopHolds, u"; holds {lines}"},
    {Phrase::DoHeader, u"line ending in Do, whose single statement is line {line}"},
    {Phrase::DoHeaderAlone, u"line ending in Do"},
    {Phrase::DoStatement, u"the single statement of the line ending in Do on line {line}, which keeps it"},
    {Phrase::ControlInBlock, u"control line in the block opened on line {line}; lines without ':' always stay"},
    {Phrase::ControlAlone, u"control line; lines without ':' always stay"},
    {Phrase::ThenInBlock,
     u"IF header ending in Then, in the block opened on line {line}; lines without ':' always stay"},
    {Phrase::ThenAlone, u"IF header ending in Then; lines without ':' always stay"},
    {Phrase::KeywordPieceNoColon,
     u"its last word {name} is a piece of a block keyword, so it was taken as a control line; lines without ':' "
     u"always stay"},
    {Phrase::KeywordPieceNoSlice,
     u"its last word {name} is a block keyword or a piece of one, so it was taken as a control line; without the "
     u"word Begin in the formula no later step removes statements"},
    {Phrase::UserPrunedRemoved,
     u"defines {name}; only {statement} used it, an INPUT declaration the last step, the parameter pruning, "
     u"removed"},
    {Phrase::UserPrunedEarlier,
     u"defines {name}; only the INPUT declaration on line {user} used it, in a parameter the last step, the "
     u"parameter pruning, removed"},
    {Phrase::Collected,
     u"kept as the collection took it; without the word Begin in the formula no later step removes statements"},
    {Phrase::NoName,
     u"no ':' and its last word is no piece of a block keyword: it defines no name the target could need"},
    {Phrase::NotUsed, u"defines {name}, which neither the target nor any later statement the collection took uses"},
    {Phrase::EmptyName, u"nothing stands before its ':', so it names nothing the target could need"},
    {Phrase::DoWithoutStatement, u"ends in Do, and the statement after it was dropped"},
    {Phrase::LoopVariableAbsent,
     u"FOR loop taken apart: its variable {name} does not occur in its body, which stays as plain statements"},
    {Phrase::LoopVariableOnlyInBreaks,
     u"FOR loop taken apart: its variable {name} occurs in its body only in Break lines, which the loop "
     u"analysis leaves out"},
    {Phrase::LoopEnd, u"End of the FOR loop {statement}, taken apart with it"},
    {Phrase::LoopBreak, u"the Break of the FOR loop {statement}, taken apart with it"},
    {Phrase::LoopBreakInsideWord,
     u"holds break inside a word, so the loop analysis took it as the Break of the FOR loop {statement} and "
     u"removed it with the loop"},
    {Phrase::EmptyBlockHeader, u"block header whose block was left with nothing in it; goes with its End"},
    {Phrase::EmptyBlockEnd, u"End of the block {statement}, which was left with nothing in it"},
    {Phrase::NoLongerUsed, u"defines {name}; every later line that used it was removed, the last of them {statement}"},
    {Phrase::NeverUsed, u"defines {name}, which no later line holds"},
    {Phrase::NeverUsedKeywordPiece,
     u"taken only because its last word {word} is a block keyword or a piece of one; no later line uses {name}"},
    {Phrase::NeverUsedJoined,
     u"a statement joined onto the control line before it: its name now reads \"{name}\", which no later line "
     u"holds"},
    {Phrase::NeverUsedEmptyName, u"nothing stands before its ':', so no later line can use it"},
    {Phrase::NoParameterUsed, u"INPUT declaration none of whose parameters another line uses"},
    {Phrase::NoParameters, u"INPUT declaration without a parameter written as name(...)"},
    {Phrase::OneLine, u"line {first}"},
    {Phrase::LineRange, u"lines {first}-{last}"},
    {Phrase::ListSeparator, u", "},
    {Phrase::Quoted, u"\"{text}\""},
    {Phrase::PointedLine, u"\nline {line}: {text}"},
};

// Placeholders are matched by name, so a translation may put them in another order:
// LoopVariableUsedByRemoved has {name} before {statement} in English and after it here. OneLine
// and LineRange bring their own 第 … 行, which is why {lines} is not wrapped in these characters
// again, while {line} and {user} give a bare number and are.
constexpr PhraseText kChinese[] = {
    {Phrase::Target, u"目标语句"},
    {Phrase::NeededUses, u"定义 {name}，第 {line} 行用到它"},
    {Phrase::NeededReassigns, u"定义 {name}，第 {line} 行再次给它赋值：后面的行写到这个名字时，前面的赋值保留"},
    {Phrase::InputDeclaration, u"INPUT 声明"},
    {Phrase::VariableDeclaration, u"VARIABLE 声明（总是保留）"},
    {Phrase::UsesList, u"：{uses}"},
    {Phrase::PrunedList, u"；已删去未用的参数 {pruned}"},
    {Phrase::UseLine, u"{name} 用于第 {line} 行"},
    {Phrase::UseUnused, u"{name} 未用"},
    {Phrase::UseRemoved, u"{name} 用于 {statement}，这条 INPUT 声明在检查它之后被删去"},
    {Phrase::UseEarlier, u"{name} 用于第 {line} 行，那一行未用的参数删去之前"},
    {Phrase::BlockHeader, u"块首，包含{lines}"},
    {Phrase::EmptyBlockElse, u"空块的块首，因为它的 End 后面跟着 Else 块而保留"},
    {Phrase::EmptyBlockDo, u"空块的块首，作为第 {line} 行（以 Do 结尾）的单条语句保留"},
    {Phrase::EmptyBlockTarget, u"空块的块首，因为它的 End 是目标语句而保留"},
    {Phrase::UnclosedBlock, u"没有 End 结束的块首，包含{lines}"},
    {Phrase::UnclosedEmptyBlock, u"没有 End 结束的块首"},
    {Phrase::ClosesBlock, u"结束第 {line} 行开始的块"},
    {Phrase::UnmatchedEnd, u"前面没有对应块首的 End；没有 ':' 的行总是保留"},
    {Phrase::LoopVariableUsed, u"循环保留：第 {user} 行用到循环变量 {name}"},
    {Phrase::LoopVariableUsedByRemoved, u"循环保留：分析循环时 {statement} 用到循环变量 {name}；那一行后来被删去"},
    {Phrase::LoopVariableUsedEarlier, u"循环保留：第 {user} 行在删去未用的参数之前用到循环变量 {name}"},
    {Phrase::LoopVariableIsLineNumber, u"循环保留：循环变量 {name} 是分析循环时写在块中某一行后面的行号"},
    {Phrase::LoopVariableInTag, u"循环保留：分析循环时放在块中某个 End 前面的标记含有循环变量 {name}"},
    {Phrase::LoopVariableIsFor, u"循环保留：循环变量是 {name}，分析循环时放在循环的 End 前面的标记 FOR_ 含有它"},
    {Phrase::LoopVariableInBodyText, u"循环保留：分析循环时循环体的文本（各行及其行号）含有循环变量 {name}"},
    {Phrase::LoopNoAnalysis, u"循环保留：只有公式含有 Begin 一词时才会拆除循环"},
    {Phrase::LoopInDoStatement, u"循环保留：它是第 {user} 行（以 Do 结尾）的单条语句"},
    {Phrase::LoopUnclosed, u"循环保留：没有 End 结束它的 Begin"},
    {Phrase::LoopEndIsTarget, u"循环保留：结束它的那一行是目标语句"},
    {Phrase::LoopMismatched, u"循环保留：块中含有 begin 或 end 的名字使它的 Begin 与另一个 End 配对"},
    {Phrase::LoopNoSingleStatement, u"循环保留：它的单条语句无法整体取出（缺失、是 End、没有结束或是目标语句）"},
    {Phrase::LoopNotABlock, u"循环保留：这一行既不是以 Begin 结尾且不含 end，也不以 Do 结尾，因而不作分析"},
    {Phrase::LoopNoVariable, u"循环保留：FOR 后面没有 '='，没有循环变量"},
    {Phrase::LoopBreakUndecided, u"循环保留：它的 Break 行都不能当作它自己的 Break"},
    {Phrase::LoopBreakWouldCutApart, u"循环保留：拿掉它的 Break 会使 Else 离开它的 IF，或使以 Do 结尾的行失去它的语句"},
    {Phrase::LoopHolds, u"；包含{lines}"},
    {Phrase::DoHeader, u"以 Do 结尾的行，它的单条语句是第 {line} 行"},
    {Phrase::DoHeaderAlone, u"以 Do 结尾的行"},
    {Phrase::DoStatement, u"第 {line} 行（以 Do 结尾）的单条语句，随它保留"},
    {Phrase::ControlInBlock, u"控制语句，在第 {line} 行开始的块中；没有 ':' 的行总是保留"},
    {Phrase::ControlAlone, u"控制语句；没有 ':' 的行总是保留"},
    {Phrase::ThenInBlock, u"以 Then 结尾的 IF 行，在第 {line} 行开始的块中；没有 ':' 的行总是保留"},
    {Phrase::ThenAlone, u"以 Then 结尾的 IF 行；没有 ':' 的行总是保留"},
    {Phrase::KeywordPieceNoColon, u"末尾的词 {name} 是块关键字的一部分，因而按控制行收集；没有 ':' 的行总是保留"},
    {Phrase::KeywordPieceNoSlice,
     u"末尾的词 {name} 是块关键字或其一部分，因而按控制行收集；公式不含 Begin 一词时，之后的步骤不删语句"},
    {Phrase::UserPrunedRemoved, u"定义 {name}；只有 {statement} 用到它，这条 INPUT 声明在最后一步（删去未用的参数）中被删去"},
    {Phrase::UserPrunedEarlier, u"定义 {name}；只有第 {user} 行的 INPUT 声明用到它，所在的参数在最后一步（删去未用的参数）中被删去"},
    {Phrase::Collected, u"按收集时的样子保留；公式不含 Begin 一词时，之后的步骤不删语句"},
    {Phrase::NoName, u"没有 ':'，末尾的词也不是块关键字的一部分：它不定义目标可能需要的名字"},
    {Phrase::NotUsed, u"定义 {name}，目标语句和收集到的后面的语句都没有用到它"},
    {Phrase::EmptyName, u"':' 前面什么也没有，不定义目标可能需要的名字"},
    {Phrase::DoWithoutStatement, u"以 Do 结尾，而它后面的语句已被删去"},
    {Phrase::LoopVariableAbsent, u"拆除 FOR 循环：循环体不含循环变量 {name}，循环体作为普通语句保留"},
    {Phrase::LoopVariableOnlyInBreaks, u"拆除 FOR 循环：循环体只在 Break 行中含有循环变量 {name}，分析循环时不计这些行"},
    {Phrase::LoopEnd, u"FOR 循环 {statement} 的 End，随循环拆除"},
    {Phrase::LoopBreak, u"FOR 循环 {statement} 的 Break，随循环拆除"},
    {Phrase::LoopBreakInsideWord, u"词中含有 break，分析循环时被当作 FOR 循环 {statement} 的 Break，随循环删去"},
    {Phrase::EmptyBlockHeader, u"块首，它的块已空，与它的 End 一起删去"},
    {Phrase::EmptyBlockEnd, u"块 {statement} 的 End，这个块已空"},
    {Phrase::NoLongerUsed, u"定义 {name}；后面用到它的行都已删去，最后一行是 {statement}"},
    {Phrase::NeverUsed, u"定义 {name}，后面没有一行含有它"},
    {Phrase::NeverUsedKeywordPiece, u"只因末尾的词 {word} 是块关键字或其一部分才被收集；后面没有一行用到 {name}"},
    {Phrase::NeverUsedJoined, u"与前面的控制行连成一行的语句：它的名字现在读作“{name}”，后面没有一行含有它"},
    {Phrase::NeverUsedEmptyName, u"':' 前面什么也没有，后面的行无法用到它"},
    {Phrase::NoParameterUsed, u"INPUT 声明，其他行都没有用到它的参数"},
    {Phrase::NoParameters, u"INPUT 声明，没有写成 名字(...) 的参数"},
    {Phrase::OneLine, u"第 {first} 行"},
    {Phrase::LineRange, u"第 {first}–{last} 行"},
    {Phrase::ListSeparator, u"、"},
    {Phrase::Quoted, u"“{text}”"},
    {Phrase::PointedLine, u"\n第 {line} 行：{text}"},
};

// Declaring the results constexpr is what forces Table to run during the build and makes its
// checks binding. The stored views stay valid because they refer to string literals.
constexpr ReasonWords kEnglishWords = Table(kEnglish);
constexpr ReasonWords kChineseWords = Table(kChinese);

// A quoted statement is cut to this many characters, with an ellipsis.
constexpr std::size_t kQuoteLength = 60;

// Converts a stored 0-based line to the number a reader sees: 4 becomes "5". The value is widened
// before 1 is added, so that where size_t is wider than 32 bits the largest index does not wrap
// round to 0.
std::u16string Number(std::uint32_t line) { return Decimal(std::size_t{line} + 1); }

// `text` with each {placeholder} replaced by what `fill` gives for its
// name; a brace without a known name stays as it is.
template <typename Fill>
std::u16string Filled(std::u16string_view text, Fill&& fill) {
    // Works in one pass from left to right and never scans inserted text again, so a quoted
    // statement that itself contains braces comes out unchanged. With "lines {first}-{last}" and
    // the values 4 and 7, the pieces appended are "lines ", "4", "-" and "7".
    std::u16string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find(u'{', at);
        const std::size_t close = open == kNotFound ? kNotFound : text.find(u'}', open);
        // With no complete pair of braces left, the rest is copied as it stands, including a lone
        // '{'.
        if (close == kNotFound) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        // The key is passed without its braces. Keeping an unknown key visible is up to the
        // callback: Kept and DroppedText put the braces back, while callbacks for phrases with a
        // single value ignore the key.
        out += fill(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

// Binds one explanation to one language so that the methods can build on each other without
// passing both along. It holds references, so both must outlive it; the public functions below
// create one for a single call.
class Wording {
public:
    Wording(const Explanation& explanation, const ReasonWords& words) : e_(explanation), words_(words) {}

    std::u16string Lines(std::uint32_t first, std::uint32_t last) const {
        return Filled(words_[first == last ? Phrase::OneLine : Phrase::LineRange], [&](std::u16string_view key) {
            return key == u"first" ? Number(first) : Number(last);
        });
    }

    std::u16string Quote(std::u16string_view text) const {
        // The length is counted in UTF-16 units. A text of exactly 60 is quoted whole; one of 61
        // keeps its first 60 and gains the ellipsis.
        std::u16string cut(text.substr(0, kQuoteLength));
        if (text.size() > kQuoteLength) {
            cut += u"…";
        }
        return Filled(words_[Phrase::Quoted], [&](std::u16string_view) { return cut; });
    }
    std::u16string Statement(std::uint32_t dropped) const {
        // An index outside the dropped list yields "?" in place of a quotation, so the sentence
        // around it can still be built.
        return dropped < e_.dropped.size() ? Quote(e_.DroppedText(dropped)) : std::u16string(u"?");
    }

    // The phrase filled from kept line `line`'s reason.
    std::u16string Kept(Phrase phrase, std::size_t line) const {
        // `line` must be a valid index into the explanation's lines; it is not checked here. The
        // fields of the reason have no fixed meaning of their own: `other` is a line number for
        // {user}, an index into the dropped statements for {statement}, and an index into the
        // declarations in Declaration.
        const LineReason& r = e_.lines[line].reason;
        // Values are worked out only when the phrase asks for them. That matters because `other`
        // is read in different ways: a phrase must name the placeholder that suits its reason, or
        // a line number would be looked up as a dropped statement.
        return Filled(words_[phrase], [&](std::u16string_view key) -> std::u16string {
            if (key == u"name") {
                return std::u16string(ReasonName(e_, line));
            }
            if (key == u"line") {
                return Number(r.line);
            }
            // {lines} covers the range from `line` to `lastLine`, whereas {line} above reads the
            // first field alone as a single line.
            if (key == u"lines") {
                return Lines(r.line, r.lastLine);
            }
            if (key == u"user") {
                return Number(r.other);
            }
            if (key == u"statement") {
                return Statement(r.other);
            }
            // An unknown placeholder is written back with its braces, so a misspelt key shows up
            // in the sentence and does not vanish.
            return std::u16string(u"{") + std::u16string(key) + u"}";
        });
    }

    std::u16string Uses(const DeclarationReason& d) const {
        std::u16string list;
        // The uses of all declarations share one array; a declaration owns the half-open slice
        // that starts at firstUse, so a useCount of 0 gives an empty list.
        for (std::uint32_t u = d.firstUse; u < d.firstUse + d.useCount; ++u) {
            const NameUse& use = e_.uses[u];
            // The fields are tried in order of precedence: a line that still uses the name wins
            // over a removed declaration, and that over a use that was there earlier. With none of
            // them set the name is reported as unused.
            Phrase phrase = Phrase::UseUnused;
            if (use.line != kNoLine) {
                phrase = Phrase::UseLine;
            } else if (use.removed != kNoLine) {
                phrase = Phrase::UseRemoved;
            } else if (use.earlier != kNoLine) {
                phrase = Phrase::UseEarlier;
            }
            if (!list.empty()) {
                list += words_[Phrase::ListSeparator];
            }
            list += Filled(words_[phrase], [&](std::u16string_view key) -> std::u16string {
                if (key == u"name") {
                    return std::u16string(e_.InResult(use.name));
                }
                if (key == u"statement") {
                    return Statement(use.removed);
                }
                // Reached for {line}, which occurs in UseLine and UseEarlier. The same precedence
                // as above picks the field, so the number belongs to the phrase chosen; UseUnused
                // asks for {name} alone and never gets here.
                return Number(use.line != kNoLine ? use.line : use.earlier);
            });
        }
        return list;
    }

    std::u16string Declaration(const LineReason& r) const {
        const DeclarationReason& d = e_.declarations[r.other];
        const bool input = r.detail == static_cast<std::uint8_t>(DeclarationKind::Input);
        std::u16string text(words_[input ? Phrase::InputDeclaration : Phrase::VariableDeclaration]);
        // A clause is left out when its count is 0, since its punctuation and introduction would
        // otherwise stand before an empty list.
        if (d.useCount > 0) {
            const std::u16string uses = Uses(d);
            text += Filled(words_[Phrase::UsesList], [&](std::u16string_view) { return uses; });
        }
        if (d.prunedCount > 0) {
            std::u16string pruned;
            // Pruned names are again a slice of a shared array. Each is resolved through InTexts,
            // not through InResult as the names still in use are.
            for (std::uint32_t p = d.firstPruned; p < d.firstPruned + d.prunedCount; ++p) {
                if (!pruned.empty()) {
                    pruned += words_[Phrase::ListSeparator];
                }
                pruned += e_.InTexts(e_.prunedNames[p]);
            }
            text += Filled(words_[Phrase::PrunedList], [&](std::u16string_view) { return pruned; });
        }
        return text;
    }

    std::u16string Loop(std::size_t line) const {
        const LineReason& r = e_.lines[line].reason;
        // Indexed directly by `detail`, so the entries must stand in the order of the LoopStays
        // enumerators. A reordered enum would still compile and give wrong sentences.
        static constexpr Phrase kPhrases[] = {
            Phrase::LoopVariableUsed,       Phrase::LoopVariableUsedByRemoved, Phrase::LoopVariableUsedEarlier,
            Phrase::LoopVariableIsLineNumber, Phrase::LoopVariableInTag,     Phrase::LoopVariableIsFor,
            Phrase::LoopVariableInBodyText, Phrase::LoopNoAnalysis,            Phrase::LoopInDoStatement,
            Phrase::LoopUnclosed,           Phrase::LoopEndIsTarget,           Phrase::LoopMismatched,
            Phrase::LoopNoSingleStatement,  Phrase::LoopNotABlock,             Phrase::LoopNoVariable,
            Phrase::LoopBreakUndecided,     Phrase::LoopBreakWouldCutApart,
        };
        // Ties the table's length to the last enumerator, BreakWouldCutApart. It catches a missing
        // or surplus entry but not two that have changed places; an enumerator added after that
        // one needs this line changed too.
        static_assert(std::size(kPhrases) == static_cast<std::size_t>(LoopStays::BreakWouldCutApart) + 1);
        std::u16string text = Kept(kPhrases[r.detail], line);
        if (r.line != kNoLine) {
            text += Kept(Phrase::LoopHolds, line);
        }
        return text;
    }

    std::u16string KeptText(std::size_t line) const {
        const LineReason& r = e_.lines[line].reason;
        // Several kinds come in two wordings, with and without a line. Choosing by this flag keeps
        // kNoLine from being printed as if it were a line number.
        const bool withLine = r.line != kNoLine;
        switch (r.kind) {
        case KeptBecause::Target:
            return std::u16string(words_[Phrase::Target]);
        case KeptBecause::NeededBy:
            return Kept(r.detail == static_cast<std::uint8_t>(NeededHow::Reassigns) ? Phrase::NeededReassigns
                                                                                     : Phrase::NeededUses,
                        line);
        case KeptBecause::Declaration:
            return Declaration(r);
        case KeptBecause::BlockHeader:
            return Kept(Phrase::BlockHeader, line);
        case KeptBecause::EmptyBlockKept: {
            // Indexed by `detail`: 0 is the following Else, 1 the Do line, 2 the target. No
            // assertion guards this order, so it has to be kept in step with the code that sets
            // `detail`.
            static constexpr Phrase kPhrases[] = {Phrase::EmptyBlockElse, Phrase::EmptyBlockDo,
                                                  Phrase::EmptyBlockTarget};
            return Kept(kPhrases[r.detail], line);
        }
        case KeptBecause::UnclosedBlock:
            return Kept(withLine ? Phrase::UnclosedBlock : Phrase::UnclosedEmptyBlock, line);
        case KeptBecause::ClosesBlock:
            return Kept(Phrase::ClosesBlock, line);
        case KeptBecause::UnmatchedEnd:
            return Kept(Phrase::UnmatchedEnd, line);
        case KeptBecause::LoopKept:
            return Loop(line);
        case KeptBecause::DoHeader:
            return Kept(withLine ? Phrase::DoHeader : Phrase::DoHeaderAlone, line);
        case KeptBecause::DoStatement:
            return Kept(Phrase::DoStatement, line);
        case KeptBecause::ControlLine:
            // Two independent choices give four wordings: whether the line ends in Then, and
            // whether it stands in a block whose opening line is known.
            if (r.detail == static_cast<std::uint8_t>(ControlKind::EndsInThen)) {
                return Kept(withLine ? Phrase::ThenInBlock : Phrase::ThenAlone, line);
            }
            return Kept(withLine ? Phrase::ControlInBlock : Phrase::ControlAlone, line);
        case KeptBecause::KeywordPiece:
            return Kept(r.detail == static_cast<std::uint8_t>(PieceKept::NoSlice) ? Phrase::KeywordPieceNoSlice
                                                                                   : Phrase::KeywordPieceNoColon,
                        line);
        case KeptBecause::UserPruned:
            return Kept(r.detail == static_cast<std::uint8_t>(PrunedUse::Earlier) ? Phrase::UserPrunedEarlier
                                                                                   : Phrase::UserPrunedRemoved,
                        line);
        case KeptBecause::Collected:
            return Kept(Phrase::Collected, line);
        }
        // The switch has no default and each case returns, so this is reached only by a kind it
        // does not list, which gets an empty text.
        return {};
    }

    std::u16string DroppedText(std::size_t dropped) const {
        // `dropped` must be a valid index. Statement checks its index, but this method does not.
        const DroppedStatement& d = e_.dropped[dropped];
        const Phrase phrase = DroppedPhrase(d);
        return Filled(words_[phrase], [&](std::u16string_view key) -> std::u16string {
            if (key == u"name") {
                return std::u16string(DroppedName(e_, dropped));
            }
            if (key == u"word") {
                return std::u16string(EdgeWord(e_.InTexts(d.text), 1));
            }
            if (key == u"statement") {
                // `other` refers to another dropped statement, such as the header of the FOR loop
                // whose End this was. It is quoted and its own reason is not followed, so
                // references between dropped statements cannot lead to endless recursion.
                return Statement(d.other);
            }
            return std::u16string(u"{") + std::u16string(key) + u"}";
        });
    }

    // Needs neither the explanation nor the language, because kind and detail settle the phrase on
    // their own. Where a kind has two wordings, one detail value is tested and any other takes the
    // second wording.
    static Phrase DroppedPhrase(const DroppedStatement& d) {
        switch (d.kind) {
        case DroppedBecause::NoName:
            return Phrase::NoName;
        case DroppedBecause::NotUsed:
            return Phrase::NotUsed;
        case DroppedBecause::EmptyName:
            return Phrase::EmptyName;
        case DroppedBecause::DoWithoutStatement:
            return Phrase::DoWithoutStatement;
        case DroppedBecause::LoopTakenApart:
            return d.detail == static_cast<std::uint8_t>(LoopBody::VariableOnlyInBreaks)
                       ? Phrase::LoopVariableOnlyInBreaks
                       : Phrase::LoopVariableAbsent;
        case DroppedBecause::LoopEnd:
            return Phrase::LoopEnd;
        case DroppedBecause::LoopBreak:
            return d.detail == static_cast<std::uint8_t>(BreakKind::HoldsBreak) ? Phrase::LoopBreakInsideWord
                                                                                 : Phrase::LoopBreak;
        case DroppedBecause::EmptyBlock:
            return d.detail == static_cast<std::uint8_t>(BlockPart::Header) ? Phrase::EmptyBlockHeader
                                                                             : Phrase::EmptyBlockEnd;
        case DroppedBecause::NoLongerUsed:
            return Phrase::NoLongerUsed;
        case DroppedBecause::NameNeverUsed: {
            // Indexed by `detail` without a bound check: 0 is the plain case, 1 a keyword piece, 2
            // a joined statement, 3 an empty name. A new detail value needs an entry here at the
            // same position.
            static constexpr Phrase kPhrases[] = {Phrase::NeverUsed, Phrase::NeverUsedKeywordPiece,
                                                  Phrase::NeverUsedJoined, Phrase::NeverUsedEmptyName};
            return kPhrases[d.detail];
        }
        case DroppedBecause::NoParameterUsed:
            return Phrase::NoParameterUsed;
        case DroppedBecause::NoParameters:
            return Phrase::NoParameters;
        }
        return Phrase::NoName;
    }

private:
    const Explanation& e_;
    const ReasonWords& words_;
};

}  // namespace

// Both functions return references to constants of static storage duration, so a caller may keep
// them for the whole run.
const ReasonWords& EnglishReasonWords() { return kEnglishWords; }
const ReasonWords& ChineseReasonWords() { return kChineseWords; }

// `line` counts the kept lines from 0 and must be below the size of the explanation's `lines`.
std::u16string KeptReasonText(const Explanation& explanation, std::size_t line, const ReasonWords& words) {
    return Wording(explanation, words).KeptText(line);
}

// `dropped` is an index into the explanation's dropped statements, a numbering separate from that
// of the kept lines.
std::u16string DroppedReasonText(const Explanation& explanation, std::size_t dropped, const ReasonWords& words) {
    return Wording(explanation, words).DroppedText(dropped);
}

// Gives the single kept line a reason refers to, 0-based, or kNoLine. Kinds such as BlockHeader
// and UnclosedBlock fall to the default, because their `line` begins a range of lines held and is
// not one line to point at.
std::uint32_t PointedLine(const LineReason& r) {
    switch (r.kind) {
    case KeptBecause::NeededBy:
    case KeptBecause::ClosesBlock:
    case KeptBecause::DoStatement:
    case KeptBecause::DoHeader:
    case KeptBecause::ControlLine:
    case KeptBecause::EmptyBlockKept:
        // May itself be kNoLine, for instance for a control line outside any block, so callers
        // must test the result whatever the kind.
        return r.line;
    case KeptBecause::LoopKept:
        // For a loop `line` is the start of its contents, so the line pointed at comes from
        // `other`. Just these three details store a line number there that the wording shows as
        // {user}; with VariableUsedByRemoved, for example, `other` is an index of a dropped
        // statement and must not be returned as a line.
        switch (static_cast<LoopStays>(r.detail)) {
        case LoopStays::VariableUsed:
        case LoopStays::VariableUsedEarlier:
        case LoopStays::InDoStatement:
            return r.other;
        default:
            return kNoLine;
        }
    case KeptBecause::UserPruned:
        // The same distinction: in the Earlier case `other` is a line, otherwise it is the dropped
        // statement that the wording quotes.
        return r.detail == static_cast<std::uint8_t>(PrunedUse::Earlier) ? r.other : kNoLine;
    default:
        return kNoLine;
    }
}

std::u16string PointedLineNote(const Explanation& explanation, std::size_t line, const ReasonWords& words) {
    const std::uint32_t pointed = PointedLine(explanation.lines[line].reason);
    // One comparison covers both a reason without a pointed line and an index past the end. It
    // relies on kNoLine being larger than any number of lines.
    if (pointed >= explanation.lines.size()) {
        return {};
    }
    // The pointed line without its indentation.
    const std::u16string_view shown = explanation.LineText(pointed);
    // For a line that is empty or all tabs the search finds nothing and returns a value beyond the
    // size, on which substr would throw; the min turns that into an empty text. Tabs alone are
    // stripped, so leading spaces stay.
    const std::u16string_view text = shown.substr(std::min(shown.find_first_not_of(u'\t'), shown.size()));
    // The phrase starts with a line break, so the note can be appended straight to a reason's
    // text.
    return Filled(words[Phrase::PointedLine], [&](std::u16string_view key) {
        return key == u"line" ? Number(pointed) : std::u16string(text);
    });
}

// Lists the placeholders with their braces, in order and with repeats: "{name} used by line
// {line}" gives "{name}{line}". Since order is kept, two translations that place the same keys
// differently give different strings.
std::u16string PlaceholdersOf(std::u16string_view text) {
    std::u16string found;
    // The search resumes just after the opening brace and not after the closing one, so nested
    // braces are reported twice: "{a{b}" gives "{a{b}{b}". Filled, by contrast, takes that text as
    // the single key "a{b".
    for (std::size_t open = text.find(u'{'); open != kNotFound; open = text.find(u'{', open + 1)) {
        const std::size_t close = text.find(u'}', open);
        // Without a closing brace from here on, no later '{' can have one either, so the search
        // can stop.
        if (close == kNotFound) {
            break;
        }
        found += text.substr(open, close - open + 1);
    }
    return found;
}

}  // namespace quillon
