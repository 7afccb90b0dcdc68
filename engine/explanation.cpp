#include "engine/explanation.h"

#include "engine/block_matching.h"
#include "engine/extraction_trace.h"
#include "engine/extractor.h"
#include "engine/input_pruning.h"
#include "engine/line_facts.h"
#include "engine/loop_check.h"
#include "engine/run_index.h"
#include "engine/statement_collection.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace quillon {
namespace {

constexpr std::uint32_t kNone = kNoLine;
// A joined line no pass took out.
constexpr std::uint8_t kStands = 0xFF;

std::uint32_t U32(std::size_t value) { return static_cast<std::uint32_t>(value); }

// The names a VARIABLE declaration sets: the text before ':' of each
// comma-separated piece after the first ':', trimmed, cut before '['.
std::vector<std::u16string_view> VariableNames(std::u16string_view declaration) {
    std::vector<std::u16string_view> names;
    const std::size_t colon = declaration.find(u':');
    for (const std::u16string_view piece : SplitAt(declaration.substr(colon + 1), u',')) {
        if (const std::optional<std::u16string_view> name = StatementName(piece); name && !name->empty()) {
            names.push_back(*name);
        }
    }
    return names;
}

// The result cut at every CR LF; a CR LF at the very end opens no line.
std::vector<ExplainedLine> ResultLines(std::u16string_view result) {
    std::vector<ExplainedLine> lines;
    lines.reserve(static_cast<std::size_t>(std::count(result.begin(), result.end(), u'\n')) + 1);
    std::size_t begin = 0;
    while (begin < result.size()) {
        std::size_t lineBreak = result.find(u"\r\n", begin);
        if (lineBreak == kNotFound) {
            lineBreak = result.size();
        }
        lines.push_back({TextSpan{U32(begin), U32(lineBreak - begin)}, LineReason{}});
        begin = lineBreak + 2;
    }
    return lines;
}

// The stretch `part` covers of `whole`, a view it lies in, moved by `shift`.
TextSpan SpanIn(std::u16string_view whole, std::u16string_view part, std::size_t shift) {
    return TextSpan{U32(shift + static_cast<std::size_t>(part.data() - whole.data())), U32(part.size())};
}

// Turns what the passes recorded into reasons. The joined list is put back
// together from the kept lines and the removed ones, which the trace holds:
// every reason is read off the lines as the pass that decided saw them.
class Explainer {
public:
    Explainer(std::u16string_view target, ExtractionTrace& trace, StatementList& kept, Explanation& out)
        : target_(target), trace_(trace), kept_(kept), out_(out) {}

    void Run() {
        out_.lines = ResultLines(out_.result);
        if (out_.lines.empty() || trace_.lineEnds.empty()) {
            return;
        }
        PlaceLines();
        if (!mapped_) {
            // The target came back alone: every line is the target's.
            return;
        }
        joined_.resize(joinedCount_);
        for (std::size_t k = 0; k < kept_.size(); ++k) {
            joined_[keptJoined_[k]] = std::move(kept_[k]);
        }
        for (ExtractionTrace::Removal& removal : trace_.removals) {
            joined_[removal.line] = std::move(removal.text);
        }
        facts_ = FactsOfLines(joined_);
        runs_ = RunIndex(joined_);
        partner_ = MatchBlocks(
            kept_.size(), [&](std::size_t k) { return facts_[keptJoined_[k]].opener; },
            [&](std::size_t k) { return facts_[keptJoined_[k]].closer; }, &enclosing_);
        ListDropped();
        for (std::size_t k = 0; k < kept_.size(); ++k) {
            const std::size_t j = keptJoined_[k];
            const LineReason reason = j + 1 == joinedCount_ ? LineReason{} : ReasonFor(k, j);
            const std::size_t last = k + 1 == kept_.size() ? out_.lines.size() : firstLine_[k] + 1;
            for (std::size_t line = firstLine_[k]; line < last; ++line) {
                out_.lines[line].reason = reason;
            }
        }
    }

private:
    // Which pass took each joined line out, and which joined line each kept
    // line is. The pruning's indices are those of its own list: the joined
    // one, or after the reduction loop the lines that stood then.
    void PlaceLines() {
        joinedCount_ = trace_.lineEnds.size();
        elements_ = trace_.lineEnds.back();
        removedBy_.assign(joinedCount_, kStands);
        removalOf_.assign(joinedCount_, kNone);
        std::vector<std::size_t> pruned;
        for (std::size_t r = 0; r < trace_.removals.size(); ++r) {
            if (trace_.removals[r].by == RemovedBy::Pruning) {
                pruned.push_back(r);
            } else {
                Mark(trace_.removals[r].line, r);
            }
        }
        // The target alone, when it is empty, is no line of any list after
        // the reduction loop.
        const bool emptyTarget = target_.empty() && LineElements(joinedCount_ - 1) == 1;
        std::vector<std::uint32_t> pruneLines;
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (!trace_.reduced || (removedBy_[j] == kStands && !(emptyTarget && j + 1 == joinedCount_))) {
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
        }
        keptOf_.assign(joinedCount_, kNone);
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (removedBy_[j] == kStands && !(emptyTarget && j + 1 == joinedCount_)) {
                keptOf_[j] = U32(keptJoined_.size());
                keptJoined_.push_back(U32(j));
            }
        }
        mapped_ = keptJoined_.size() == kept_.size();
        // Every kept line but the last writes one result line; the last one
        // (normally the target, which may hold line breaks) the rest.
        firstLine_.resize(kept_.size());
        for (std::size_t k = 0; k < kept_.size(); ++k) {
            firstLine_[k] = U32(std::min(k, out_.lines.size() - 1));
        }
    }

