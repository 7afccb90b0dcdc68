#include "engine/explanation.h"

#include "engine/block_matching.h"
#include "engine/extraction_trace.h"
#include "engine/extractor.h"
#include "engine/input_pruning.h"
#include "engine/line_facts.h"
#include "engine/loop_check.h"
#include "engine/run_index.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace quillon {
namespace {

constexpr std::uint32_t kNone = kNoLine;

std::uint32_t U32(std::size_t value) { return static_cast<std::uint32_t>(value); }

// The result cut at every CR LF, a CR LF at the very end opening no line,
// from where each kept line was written: every one but the last writes one
// line, the last (normally the target, which may hold line breaks) the rest.
std::vector<ExplainedLine> ResultLines(std::u16string_view result, const std::vector<WrittenElement>& layout) {
    std::vector<ExplainedLine> lines;
    lines.reserve(layout.size());
    for (std::size_t k = 0; k + 1 < layout.size(); ++k) {
        if (layout[k + 1].line > layout[k].line) {
            lines.push_back({TextSpan{layout[k].line, layout[k + 1].line - 2 - layout[k].line}, LineReason{}});
        }
    }
    std::size_t begin = layout.empty() ? 0 : layout.back().line;
    const std::size_t textBegin = layout.empty() ? 0 : layout.back().text;
    std::size_t from = textBegin;
    while (begin < result.size()) {
        std::size_t lineBreak = result.find(u"\r\n", from);
        if (lineBreak == kNotFound) {
            lineBreak = result.size();
        }
        lines.push_back({TextSpan{U32(begin), U32(lineBreak - begin)}, LineReason{}});
        begin = lineBreak + 2;
        from = begin;
    }
    return lines;
}

// The stretch `part` covers of `whole`, a view it lies in, moved by `shift`.
TextSpan SpanIn(std::u16string_view whole, std::u16string_view part, std::size_t shift) {
    return TextSpan{U32(shift + static_cast<std::size_t>(part.data() - whole.data())), U32(part.size())};
}

// Turns what the passes recorded into reasons. Each joined line is read as
// the pass that decided saw it: a removed line in the trace's record of it,
// a rebuilt declaration as it was before the pruning, any other line in the
// result, which holds the kept lines as written. The joined lines are
// indexed once, with the run index the passes use.
class Explainer {
public:
    Explainer(std::u16string_view target, ExtractionTrace& trace, std::size_t keptCount,
              const std::vector<WrittenElement>& layout, Explanation& out)
        : target_(target), trace_(trace), keptCount_(keptCount), out_(out) {
        out_.lines = ResultLines(out_.result, layout);
        textStarts_.reserve(layout.size());
        for (const WrittenElement& element : layout) {
            textStarts_.push_back(element.text);
        }
    }

    void Run() {
        if (out_.lines.empty() || trace_.lineEnds.empty()) {
            return;
        }
        PlaceLines();
        if (keptJoined_.size() != keptCount_) {
            // The target came back alone: every line is the target's.
            return;
        }
        ListDropped();
        // The joined lines' index, over the lines as the passes saw them:
        // made from the collected elements' one, as the extraction made it.
        runs_ = trace_.collectedRuns.LineCount() == elements_
                    ? RunIndex(trace_.collectedRuns, trace_.lineEnds)
                    : RunIndex(joinedCount_, [&](std::size_t j) { return AnalysedText(j); });
        trace_.collectedRuns = RunIndex();
        runs_.ForgetLineKeys();
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (Removed(j)) {
                FillRemoved(j);
            }
        }
        keptFacts_.reserve(keptCount_);
        for (std::size_t k = 0; k < keptCount_; ++k) {
            keptFacts_.push_back(Bits(FactsOf(FinalText(k))));
        }
        partner_ = MatchBlocks(
            keptCount_, [&](std::size_t k) { return (keptFacts_[k] & kOpener) != 0; },
            [&](std::size_t k) { return (keptFacts_[k] & kCloser) != 0; });
        for (std::size_t k = 0; k < keptCount_; ++k) {
            // The innermost block open at k, as the matching paired them.
            if (Kept(k, kCloser) && partner_[k] != kNone && !open_.empty()) {
                open_.pop_back();
            }
            const std::size_t j = keptJoined_[k];
            const LineReason reason = j + 1 == joinedCount_ ? LineReason{} : ReasonFor(k, j);
            if (Kept(k, kOpener)) {
                open_.push_back(U32(k));
            }
            const std::size_t last = k + 1 == keptCount_ ? out_.lines.size() : FirstLine(k) + 1;
            for (std::size_t line = FirstLine(k); line < last; ++line) {
                out_.lines[line].reason = reason;
            }
        }
    }

private:
    // A joined line no pass took out, one the pruning rebuilt, and the empty
    // target alone, which no list after the reduction loop holds; any other
    // state is the RemovedBy of the pass that took it out.
    static constexpr std::uint8_t kStands = 0xFF;
    static constexpr std::uint8_t kRebuilt = 0xFE;
    static constexpr std::uint8_t kGone = 0xFD;
    // The line facts the kept lines' reasons ask, as bits.
    static constexpr std::uint8_t kOpener = 1;
    static constexpr std::uint8_t kCloser = 2;
    static constexpr std::uint8_t kEndsInDo = 4;
    static constexpr std::uint8_t kLoopLine = 8;
    static constexpr std::uint8_t kElseLine = 16;

