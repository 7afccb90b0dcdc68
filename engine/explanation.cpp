#include "engine/explanation.h"

#include "engine/extractor.h"
#include "engine/identifier_keys.h"
#include "engine/input_pruning.h"
#include "engine/line_facts.h"
#include "engine/loop_check.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <optional>

namespace quillon {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The block structure of a list: for each line the partner of a header
// ending in Begin or of an End, and the innermost header whose block holds
// it. Unpaired lines have no partner.
struct Blocks {
    std::vector<std::size_t> partner;
    std::vector<std::size_t> enclosing;
};

Blocks BlocksOf(const std::vector<LineFacts>& facts) {
    Blocks blocks{std::vector<std::size_t>(facts.size(), kNone), std::vector<std::size_t>(facts.size(), kNone)};
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (facts[i].closer && !open.empty()) {
            blocks.partner[i] = open.back();
            blocks.partner[open.back()] = i;
            open.pop_back();
        }
        blocks.enclosing[i] = open.empty() ? kNone : open.back();
        if (facts[i].opener) {
            open.push_back(i);
        }
    }
    return blocks;
}

// The result cut at every CR LF; a CR LF at the very end opens no line.
std::vector<std::u16string> ResultLines(std::u16string_view result) {
    std::vector<std::u16string> lines;
    std::size_t begin = 0;
    while (begin < result.size()) {
        const std::size_t lineBreak = result.find(u"\r\n", begin);
        if (lineBreak == kNotFound) {
            lines.emplace_back(result.substr(begin));
            break;
        }
        lines.emplace_back(result.substr(begin, lineBreak - begin));
        begin = lineBreak + 2;
    }
    return lines;
}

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

std::vector<std::u16string_view> DeclaredNames(std::u16string_view declaration) {
    return IsInputDeclaration(declaration) ? InputParameterNames(declaration) : VariableNames(declaration);
}

// A kept line stands for a joined line when it is that line, or the INPUT
// declaration rebuilt from it (same head, some of its parameters in order).
bool StandsFor(std::u16string_view kept, std::u16string_view joined) {
    if (kept == joined) {
        return true;
    }
    if (!IsInputDeclaration(kept) || !IsInputDeclaration(joined)) {
        return false;
    }
    const std::u16string_view keptText = TrimSpaces(kept);
    const std::u16string_view joinedText = TrimSpaces(joined);
    const std::size_t colon = joinedText.find(u':');
    if (keptText.substr(0, colon + 1) != joinedText.substr(0, colon + 1)) {
        return false;
    }
    const std::vector<std::u16string_view> all = InputParameterNames(joinedText);
    std::size_t next = 0;
    for (const std::u16string_view name : InputParameterNames(keptText)) {
        while (next < all.size() && all[next] != name) {
            ++next;
        }
        if (next == all.size()) {
            return false;
        }
        ++next;
    }
    return true;
}

// Which joined line each kept line stands for: the passes after the joining
// only blank, rebuild declarations and compact, so the kept lines are the
// joined ones in order. The target line goes to the last joined line; among
// equal lines the earliest is taken, which only matters for telling apart
// lines of the same text.
std::vector<std::size_t> MatchKept(const StatementList& kept, const StatementList& joined) {
    std::vector<std::size_t> match(kept.size(), kNone);
    std::size_t end = joined.size();
    std::size_t keptEnd = kept.size();
    if (!kept.empty() && !joined.empty() && StandsFor(kept.back(), joined.back())) {
        match.back() = joined.size() - 1;
        --end;
        --keptEnd;
    }
    std::size_t j = 0;
    for (std::size_t k = 0; k < keptEnd; ++k) {
        std::size_t at = j;
        while (at < end && !StandsFor(kept[k], joined[at])) {
            ++at;
        }
        if (at < end) {
            match[k] = at;
            j = at + 1;
        }
    }
    return match;
}

class Explainer {
public:
    Explainer(const StatementList& kept, std::vector<std::u16string> resultLines)
        : kept_(kept), facts_(FactsOfLines(kept)), blocks_(BlocksOf(facts_)) {
        lines_.resize(resultLines.size());
        for (std::size_t i = 0; i < resultLines.size(); ++i) {
            lines_[i].text = std::move(resultLines[i]);
        }
        // Every kept line but the last writes one result line; the last one
        // (normally the target, which may hold line breaks) the rest.
        firstLine_.resize(kept.size());
        for (std::size_t k = 0; k < kept.size(); ++k) {
            firstLine_[k] = std::min(k, lines_.empty() ? 0 : lines_.size() - 1);
        }
        for (std::size_t k = 0; k < kept.size(); ++k) {
            for (const Key key : keys_.InternRuns(kept[k])) {
                if (key >= linesWithRun_.size()) {
                    linesWithRun_.resize(key + 1);
                }
                linesWithRun_[key].push_back(k);
            }
        }
    }