    void Mark(std::size_t line, std::size_t removal) {
        removedBy_[line] = static_cast<std::uint8_t>(trace_.removals[removal].by);
        removalOf_[line] = U32(removal);
    }

    // The collected elements joined line j was made of: from First(j) down.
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
    bool Stands(std::size_t j) const { return removedBy_[j] == kStands; }
    RemovedBy By(std::size_t j) const { return static_cast<RemovedBy>(removedBy_[j]); }
    std::uint32_t With(std::size_t j) const { return trace_.removals[removalOf_[j]].with; }

    // The text of a kept line's result line after its tabs: the kept line
    // itself, as written (a ';' after it aside).
    std::size_t ContentStart(std::size_t k) const {
        const TextSpan span = out_.lines[firstLine_[k]].text;
        const std::u16string_view text = out_.InResult(span);
        return span.begin + std::min(text.find_first_not_of(u'\t'), text.size());
    }
    TextSpan ResultSpan(std::size_t k, std::u16string_view part) const {
        return SpanIn(joined_[keptJoined_[k]], part, ContentStart(k));
    }

    // The result line of kept line k that holds `name`: its first, unless
    // the last kept line spans several lines.
    std::uint32_t LineOf(std::size_t k, std::u16string_view name) const {
        if (k + 1 == kept_.size()) {
            for (std::size_t line = firstLine_[k]; line < out_.lines.size(); ++line) {
                if (FindWord(1, out_.LineText(line), name) != 0) {
                    return U32(line);
                }
            }
        }
        return firstLine_[k];
    }
    std::uint32_t Line(std::size_t k) const { return k == kNone ? kNone : firstLine_[k]; }

    std::u16string_view KeptText(std::size_t j) const {
        return Stands(j) ? std::u16string_view(joined_[j]) : std::u16string_view();
    }
    // The first kept line in [from, to) that holds `name`.
    std::optional<std::size_t> FirstKeptHolder(std::u16string_view name, std::size_t from, std::size_t to) const {
        return runs_.FirstHolder(name, runs_.Candidates(name), from, to,
                                 [&](std::size_t j) { return KeptText(j); });
    }
    // The first kept line other than joined line `self` that holds `name`;
    // each name is looked for once, as declarations repeat names.
    std::optional<std::size_t> OtherKeptHolder(std::u16string_view name, std::size_t self) {
        const auto [entry, added] = holders_.try_emplace(ToUpper(name), std::pair{kNone, kNone});
        if (added) {
            runs_.ForEachHolder(name, 0, joinedCount_, [&](std::size_t j) { return KeptText(j); },
                                [&](std::size_t j) {
                                    (entry->second.first == kNone ? entry->second.first : entry->second.second) = U32(j);
                                    return entry->second.second == kNone;
                                });
        }
        const std::uint32_t found = entry->second.first != self ? entry->second.first : entry->second.second;
        return found == kNone ? std::nullopt : std::optional<std::size_t>(found);
    }