    static std::uint8_t Bits(const LineFacts& facts) {
        return static_cast<std::uint8_t>((facts.opener ? kOpener : 0) | (facts.closer ? kCloser : 0) |
                                         (facts.endsInDo ? kEndsInDo : 0) | (facts.loopLine ? kLoopLine : 0) |
                                         (facts.elseLine ? kElseLine : 0));
    }
    bool Kept(std::size_t k, std::uint8_t bit) const { return (keptFacts_[k] & bit) != 0; }

    // Which pass took each joined line out, and which joined line each kept
    // line is. The pruning's indices are those of its own list: the joined
    // one, or after the reduction loop the lines that stood then.
    void PlaceLines() {
        joinedCount_ = trace_.lineEnds.size();
        elements_ = trace_.lineEnds.back();
        state_.assign(joinedCount_, kStands);
        place_.assign(joinedCount_, kNone);
        std::vector<std::size_t> pruned;
        for (std::size_t r = 0; r < trace_.removals.size(); ++r) {
            if (trace_.removals[r].by == RemovedBy::Pruning) {
                pruned.push_back(r);
            } else {
                Mark(trace_.removals[r].line, r);
            }
        }
        if (target_.empty() && LineElements(joinedCount_ - 1) == 1) {
            state_[joinedCount_ - 1] = kGone;
        }
        std::vector<std::uint32_t> pruneLines;
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (!trace_.reduced || state_[j] == kStands) {
                pruneLines.push_back(U32(j));
            }
        }
        if (pruneLines.empty()) {
            pruneLines.push_back(U32(joinedCount_ - 1));
        }
        for (const std::size_t r : pruned) {
            trace_.removals[r].line = pruneLines[trace_.removals[r].line];
            Mark(trace_.removals[r].line, r);
        }
        for (ExtractionTrace::Rebuilt& rebuilt : trace_.rebuilt) {
            rebuilt.line = pruneLines[rebuilt.line];
            state_[rebuilt.line] = kRebuilt;
        }
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (Stands(j)) {
                place_[j] = U32(keptJoined_.size());
                keptJoined_.push_back(U32(j));
            }
        }
    }

    void Mark(std::size_t line, std::size_t removal) {
        state_[line] = static_cast<std::uint8_t>(trace_.removals[removal].by);
        place_[line] = U32(removal);
    }

    // The collected elements joined line j was made of.
    std::size_t Taken(std::size_t j) const { return j == 0 ? 0 : trace_.lineEnds[j - 1]; }
    std::size_t LineElements(std::size_t j) const { return trace_.lineEnds[j] - Taken(j); }
    std::size_t FirstElement(std::size_t j) const { return elements_ - 1 - Taken(j); }
    // The statement of the source an element came from, counted from 0.
    std::uint32_t StatementOf(std::size_t element) const {
        return element == 0 ? trace_.statementsWalked : trace_.statementsWalked - 1 - trace_.collectedAt[element - 1];
    }
    std::optional<CollectedAs> CollectedAsOf(std::size_t j) const {
        const std::size_t element = FirstElement(j);
        return element == 0 ? std::nullopt : std::optional<CollectedAs>(trace_.collectedAs[element - 1]);
    }
    bool Stands(std::size_t j) const { return state_[j] == kStands || state_[j] == kRebuilt; }
    bool Removed(std::size_t j) const { return !Stands(j) && state_[j] != kGone; }
    RemovedBy By(std::size_t j) const { return static_cast<RemovedBy>(state_[j]); }
    // After ListDropped: the dropped statement a removed line is.
    std::uint32_t DroppedOf(std::size_t j) const { return place_[j]; }

    // A kept line as written in the result: after its tabs, without the ';'
    // behind it (no kept line but the target holds one of its own).
    // The last one, the target's, is read as one whole, as the passes read
    // it; a ';' at its end is no part of it either.
    std::u16string_view FinalText(std::size_t k) const {
        const std::size_t begin = textStarts_[k];
        std::size_t end = out_.result.size();
        if (k + 1 < keptCount_) {
            end = out_.lines[k].text.begin + out_.lines[k].text.length;
        }
        if (end > begin && out_.result[end - 1] == u';') {
            --end;
        }
        return std::u16string_view(out_.result).substr(begin, end - begin);
    }
    // A joined line as the passes before the pruning saw it.
    std::u16string_view AnalysedText(std::size_t j) const {
        if (Removed(j)) {
            return out_.DroppedText(DroppedOf(j));
        }
        if (state_[j] == kRebuilt) {
            return RebuiltAt(j)->original;
        }
        return Stands(j) ? FinalText(place_[j]) : std::u16string_view();
    }
    // A line's text as kept, for the search of `name`. A rebuilt declaration
    // lost runs the joined lines' index still has; its own lines' index says
    // whether it holds the name, so that a long declaration is not searched
    // once for each of its parameters.
    std::u16string_view KeptText(std::size_t j, std::u16string_view name) {
        if (!Stands(j)) {
            return {};
        }
        const std::u16string_view text = FinalText(place_[j]);
        if (state_[j] != kRebuilt) {
            return text;
        }
        if (!rebuiltRuns_) {
            rebuiltRuns_.emplace();
            for (const ExtractionTrace::Rebuilt& rebuilt : trace_.rebuilt) {
                rebuiltRuns_->Add(FinalText(place_[rebuilt.line]));
            }
        }
        const std::size_t r = static_cast<std::size_t>(RebuiltAt(j) - trace_.rebuilt.data());
        const bool holds = rebuiltRuns_->FirstHolder(name, rebuiltRuns_->Candidates(name), r, r + 1,
                                                     [&](std::size_t) { return text; })
                               .has_value();
        return holds ? text : std::u16string_view();
    }
    TextSpan ResultSpan(std::u16string_view part) const { return SpanIn(out_.result, part, 0); }

    std::uint32_t FirstLine(std::size_t k) const { return U32(std::min(k, out_.lines.size() - 1)); }
    std::uint32_t Line(std::size_t k) const { return k == kNone ? kNone : FirstLine(k); }

    // The result line of kept line k that holds `name`: its first, unless
    // the last kept line spans several lines.
    std::uint32_t LineOf(std::size_t k, std::u16string_view name) {
        const std::size_t first = FirstLine(k);
        if (k + 1 < keptCount_ || first + 1 >= out_.lines.size()) {
            return U32(first);
        }
        // The lines of a target of several, indexed once.
        if (!targetRuns_) {
            targetRuns_.emplace();
            for (std::size_t line = first; line < out_.lines.size(); ++line) {
                targetRuns_->Add(out_.LineText(line));
            }
        }
        const std::optional<std::size_t> found =
            targetRuns_->FirstHolder(name, targetRuns_->Candidates(name), 0, out_.lines.size() - first,
                                     [&](std::size_t line) { return out_.LineText(first + line); });
        return U32(first + found.value_or(0));
    }

    const RunIndex& Runs() const { return runs_; }

    // The first kept line in [from, to) that holds `name`.
    std::optional<std::size_t> FirstKeptHolder(std::u16string_view name, std::size_t from, std::size_t to) {
        return Runs().FirstHolder(name, Runs().Candidates(name), from, to,
                                  [&](std::size_t j) { return KeptText(j, name); });
    }
    // The first kept line other than declaration `self` that holds `name`,
    // one of its declared names. Each name is looked for once, as
    // declarations repeat names: the first declaration that asks is passed
    // over (it holds the name) and the first two other holders kept.
    std::optional<std::size_t> OtherKeptHolder(std::u16string_view name, std::size_t self) {
        const auto [entry, added] = holders_.try_emplace(ToUpper(name), Holders{U32(self), kNone, kNone});
        Holders& holders = entry->second;
        if (added) {
            Runs().ForEachHolder(
                name, 0, joinedCount_,
                [&](std::size_t j) { return j == self ? std::u16string_view() : KeptText(j, name); },
                [&](std::size_t j) {
                    (holders.first == kNone ? holders.first : holders.second) = U32(j);
                    return holders.second == kNone;
                });
        }
        std::uint32_t found = kNone;
        for (const std::uint32_t holder : {holders.asker, holders.first, holders.second}) {
            if (holder != self && holder < found) {
                found = holder;
            }
        }
        return found == kNone ? std::nullopt : std::optional<std::size_t>(found);
    }

    const ExtractionTrace::Rebuilt* RebuiltAt(std::size_t j) const {
        const auto at = std::lower_bound(trace_.rebuilt.begin(), trace_.rebuilt.end(), j,
                                         [](const ExtractionTrace::Rebuilt& r, std::size_t line) { return r.line < line; });
        return at != trace_.rebuilt.end() && at->line == j ? &*at : nullptr;
    }
    // The first INPUT declaration after joined line j that held `name` when
    // the pruning came to it and lost it there, kept or dropped. The rebuilt
    // ones as they were get their own index, made when first asked.
    std::optional<std::size_t> PrunedHolderAfter(std::u16string_view name, std::size_t j) {
        const std::optional<std::size_t> removed =
            Runs().FirstHolder(name, Runs().Candidates(name), j + 1, joinedCount_, [&](std::size_t line) {
                return Removed(line) && By(line) == RemovedBy::Pruning ? AnalysedText(line) : std::u16string_view();
            });
        if (!originals_) {
            originals_.emplace();
            for (const ExtractionTrace::Rebuilt& rebuilt : trace_.rebuilt) {
                originals_->Add(rebuilt.original);
            }
        }
        const auto firstAfter = static_cast<std::size_t>(
            std::upper_bound(trace_.rebuilt.begin(), trace_.rebuilt.end(), j,
                             [](std::size_t line, const ExtractionTrace::Rebuilt& r) { return line < r.line; }) -
            trace_.rebuilt.begin());
        const std::optional<std::size_t> rebuilt =
            originals_->FirstHolder(name, originals_->Candidates(name), firstAfter, trace_.rebuilt.size(),
                                    [&](std::size_t r) { return std::u16string_view(trace_.rebuilt[r].original); });
        const std::optional<std::size_t> rebuiltLine =
            rebuilt ? std::optional<std::size_t>(trace_.rebuilt[*rebuilt].line) : std::nullopt;
        if (removed && rebuiltLine) {
            return std::min(*removed, *rebuiltLine);
        }
        return removed ? removed : rebuiltLine;
    }

    const ExtractionTrace::Loop* LoopAt(std::size_t j) const {
        const auto at = std::lower_bound(trace_.loops.begin(), trace_.loops.end(), j,
                                         [](const ExtractionTrace::Loop& l, std::size_t line) { return l.line < line; });
        return at != trace_.loops.end() && at->line == j ? &*at : nullptr;
    }

    // The dropped statements in source order: those the collection passed
    // over, at their place, and the joined lines a later pass took out, at
    // the place of their first statement. Their texts go to the
    // explanation, and the trace's records of them with that.
    void ListDropped() {
        std::vector<std::uint32_t> removedLines;
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (Removed(j)) {
                removedLines.push_back(U32(j));
            }
        }
        out_.dropped.reserve(trace_.passed.size() + removedLines.size());
        // The texts as the passes wrote them: the passed-over statements',
        // then the removed lines'.
        out_.texts = std::move(trace_.passedText);
        const std::size_t removedBegin = out_.texts.size();
        out_.texts += trace_.removedText;
        trace_.removedText = {};
        // Where each passed-over statement's text begins, walking back from
        // the end of theirs.
        std::size_t passedEnd = removedBegin;
        auto passed = trace_.passed.rbegin();
        auto removed = removedLines.begin();
        while (passed != trace_.passed.rend() || removed != removedLines.end()) {
            const std::uint32_t passedAt =
                passed == trace_.passed.rend() ? kNone : trace_.statementsWalked - 1 - passed->at;
            const std::uint32_t removedAt = removed == removedLines.end() ? kNone : StatementOf(FirstElement(*removed));
            if (passedAt < removedAt) {
                passedEnd -= passed->length;
                AddPassed(*passed, passedAt, U32(passedEnd));
                ++passed;
                continue;
            }
            // The rest is filled in once the joined lines are indexed; the
            // line it points at waits in `other`.
            const ExtractionTrace::Removal& removal = trace_.removals[place_[*removed]];
            DroppedStatement dropped;
            dropped.text = TextSpan{U32(removedBegin + removal.textBegin), removal.textLength};
            dropped.statement = removedAt;
            dropped.lastStatement = StatementOf(elements_ - trace_.lineEnds[*removed]);
            dropped.other = removal.with;
            place_[*removed] = U32(out_.dropped.size());
            out_.dropped.push_back(dropped);
            ++removed;
        }
        trace_.passed = {};
        trace_.removals = {};
    }

    TextSpan AddText(std::u16string_view text) {
        const TextSpan span{U32(out_.texts.size()), U32(text.size())};
        out_.texts += text;
        return span;
    }

    void AddPassed(const ExtractionTrace::PassedStatement& passed, std::uint32_t statement, std::uint32_t begin) {
        DroppedStatement dropped;
        dropped.statement = statement;
        dropped.lastStatement = statement;
        dropped.text = TextSpan{begin, passed.length};
        const std::u16string_view text = out_.InTexts(dropped.text);
        switch (static_cast<CollectionDrop>(passed.why)) {
        case CollectionDrop::NoName:
            dropped.kind = DroppedBecause::NoName;
            break;
        case CollectionDrop::DoWithoutStatement:
            dropped.kind = DroppedBecause::DoWithoutStatement;
            break;
        case CollectionDrop::NotUsed: {
            const std::u16string_view name = StatementName(text).value_or(std::u16string_view());
            dropped.kind = name.empty() ? DroppedBecause::EmptyName : DroppedBecause::NotUsed;
            break;
        }
        }
        out_.dropped.push_back(dropped);
    }

    void FillRemoved(std::size_t j) {
        DroppedStatement& dropped = out_.dropped[DroppedOf(j)];
        const std::u16string_view text = out_.InTexts(dropped.text);
        const std::uint32_t with = dropped.other;
        dropped.other = kNone;
        auto otherOf = [&]() { return DroppedOf(with); };
        switch (By(j)) {
        case RemovedBy::LoopLine: {
            dropped.kind = DroppedBecause::LoopTakenApart;
            const std::u16string_view variable = LoopVariable(text).value_or(std::u16string_view());
            const ExtractionTrace::Loop* loop = LoopAt(j);
            bool inBreak = false;
            if (loop != nullptr && loop->end != kNoTraceLine && !variable.empty()) {
                // The holders in the body were Break entries, or the loop
                // would have stayed.
                Runs().ForEachHolder(variable, j + 1, std::size_t{loop->end} + 1,
                                     [&](std::size_t line) { return AnalysedText(line); },
                                     [&](std::size_t line) {
                                         inBreak = inBreak || FactsOf(AnalysedText(line)).breakEntry;
                                         return !inBreak;
                                     });
            }
            dropped.detail =
                static_cast<std::uint8_t>(inBreak ? LoopBody::VariableOnlyInBreaks : LoopBody::VariableAbsent);
            break;
        }
        case RemovedBy::LoopEnd:
            dropped.kind = DroppedBecause::LoopEnd;
            dropped.other = otherOf();
            break;
        case RemovedBy::LoopBreak:
            dropped.kind = DroppedBecause::LoopBreak;
            dropped.other = otherOf();
            dropped.detail = static_cast<std::uint8_t>(FindWord(1, text, u"BREAK") != 0 ? BreakKind::Break
                                                                                         : BreakKind::HoldsBreak);
            break;
        case RemovedBy::EmptyBlock:
            dropped.kind = DroppedBecause::EmptyBlock;
            dropped.other = otherOf();
            dropped.detail = static_cast<std::uint8_t>(FactsOf(text).opener ? BlockPart::Header : BlockPart::End);
            break;
        case RemovedBy::Slice: {
            const std::u16string_view name = StatementName(text).value_or(std::u16string_view());
            if (name.empty()) {
                dropped.kind = DroppedBecause::NameNeverUsed;
                dropped.detail = static_cast<std::uint8_t>(UnusedName::EmptyName);
                break;
            }
            const std::optional<std::size_t> lastUser = Runs().LastHolder(
                name, Runs().Candidates(name), j + 1, joinedCount_, [&](std::size_t line) { return AnalysedText(line); });
            if (lastUser && Removed(*lastUser)) {
                dropped.kind = DroppedBecause::NoLongerUsed;
                dropped.other = DroppedOf(*lastUser);
                break;
            }
            dropped.kind = DroppedBecause::NameNeverUsed;
            UnusedName how = UnusedName::Plain;
            if (LineElements(j) > 1) {
                how = UnusedName::JoinedName;
            } else if (CollectedAsOf(j) == CollectedAs::KeywordPiece || CollectedAsOf(j) == CollectedAs::ControlWord) {
                how = UnusedName::KeywordPiece;
            }
            dropped.detail = static_cast<std::uint8_t>(how);
            break;
        }
        case RemovedBy::Pruning:
            dropped.kind = InputParameterNames(text).empty() ? DroppedBecause::NoParameters
                                                             : DroppedBecause::NoParameterUsed;
            break;
        }
    }

    LineReason ReasonFor(std::size_t k, std::size_t j) {
        const std::u16string_view text = FinalText(k);
        const std::optional<std::u16string_view> name = StatementName(text);
        LineReason reason;
        if (name && IsDeclarationName(*name)) {
            return DeclarationReasonFor(j, text);
        }
        if (Kept(k, kLoopLine)) {
            return LoopReasonFor(k, j, text);
        }
        if (Kept(k, kOpener)) {
            return HeaderReasonFor(k);
        }
        if (Kept(k, kCloser)) {
            reason.kind = partner_[k] == kNone ? KeptBecause::UnmatchedEnd : KeptBecause::ClosesBlock;
            reason.line = Line(partner_[k]);
            return reason;
        }
        if (Kept(k, kEndsInDo)) {
            reason.kind = KeptBecause::DoHeader;
            reason.line = k + 1 < keptCount_ ? Line(k + 1) : kNone;
            return reason;
        }
        // Taken as a control line for its last word alone.
        const std::optional<CollectedAs> as = LineElements(j) == 1 ? CollectedAsOf(j) : std::nullopt;
        if (!name) {
            if (as == CollectedAs::KeywordPiece) {
                reason.kind = KeptBecause::KeywordPiece;
                reason.detail = static_cast<std::uint8_t>(PieceKept::NoColon);
                return reason;
            }
            reason.kind = KeptBecause::ControlLine;
            reason.detail = static_cast<std::uint8_t>(EdgeWordIs(text, 1, u"THEN") ? ControlKind::EndsInThen
                                                                                 : ControlKind::Plain);
            reason.line = open_.empty() ? kNone : Line(open_.back());
            return reason;
        }
        return StatementReasonFor(k, j, *name, as == CollectedAs::KeywordPiece || as == CollectedAs::ControlWord);
    }

    LineReason StatementReasonFor(std::size_t k, std::size_t j, std::u16string_view name,
                                  bool keywordPiece) {
        LineReason reason;
        // Without the word begin no slice ran: the collection decided, and
        // no later step removes a statement.
        if (!trace_.reduced && keywordPiece) {
            reason.kind = KeptBecause::KeywordPiece;
            reason.detail = static_cast<std::uint8_t>(PieceKept::NoSlice);
            return reason;
        }
        if (const std::optional<std::size_t> user = FirstKeptHolder(name, j + 1, joinedCount_)) {
            reason.kind = KeptBecause::NeededBy;
            reason.line = LineOf(place_[*user], name);
            reason.detail = static_cast<std::uint8_t>(Reassigns(FinalText(place_[*user]), name) ? NeededHow::Reassigns
                                                                                                 : NeededHow::Uses);
            return reason;
        }
        // A use that went to the pruning, which runs last, says more than
        // the Do line that would have kept it anyway.
        if (const std::optional<std::size_t> pruned = PrunedHolderAfter(name, j)) {
            reason.kind = KeptBecause::UserPruned;
            if (Stands(*pruned)) {
                reason.detail = static_cast<std::uint8_t>(PrunedUse::Earlier);
                reason.other = Line(place_[*pruned]);
            } else {
                reason.detail = static_cast<std::uint8_t>(PrunedUse::Removed);
                reason.other = DroppedOf(*pruned);
            }
            return reason;
        }
        if (k > 0 && Kept(k - 1, kEndsInDo)) {
            reason.kind = KeptBecause::DoStatement;
            reason.line = Line(k - 1);
            return reason;
        }
        reason.kind = KeptBecause::Collected;
        return reason;
    }

    // Whether `user` holds `name` only as its own name.
    static bool Reassigns(std::u16string_view user, std::u16string_view name) {
        const std::optional<std::u16string_view> own = StatementName(user);
        if (!own || own->size() != name.size() || ToUpper(*own) != ToUpper(name)) {
            return false;
        }
        const std::size_t after = static_cast<std::size_t>(own->data() - user.data()) + own->size();
        return FindWord(after + 1, user, name) == 0;
    }

    LineReason HeaderReasonFor(std::size_t k) {
        LineReason reason;
        const std::uint32_t end = partner_[k];
        if (end == kNone) {
            reason.kind = KeptBecause::UnclosedBlock;
            if (k + 1 < keptCount_) {
                reason.line = Line(k + 1);
                reason.lastLine = U32(out_.lines.size() - 1);
            }
            return reason;
        }
        if (end > k + 1) {
            reason.kind = KeptBecause::BlockHeader;
            reason.line = Line(k + 1);
            reason.lastLine = Line(end - 1);
            return reason;
        }
        reason.kind = KeptBecause::EmptyBlockKept;
        EmptyBlockStays why = EmptyBlockStays::ElseFollows;
        if (end + 1 == keptCount_) {
            why = EmptyBlockStays::EndIsTarget;
        } else if (k > 0 && Kept(k - 1, kEndsInDo)) {
            why = EmptyBlockStays::DoStatement;
            reason.line = Line(k - 1);
        }
        reason.detail = static_cast<std::uint8_t>(why);
        return reason;
    }

    LineReason LoopReasonFor(std::size_t k, std::size_t j, std::u16string_view text) {
        LineReason reason;
        reason.kind = KeptBecause::LoopKept;
        const std::u16string_view variable = LoopVariable(text).value_or(std::u16string_view());
        const std::uint32_t end = partner_[k];
        if (Kept(k, kOpener) && end != kNone && end > k + 1) {
            reason.line = Line(k + 1);
            reason.lastLine = Line(end - 1);
        } else if (Kept(k, kOpener) && end == kNone && k + 1 < keptCount_) {
            reason.line = Line(k + 1);
            reason.lastLine = U32(out_.lines.size() - 1);
        } else if (Kept(k, kEndsInDo) && k + 1 < keptCount_) {
            reason.line = Line(k + 1);
            reason.lastLine = reason.line;
        }
        const ExtractionTrace::Loop* loop = LoopAt(j);
        if (!trace_.reduced || loop == nullptr) {
            reason.detail = static_cast<std::uint8_t>(LoopStays::NoLoopAnalysis);
            return reason;
        }
        // What the analysis said, in the words of a kept loop; a resolved
        // loop's line is blanked, so it never comes here.
        static constexpr LoopStays kStays[] = {
            LoopStays::NotABlock,          LoopStays::VariableUsed,     LoopStays::VariableIsLineNumber,
            LoopStays::VariableInTag,      LoopStays::VariableIsFor,    LoopStays::VariableInBodyText,
            LoopStays::InDoStatement,      LoopStays::Unclosed,         LoopStays::EndIsTarget,
            LoopStays::Mismatched,         LoopStays::NoSingleStatement, LoopStays::NotABlock,
            LoopStays::NoVariable,         LoopStays::BreakUndecided,   LoopStays::BreakWouldCutApart,
        };
        static_assert(std::size(kStays) == static_cast<std::size_t>(LoopVerdict::BreakWouldCutApart) + 1);
        LoopStays why = kStays[static_cast<std::size_t>(loop->verdict)];
        if (loop->verdict == LoopVerdict::VariableUsed) {
            const std::uint32_t user = loop->detail;
            if (!Stands(user)) {
                why = LoopStays::VariableUsedByRemoved;
                reason.other = DroppedOf(user);
            } else {
                why = FindWord(1, FinalText(place_[user]), variable) != 0 ? LoopStays::VariableUsed
                                                                          : LoopStays::VariableUsedEarlier;
                reason.other = LineOf(place_[user], variable);
            }
        } else if (loop->verdict == LoopVerdict::InDoStatement) {
            reason.other = loop->detail == kNoTraceLine || !Stands(loop->detail) ? kNone : Line(place_[loop->detail]);
        }
        reason.detail = static_cast<std::uint8_t>(why);
        return reason;
    }

    LineReason DeclarationReasonFor(std::size_t j, std::u16string_view text) {
        LineReason reason;
        reason.kind = KeptBecause::Declaration;
        const bool input = IsInputDeclaration(text);
        reason.detail = static_cast<std::uint8_t>(input ? DeclarationKind::Input : DeclarationKind::Variable);
        reason.other = U32(out_.declarations.size());
        DeclarationReason declaration;
        declaration.firstUse = U32(out_.uses.size());
        const std::vector<std::u16string_view> names = input ? InputParameterNames(text) : VariableNames(text);
        for (const std::u16string_view declared : names) {
            NameUse use;
            use.name = ResultSpan(declared);
            if (const std::optional<std::size_t> user = OtherKeptHolder(declared, j)) {
                use.line = LineOf(place_[*user], declared);
            } else if (input) {
                // Checked against the lines as they stood then: a later
                // declaration still whole, pruned since.
                if (const std::optional<std::size_t> pruned = PrunedHolderAfter(declared, j)) {
                    if (Stands(*pruned)) {
                        use.earlier = Line(place_[*pruned]);
                    } else {
                        use.removed = DroppedOf(*pruned);
                    }
                }
            }
            out_.uses.push_back(use);
        }
        declaration.useCount = U32(names.size());
        declaration.firstPruned = U32(out_.prunedNames.size());
        if (const ExtractionTrace::Rebuilt* rebuilt = input && state_[j] == kRebuilt ? RebuiltAt(j) : nullptr) {
            const TextSpan original = AddText(rebuilt->original);
            const std::u16string_view originalText = out_.InTexts(original);
            std::size_t next = 0;
            for (const std::u16string_view parameter : InputParameterNames(originalText)) {
                // The kept parameters are some of the original ones, in order.
                if (next < names.size() && names[next] == parameter) {
                    ++next;
                    continue;
                }
                out_.prunedNames.push_back(SpanIn(originalText, parameter, original.begin));
            }
        }
        declaration.prunedCount = U32(out_.prunedNames.size() - declaration.firstPruned);
        out_.declarations.push_back(declaration);
        return reason;
    }

    std::u16string_view target_;
    ExtractionTrace& trace_;
    std::size_t keptCount_;
    // Where each kept line's text begins in the result.
    std::vector<std::uint32_t> textStarts_;
    Explanation& out_;

    std::size_t joinedCount_ = 0;
    std::size_t elements_ = 0;
    // For each joined line: its state, and the kept line it is (standing)
    // or its removal record (removed).
    std::vector<std::uint8_t> state_;
    std::vector<std::uint32_t> place_;
    // For each kept line: its joined line and its facts.
    std::vector<std::uint32_t> keptJoined_;
    std::vector<std::uint8_t> keptFacts_;
    RunIndex runs_;
    std::vector<std::uint32_t> partner_;
    // The blocks open at the kept line the reasons are at, innermost last.
    std::vector<std::uint32_t> open_;
    struct Holders {
        std::uint32_t asker;
        std::uint32_t first;
        std::uint32_t second;
    };
    std::unordered_map<std::u16string, Holders> holders_;
    std::optional<RunIndex> originals_;
    std::optional<RunIndex> rebuiltRuns_;
    std::optional<RunIndex> targetRuns_;
};

}  // namespace