    std::vector<ExplainedLine> Explain(const std::vector<bool>& isTarget,
                                       const std::vector<std::u16string_view>& sources) {
        for (std::size_t k = 0; k < kept_.size() && !lines_.empty(); ++k) {
            const LineReason reason = isTarget[k] ? LineReason{} : ReasonFor(k, sources[k]);
            const std::size_t last = k + 1 == kept_.size() ? lines_.size() : firstLine_[k] + 1;
            for (std::size_t line = firstLine_[k]; line < last; ++line) {
                lines_[line].reason = reason;
            }
        }
        return std::move(lines_);
    }

private:
    // The result line of kept line `k` that holds `name`: its first, unless
    // the last kept line spans several lines.
    std::size_t LineOf(std::size_t k, std::u16string_view name) const {
        if (k + 1 == kept_.size()) {
            for (std::size_t line = firstLine_[k]; line < lines_.size(); ++line) {
                if (FindWord(1, lines_[line].text, name) != 0) {
                    return line;
                }
            }
        }
        return firstLine_[k];
    }

    std::size_t Line(std::size_t k) const { return k == kNone ? kNoLine : firstLine_[k]; }

    // The first kept line in [from, to) other than `self` that uses `name`.
    // A whole-word occurrence covers a maximal identifier run equal to each
    // of the name's runs, so only the lines holding its rarest run can hold
    // it; a name of one run is in every one of them.
    std::size_t FirstUser(std::u16string_view name, std::size_t from, std::size_t to, std::size_t self) const {
        const std::vector<std::size_t>* candidates = nullptr;
        for (const Key key : keys_.FindRuns(name)) {
            if (key == kNoKey || key >= linesWithRun_.size()) {
                return kNoLine;
            }
            if (candidates == nullptr || linesWithRun_[key].size() < candidates->size()) {
                candidates = &linesWithRun_[key];
            }
        }
        const bool runAlone = candidates != nullptr && IsSingleRun(name);
        auto uses = [&](std::size_t j) { return j != self && (runAlone || FindWord(1, kept_[j], name) != 0); };
        if (candidates == nullptr) {
            for (std::size_t j = from; j < to; ++j) {
                if (uses(j)) {
                    return LineOf(j, name);
                }
            }
            return kNoLine;
        }
        for (auto j = std::lower_bound(candidates->begin(), candidates->end(), from);
             j != candidates->end() && *j < to; ++j) {
            if (uses(*j)) {
                return LineOf(*j, name);
            }
        }
        return kNoLine;
    }

    // The lines a header holds: its block up to the End, or the one
    // statement after a Do.
    void Held(std::size_t k, LineReason& reason) const {
        std::size_t first = k + 1;
        std::size_t last = kNone;
        if (facts_[k].opener) {
            last = blocks_.partner[k] == kNone ? kept_.size() - 1 : blocks_.partner[k] - 1;
        } else if (k + 1 < kept_.size()) {
            last = k + 1;
        }
        if (last == kNone || last < first) {
            return;
        }
        reason.line = Line(first);
        reason.lastLine = last + 1 == kept_.size() ? lines_.size() - 1 : Line(last);
    }