    // The rebuilt declarations as they were before the pruning, with their
    // own run index, made when first asked.
    const ExtractionTrace::Rebuilt* RebuiltAt(std::size_t j) const {
        const auto at = std::lower_bound(trace_.rebuilt.begin(), trace_.rebuilt.end(), j,
                                         [](const ExtractionTrace::Rebuilt& r, std::size_t line) { return r.line < line; });
        return at != trace_.rebuilt.end() && at->line == j ? &*at : nullptr;
    }
    // The first declaration after joined line j that held `name` before the
    // pruning and lost it, kept or dropped.
    std::optional<std::size_t> PrunedHolderAfter(std::u16string_view name, std::size_t j) {
        const std::optional<std::size_t> removed =
            runs_.FirstHolder(name, runs_.Candidates(name), j + 1, joinedCount_, [&](std::size_t line) {
                return !Stands(line) && By(line) == RemovedBy::Pruning ? std::u16string_view(joined_[line])
                                                                         : std::u16string_view();
            });
        if (!originals_) {
            StatementList texts;
            for (const ExtractionTrace::Rebuilt& rebuilt : trace_.rebuilt) {
                texts.push_back(rebuilt.original);
            }
            originals_.emplace(texts);
            originalTexts_ = std::move(texts);
        }
        const auto firstAfter = static_cast<std::size_t>(
            std::upper_bound(trace_.rebuilt.begin(), trace_.rebuilt.end(), j,
                             [](std::size_t line, const ExtractionTrace::Rebuilt& r) { return line < r.line; }) -
            trace_.rebuilt.begin());
        const std::optional<std::size_t> rebuilt =
            originals_->FirstHolder(name, originals_->Candidates(name), firstAfter, originalTexts_.size(),
                                    [&](std::size_t r) { return std::u16string_view(originalTexts_[r]); });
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
    // the place of their first statement.
    void ListDropped() {
        droppedOf_.assign(joinedCount_, kNone);
        std::vector<std::uint32_t> removedLines;
        for (std::size_t j = 0; j < joinedCount_; ++j) {
            if (!Stands(j)) {
                removedLines.push_back(U32(j));
            }
        }
        out_.dropped.reserve(trace_.passed.size() + removedLines.size());
        auto passed = trace_.passed.rbegin();
        auto removed = removedLines.begin();
        while (passed != trace_.passed.rend() || removed != removedLines.end()) {
            const std::uint32_t passedAt =
                passed == trace_.passed.rend() ? kNone : trace_.statementsWalked - 1 - passed->at;
            const std::uint32_t removedAt = removed == removedLines.end() ? kNone : StatementOf(FirstElement(*removed));
            if (passedAt < removedAt) {
                AddPassed(*passed, passedAt);
                ++passed;
            } else {
                droppedOf_[*removed] = U32(out_.dropped.size());
                out_.dropped.push_back({});
                out_.dropped.back().statement = removedAt;
                ++removed;
            }
        }
        for (const std::uint32_t j : removedLines) {
            FillRemoved(j);
        }
    }

    TextSpan AddText(std::u16string_view text) {
        const TextSpan span{U32(out_.texts.size()), U32(text.size())};
        out_.texts += text;
        return span;
    }

    void AddPassed(const ExtractionTrace::PassedStatement& passed, std::uint32_t statement) {
        DroppedStatement dropped;
        dropped.statement = statement;
        const std::u16string_view text =
            std::u16string_view(trace_.passedText).substr(passed.textBegin, passed.textLength);
        dropped.text = AddText(text);
        switch (passed.why) {
        case CollectionDrop::NoName:
            dropped.kind = DroppedBecause::NoName;
            break;
        case CollectionDrop::DoWithoutStatement:
            dropped.kind = DroppedBecause::DoWithoutStatement;
            break;
        case CollectionDrop::NotUsed: {
            const std::u16string_view name = StatementName(text).value_or(std::u16string_view());
            dropped.kind = name.empty() ? DroppedBecause::EmptyName : DroppedBecause::NotUsed;
            dropped.name = SpanIn(text, name, dropped.text.begin);
            break;
        }
        }
        out_.dropped.push_back(dropped);
    }

    void FillRemoved(std::size_t j) {
        DroppedStatement& dropped = out_.dropped[droppedOf_[j]];
        const std::u16string_view text = joined_[j];
        dropped.text = AddText(text);
        auto nameSpan = [&](std::u16string_view name) { return SpanIn(text, name, dropped.text.begin); };
        switch (By(j)) {
        case RemovedBy::LoopLine: {
            dropped.kind = DroppedBecause::LoopTakenApart;
            const std::u16string_view variable = LoopVariable(text).value_or(std::u16string_view());
            dropped.name = nameSpan(variable);
            const ExtractionTrace::Loop* loop = LoopAt(j);
            bool inBreak = false;
            if (loop != nullptr && loop->end != kNoTraceLine && !variable.empty()) {
                runs_.ForEachHolder(variable, j + 1, std::size_t{loop->end} + 1,
                                    [&](std::size_t line) { return std::u16string_view(joined_[line]); },
                                    [&](std::size_t line) {
                                        inBreak = inBreak || facts_[line].breakEntry;
                                        return !inBreak;
                                    });
            }
            dropped.detail = static_cast<std::uint8_t>(inBreak ? LoopBody::VariableOnlyInBreaks : LoopBody::VariableAbsent);
            break;
        }
        case RemovedBy::LoopEnd:
            dropped.kind = DroppedBecause::LoopEnd;
            dropped.other = droppedOf_[With(j)];
            break;
        case RemovedBy::LoopBreak:
            dropped.kind = DroppedBecause::LoopBreak;
            dropped.other = droppedOf_[With(j)];
            dropped.detail = static_cast<std::uint8_t>(FindWord(1, text, u"BREAK") != 0 ? BreakKind::Break
                                                                                         : BreakKind::HoldsBreak);
            break;
        case RemovedBy::EmptyBlock:
            dropped.kind = DroppedBecause::EmptyBlock;
            dropped.other = droppedOf_[With(j)];
            dropped.detail = static_cast<std::uint8_t>(facts_[j].opener ? BlockPart::Header : BlockPart::End);
            break;
        case RemovedBy::Slice: {
            const std::u16string_view name = StatementName(text).value_or(std::u16string_view());
            dropped.name = nameSpan(name);
            if (name.empty()) {
                dropped.kind = DroppedBecause::NameNeverUsed;
                dropped.detail = static_cast<std::uint8_t>(UnusedName::EmptyName);
                break;
            }
            std::optional<std::size_t> lastUser;
            runs_.ForEachHolder(name, j + 1, joinedCount_,
                                [&](std::size_t line) { return std::u16string_view(joined_[line]); },
                                [&](std::size_t line) {
                                    lastUser = line;
                                    return true;
                                });
            if (lastUser && !Stands(*lastUser)) {
                dropped.kind = DroppedBecause::NoLongerUsed;
                dropped.other = droppedOf_[*lastUser];
                break;
            }
            dropped.kind = DroppedBecause::NameNeverUsed;
            UnusedName how = UnusedName::Plain;
            if (LineElements(j) > 1) {
                how = UnusedName::JoinedName;
            } else if (CollectedAsOf(j) == CollectedAs::KeywordPiece) {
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
        const std::u16string_view text = joined_[j];
        const LineFacts& facts = facts_[j];
        const std::optional<std::u16string_view> name = StatementName(text);
        LineReason reason;
        if (name && IsDeclarationName(*name)) {
            return DeclarationReasonFor(k, j, *name);
        }
        if (facts.loopLine) {
            return LoopReasonFor(k, j);
        }
        if (facts.opener) {
            return HeaderReasonFor(k);
        }
        if (facts.closer) {
            reason.kind = partner_[k] == kNone ? KeptBecause::UnmatchedEnd : KeptBecause::ClosesBlock;
            reason.line = Line(partner_[k]);
            return reason;
        }
        if (facts.endsInDo) {
            reason.kind = KeptBecause::DoHeader;
            reason.line = k + 1 < kept_.size() ? Line(k + 1) : kNone;
            return reason;
        }
        const bool singlePiece = LineElements(j) == 1 && CollectedAsOf(j) == CollectedAs::KeywordPiece;
        if (!name) {
            if (singlePiece) {
                reason.kind = KeptBecause::KeywordPiece;
                reason.detail = static_cast<std::uint8_t>(PieceKept::NoColon);
                reason.name = ResultSpan(k, EdgeWord(text, 1));
                return reason;
            }
            reason.kind = KeptBecause::ControlLine;
            reason.detail = static_cast<std::uint8_t>(EdgeWordIs(text, 1, u"THEN") ? ControlKind::EndsInThen
                                                                                 : ControlKind::Plain);
            reason.line = Line(enclosing_[k]);
            return reason;
        }
        return StatementReasonFor(k, j, *name, singlePiece);
    }

    LineReason StatementReasonFor(std::size_t k, std::size_t j, std::u16string_view name, bool keywordPiece) {
        LineReason reason;
        reason.name = ResultSpan(k, name);
        // Without the word begin no slice ran: the collection decided, and
        // no later step removes a statement.
        if (!trace_.reduced && keywordPiece) {
            reason.kind = KeptBecause::KeywordPiece;
            reason.detail = static_cast<std::uint8_t>(PieceKept::NoSlice);
            reason.name = ResultSpan(k, EdgeWord(joined_[j], 1));
            return reason;
        }
        if (const std::optional<std::size_t> user = FirstKeptHolder(name, j + 1, joinedCount_)) {
            reason.kind = KeptBecause::NeededBy;
            const std::size_t userKept = keptOf_[*user];
            reason.line = LineOf(userKept, name);
            reason.detail = static_cast<std::uint8_t>(Reassigns(joined_[*user], name) ? NeededHow::Reassigns
                                                                                       : NeededHow::Uses);
            return reason;
        }
        // A use that went to the pruning, which runs last, says more than
        // the Do line that would have kept it anyway.
        if (const std::optional<std::size_t> pruned = PrunedHolderAfter(name, j)) {
            reason.kind = KeptBecause::UserPruned;
            if (Stands(*pruned)) {
                reason.detail = static_cast<std::uint8_t>(PrunedUse::Earlier);
                reason.other = Line(keptOf_[*pruned]);
            } else {
                reason.detail = static_cast<std::uint8_t>(PrunedUse::Removed);
                reason.other = droppedOf_[*pruned];
            }
            return reason;
        }
        if (k > 0 && facts_[keptJoined_[k - 1]].endsInDo) {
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
            if (k + 1 < kept_.size()) {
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
        if (end + 1 == kept_.size()) {
            why = EmptyBlockStays::EndIsTarget;
        } else if (k > 0 && facts_[keptJoined_[k - 1]].endsInDo) {
            why = EmptyBlockStays::DoStatement;
            reason.line = Line(k - 1);
        }
        reason.detail = static_cast<std::uint8_t>(why);
        return reason;
    }

    LineReason LoopReasonFor(std::size_t k, std::size_t j) {
        LineReason reason;
        reason.kind = KeptBecause::LoopKept;
        const std::u16string_view text = joined_[j];
        if (const std::optional<std::u16string_view> variable = LoopVariable(text)) {
            reason.name = ResultSpan(k, *variable);
        }
        const LineFacts& facts = facts_[j];
        if (facts.opener && partner_[k] != kNone && partner_[k] > k + 1) {
            reason.line = Line(k + 1);
            reason.lastLine = partner_[k] + 1 == kept_.size() ? U32(out_.lines.size() - 1) : Line(partner_[k] - 1);
        } else if (facts.opener && partner_[k] == kNone && k + 1 < kept_.size()) {
            reason.line = Line(k + 1);
            reason.lastLine = U32(out_.lines.size() - 1);
        } else if (facts.endsInDo && k + 1 < kept_.size()) {
            reason.line = Line(k + 1);
            reason.lastLine = reason.line;
        }
        const ExtractionTrace::Loop* loop = LoopAt(j);
        if (!trace_.reduced || loop == nullptr) {
            reason.detail = static_cast<std::uint8_t>(LoopStays::NoLoopAnalysis);
            return reason;
        }
        auto lineOf = [&](std::uint32_t line) { return line == kNoTraceLine ? kNone : Line(keptOf_[line]); };
        LoopStays why = LoopStays::NotABlock;
        switch (loop->verdict) {
        case LoopVerdict::VariableUsed: {
            const std::uint32_t user = loop->detail;
            if (!Stands(user)) {
                why = LoopStays::VariableUsedByRemoved;
                reason.other = droppedOf_[user];
            } else {
                const std::u16string_view variable = out_.InResult(reason.name);
                why = FindWord(1, joined_[user], variable) != 0 ? LoopStays::VariableUsed : LoopStays::VariableUsedEarlier;
                reason.other = LineOf(keptOf_[user], variable);
            }
            break;
        }
        case LoopVerdict::VariableIsLineNumber:
        case LoopVerdict::VariableInTag:
            why = loop->verdict == LoopVerdict::VariableInTag ? LoopStays::VariableInTag : LoopStays::VariableIsLineNumber;
            reason.other = Stands(loop->detail) ? lineOf(loop->detail) : kNone;
            break;
        case LoopVerdict::VariableIsFor:
            why = LoopStays::VariableIsFor;
            break;
        case LoopVerdict::VariableInBodyText:
            why = LoopStays::VariableInBodyText;
            break;
        case LoopVerdict::InDoStatement:
            why = LoopStays::InDoStatement;
            reason.other = lineOf(loop->detail);
            break;
        case LoopVerdict::Unclosed:
            why = LoopStays::Unclosed;
            break;
        case LoopVerdict::EndIsTarget:
            why = LoopStays::EndIsTarget;
            break;
        case LoopVerdict::Mismatched:
            why = LoopStays::Mismatched;
            break;
        case LoopVerdict::NoSingleStatement:
            why = LoopStays::NoSingleStatement;
            break;
        case LoopVerdict::NotABlock:
            why = LoopStays::NotABlock;
            break;
        case LoopVerdict::NoVariable:
            why = LoopStays::NoVariable;
            break;
        case LoopVerdict::BreakUndecided:
            why = LoopStays::BreakUndecided;
            break;
        case LoopVerdict::BreakWouldCutApart:
            why = LoopStays::BreakWouldCutApart;
            break;
        case LoopVerdict::Resolved:
            // A resolved loop's line is blanked: it cannot be kept.
            why = LoopStays::NotABlock;
            break;
        }
        reason.detail = static_cast<std::uint8_t>(why);
        return reason;
    }

    LineReason DeclarationReasonFor(std::size_t k, std::size_t j, std::u16string_view name) {
        LineReason reason;
        reason.kind = KeptBecause::Declaration;
        const std::u16string_view text = joined_[j];
        const bool input = IsInputDeclaration(text);
        reason.detail = static_cast<std::uint8_t>(input ? DeclarationKind::Input : DeclarationKind::Variable);
        reason.name = ResultSpan(k, name);
        reason.other = U32(out_.declarations.size());
        DeclarationReason declaration;
        declaration.firstUse = U32(out_.uses.size());
        const std::vector<std::u16string_view> names = input ? InputParameterNames(text) : VariableNames(text);
        for (const std::u16string_view declared : names) {
            NameUse use;
            use.name = ResultSpan(k, declared);
            if (const std::optional<std::size_t> user = OtherKeptHolder(declared, j)) {
                use.line = LineOf(keptOf_[*user], declared);
            } else if (input) {
                // Checked against the lines as they stood then: a later
                // declaration still whole, since pruned.
                if (const std::optional<std::size_t> pruned = PrunedHolderAfter(declared, j)) {
                    if (Stands(*pruned)) {
                        use.earlier = Line(keptOf_[*pruned]);
                    } else {
                        use.removed = droppedOf_[*pruned];
                    }
                }
            }
            out_.uses.push_back(use);
        }
        declaration.useCount = U32(names.size());
        declaration.firstPruned = U32(out_.prunedNames.size());
        if (const ExtractionTrace::Rebuilt* rebuilt = input ? RebuiltAt(j) : nullptr) {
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
    StatementList& kept_;
    Explanation& out_;

    std::size_t joinedCount_ = 0;
    std::size_t elements_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> removedBy_;
    std::vector<std::uint32_t> removalOf_;
    std::vector<std::uint32_t> keptOf_;
    std::vector<std::uint32_t> keptJoined_;
    std::vector<std::uint32_t> firstLine_;
    std::vector<std::uint32_t> droppedOf_;
    StatementList joined_;
    std::vector<LineFacts> facts_;
    RunIndex runs_;
    std::vector<std::uint32_t> partner_;
    std::vector<std::uint32_t> enclosing_;
    std::unordered_map<std::u16string, std::pair<std::uint32_t, std::uint32_t>> holders_;
    std::optional<RunIndex> originals_;
    StatementList originalTexts_;
};

}  // namespace

Explanation ExplainExtraction(std::u16string_view source, std::u16string_view target) {
    ExtractionTrace trace;
    StatementList kept = ReduceFormula(source, target, &trace);
    Explanation explanation;
    explanation.result = WriteFormula(kept);
    Explainer(target, trace, kept, explanation).Run();
    return explanation;
}

}  // namespace quillon