Explanation ExplainExtraction(std::u16string_view source, std::u16string_view target) {
    ExtractionTrace trace;
    Explanation explanation;
    std::vector<WrittenElement> layout;
    std::size_t keptCount = 0;
    {
        // The result holds the kept lines from here on.
        const StatementList kept = ReduceFormula(source, target, &trace);
        explanation.result = WriteFormula(kept, &layout);
        keptCount = kept.size();
    }
    Explainer explainer(target, trace, keptCount, layout, explanation);
    layout = {};
    explainer.Run();
    return explanation;
}

namespace {

// A kept line as it reads in the result: after its tabs, without the ';'
// the write-out put behind it.
std::u16string_view KeptLineText(const Explanation& explanation, std::size_t line) {
    std::u16string_view text = explanation.LineText(line);
    text.remove_prefix(std::min(text.find_first_not_of(u'\t'), text.size()));
    if (text.ends_with(u';')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::u16string_view ReasonName(const Explanation& explanation, std::size_t line) {
    const LineReason& reason = explanation.lines[line].reason;
    const std::u16string_view text = KeptLineText(explanation, line);
    switch (reason.kind) {
    case KeptBecause::NeededBy:
    case KeptBecause::Declaration:
    case KeptBecause::UserPruned:
    case KeptBecause::Collected:
        return StatementName(text).value_or(std::u16string_view());
    case KeptBecause::LoopKept:
        return LoopVariable(text).value_or(std::u16string_view());
    case KeptBecause::KeywordPiece:
        return EdgeWord(text, 1);
    default:
        return {};
    }
}

std::u16string_view DroppedName(const Explanation& explanation, std::size_t dropped) {
    const std::u16string_view text = explanation.DroppedText(dropped);
    switch (explanation.dropped[dropped].kind) {
    case DroppedBecause::NotUsed:
    case DroppedBecause::NoLongerUsed:
    case DroppedBecause::NameNeverUsed:
        return StatementName(text).value_or(std::u16string_view());
    case DroppedBecause::LoopTakenApart:
        return LoopVariable(text).value_or(std::u16string_view());
    default:
        return {};
    }
}

}  // namespace quillon