    LineReason ReasonFor(std::size_t k, std::u16string_view source) const {
        const std::u16string& text = kept_[k];
        const LineFacts& facts = facts_[k];
        const std::optional<std::u16string_view> name = StatementName(text);
        LineReason reason;
        if (name && IsDeclarationName(*name)) {
            reason.kind = KeptBecause::Declaration;
            reason.name = ToUpper(*name);
            const std::vector<std::u16string_view> names = DeclaredNames(text);
            for (const std::u16string_view declared : names) {
                reason.uses.push_back({std::u16string(declared), FirstUser(declared, 0, kept_.size(), k)});
            }
            if (IsInputDeclaration(text)) {
                for (const std::u16string_view original : InputParameterNames(source)) {
                    if (std::find(names.begin(), names.end(), original) == names.end()) {
                        reason.droppedNames.emplace_back(original);
                    }
                }
            }
            return reason;
        }
        if (facts.loopLine && (facts.opener || facts.endsInDo)) {
            reason.kind = KeptBecause::HoldsLines;
            Held(k, reason);
            if (const std::optional<std::u16string_view> variable = LoopVariable(text)) {
                const std::size_t end = facts.opener ? blocks_.partner[k] : k + 2;
                const std::size_t user = FirstUser(*variable, k + 1, std::min(end, kept_.size()), k);
                if (user != kNoLine) {
                    reason.kind = KeptBecause::LoopVariableUsed;
                    reason.name = std::u16string(*variable);
                    reason.uses.push_back({reason.name, user});
                }
            }
            return reason;
        }
        if (facts.opener || facts.endsInDo) {
            reason.kind = KeptBecause::HoldsLines;
            Held(k, reason);
            return reason;
        }
        if (facts.closer) {
            reason.kind = KeptBecause::ClosesBlock;
            reason.line = Line(blocks_.partner[k]);
            return reason;
        }
        if (!name || facts.elseLine) {
            reason.kind = KeptBecause::ControlStatement;
            reason.line = Line(blocks_.enclosing[k]);
            return reason;
        }
        reason.name = std::u16string(*name);
        if (const std::size_t user = FirstUser(*name, k + 1, kept_.size(), k); user != kNoLine) {
            reason.kind = KeptBecause::NeededBy;
            reason.line = user;
        } else if (k > 0 && facts_[k - 1].endsInDo) {
            reason.kind = KeptBecause::LoopBody;
            reason.line = Line(k - 1);
        } else if (const std::u16string_view lastWord = EdgeWord(text, 1); IsControlLineWord(lastWord)) {
            reason.kind = KeptBecause::KeywordLike;
            reason.name = std::u16string(lastWord);
        } else {
            reason.kind = KeptBecause::UserRemoved;
        }
        return reason;
    }

    const StatementList& kept_;
    std::vector<LineFacts> facts_;
    Blocks blocks_;
    std::vector<ExplainedLine> lines_;
    std::vector<std::size_t> firstLine_;
    IdentifierKeys keys_;
    std::vector<std::vector<std::size_t>> linesWithRun_;
};

struct SourceStatement {
    std::u16string text;
    std::u16string_view lastWord;
};

// The parts the collection walks, in source order, as it reads them.
std::vector<SourceStatement> SourceStatements(std::u16string_view prepared, std::vector<std::u16string>& joinedParts) {
    const std::vector<std::u16string_view> parts = SplitAt(prepared, u';');
    joinedParts.reserve(parts.size());
    std::vector<SourceStatement> statements;
    for (const std::u16string_view part : parts) {
        joinedParts.push_back(RemoveCrLf(part));
    }
    for (const std::u16string& joined : joinedParts) {
        const std::u16string_view statement = TrimSpaces(joined);
        if (!statement.empty()) {
            statements.push_back({std::u16string(statement), EdgeWord(joined, 1)});
        }
    }
    return statements;
}

struct Dropped {
    std::size_t order;  // the source statement it starts at
    DroppedStatement statement;
};

DroppedStatement CollectionDrop(const SourceStatement& statement) {
    if (IsControlLineWord(statement.lastWord)) {
        return {statement.text, DroppedBecause::LoopWithoutBody, {}};
    }
    const std::optional<std::u16string_view> name = StatementName(statement.text);
    if (!name) {
        return {statement.text, DroppedBecause::NoName, {}};
    }
    return {statement.text, DroppedBecause::NotUsed, std::u16string(*name)};
}

// Why a joined line did not reach the result.
DroppedStatement LaterDrop(const StatementList& joined, const std::vector<LineFacts>& facts, const Blocks& blocks,
                           std::size_t i) {
    const std::u16string& text = joined[i];
    // A loop whose body does not use its variable was resolved; one that
    // does went because its body was emptied.
    auto loopOf = [&](std::size_t header) -> DroppedStatement {
        const std::optional<std::u16string_view> variable = LoopVariable(joined[header]);
        const std::size_t end = std::min(facts[header].opener ? blocks.partner[header] : header + 2, joined.size());
        bool used = false;
        for (std::size_t j = header + 1; j < end && variable && !used; ++j) {
            used = FindWord(1, joined[j], *variable) != 0;
        }
        if (used) {
            return {text, DroppedBecause::EmptyBlock, {}};
        }
        return {text, DroppedBecause::LoopResolved, std::u16string(variable.value_or(u""))};
    };
    if (IsInputDeclaration(text)) {
        return {text, DroppedBecause::NoParameterUsed, {}};
    }
    const std::optional<std::u16string_view> name = StatementName(text);
    if (facts[i].loopLine && (facts[i].opener || facts[i].endsInDo)) {
        return loopOf(i);
    }
    if (facts[i].closer && blocks.partner[i] != kNone && facts[blocks.partner[i]].loopLine) {
        return loopOf(blocks.partner[i]);
    }
    if (facts[i].breakEntry && !name) {
        for (std::size_t header = blocks.enclosing[i]; header != kNone; header = blocks.enclosing[header]) {
            if (facts[header].loopLine) {
                return loopOf(header);
            }
        }
    }
    if (!name || facts[i].opener || facts[i].closer || facts[i].endsInDo || facts[i].elseLine) {
        return {text, DroppedBecause::EmptyBlock, {}};
    }
    return {text, DroppedBecause::NoLongerUsed, std::u16string(*name)};
}

std::vector<DroppedStatement> DroppedStatements(const ExtractionStages& stages, const std::vector<bool>& keptJoined) {
    std::vector<std::u16string> joinedParts;
    const std::vector<SourceStatement> statements = SourceStatements(stages.prepared, joinedParts);

    // The collected statements in source order, matched to the source
    // statements: a copy of a collected statement earlier in the source is
    // collected as well, so the earliest equal statement is the one.
    std::vector<Dropped> dropped;
    std::vector<std::size_t> orderOfCollected;
    const StatementList& collected = stages.collected;
    std::size_t next = collected.size() - 1;  // walks back from the first statement of the source
    for (std::size_t s = 0; s < statements.size(); ++s) {
        if (next >= 1 && statements[s].text == collected[next]) {
            orderOfCollected.push_back(s);
            --next;
        } else {
            dropped.push_back({s, CollectionDrop(statements[s])});
        }
    }
    // The target, which the source does not hold, comes last.
    orderOfCollected.push_back(statements.size());

    // Each joined line is one collected piece or several joined with a
    // space; it takes the place of its first piece.
    const StatementList& joined = stages.joined;
    const std::vector<LineFacts> facts = FactsOfLines(joined);
    const Blocks blocks = BlocksOf(facts);
    std::vector<Dropped> later;
    std::size_t piece = 0;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        const std::size_t order = orderOfCollected[std::min(piece, orderOfCollected.size() - 1)];
        std::size_t length = 0;
        while (piece < collected.size()) {
            const std::u16string& part = collected[collected.size() - 1 - piece];
            length += part.size();
            ++piece;
            if (length >= joined[i].size()) {
                break;
            }
            ++length;  // the joining space
        }
        if (!keptJoined[i]) {
            later.push_back({order, LaterDrop(joined, facts, blocks, i)});
        }
    }

    std::vector<Dropped> all(dropped.size() + later.size());
    std::merge(dropped.begin(), dropped.end(), later.begin(), later.end(), all.begin(),
               [](const Dropped& a, const Dropped& b) { return a.order < b.order; });
    std::vector<DroppedStatement> out;
    out.reserve(all.size());
    for (Dropped& d : all) {
        out.push_back(std::move(d.statement));
    }
    return out;
}

}  // namespace

Explanation ExplainExtraction(std::u16string_view source, std::u16string_view target) {
    ExtractionStages stages;
    const StatementList kept = ReduceFormula(source, target, &stages);
    Explanation explanation;
    explanation.result = WriteFormula(kept);

    const std::vector<std::size_t> match = MatchKept(kept, stages.joined);
    std::vector<bool> keptJoined(stages.joined.size());
    std::vector<bool> isTarget(kept.size());
    std::vector<std::u16string_view> sources(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (match[k] != kNone) {
            keptJoined[match[k]] = true;
            sources[k] = stages.joined[match[k]];
        }
        // A target line that was joined onto the line before it, or put
        // back when nothing else was left, has no joined line of its own.
        isTarget[k] = match[k] == stages.joined.size() - 1 || (match[k] == kNone && k + 1 == kept.size());
    }

    explanation.lines = Explainer(kept, ResultLines(explanation.result)).Explain(isTarget, sources);
    explanation.dropped = DroppedStatements(stages, keptJoined);
    return explanation;
}

}  // namespace quillon
