/*
 * Draws a formula's graph as DOT text for Graphviz: statements become nodes, blocks become nested
 * clusters, and uses become edges. DotWriter goes through the lines in order and keeps a stack of
 * the clusters still open, which decides both the nesting and the indentation. Nodes that an edge
 * needs but the walk left out are added next, and the edges come last. Formula text reaches labels
 * and tooltips through DotQuoted, which keeps it from ending the quoted string early.
 */
#include "cli/formula_dot.h"

#include "engine/line_facts.h"
#include "engine/text_utils.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillon::cli {
namespace {

// Longer texts are cut in a node's label; the tooltip holds them whole.
constexpr std::size_t kLabelLength = 60;

// The lines inside these constants start with // because they are written into the output, as DOT
// comments.
constexpr std::u16string_view kHeader =
    u"// The formula's statements as quillon-extract reads them.\n"
    u"// An edge A -> B: B uses what A defines. A cluster: a block.\n";
constexpr std::u16string_view kKeptComment =
    u"// Filled: what the reduction keeps for the target. Double border: the target.\n";
constexpr std::u16string_view kWholeComment = u"// No target: the whole formula, nothing marked.\n";
constexpr std::u16string_view kKeptLegend = u"filled: kept for the target; double border: the target; A -> B: B uses A";
constexpr std::u16string_view kWholeLegend = u"the whole formula; A -> B: B uses A";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first `length` characters of `text` and "…" when it is longer, cut
// between code points.
std::u16string Shortened(std::u16string_view text) {
    // The limit counts UTF-16 units, without the added "…". When units 59 and 60 (from zero) form
    // a surrogate pair, the cut moves back to 59, so that no half of it is left. Reading text[end]
    // is in range because the text is longer than the limit.
    if (text.size() <= kLabelLength) {
        return std::u16string(text);
    }
    std::size_t end = kLabelLength;
    if (IsLowSurrogate(text[end]) && IsHighSurrogate(text[end - 1])) {
        --end;
    }
    return std::u16string(text.substr(0, end)) + u"\u2026";
}

// What a statement is called in its node: its name, unless it has none or
// is a declaration, whose name says nothing of it.
std::u16string StatementLabel(std::u16string_view statement) {
    // A name is used at its full length; only the fallback, the statement's own text, is
    // shortened.
    const std::optional<std::u16string_view> name = StatementName(statement);
    if (name && !IsDeclarationName(*name) && !TrimSpaces(*name).empty()) {
        return std::u16string(TrimSpaces(*name));
    }
    return Shortened(TrimSpaces(statement));
}

// The target may hold several statements: each one's name.
std::u16string TargetLabel(std::u16string_view target) {
    std::u16string label;
    ForEachPiece(target, u";", [&](std::u16string_view piece) {
        const std::u16string joined = RemoveCrLf(piece);
        const std::u16string_view statement = TrimSpaces(joined);
        if (statement.empty() || statement.find_first_not_of(u"\r\n") == std::u16string_view::npos) {
            return;
        }
        if (!label.empty()) {
            label += u", ";
        }
        label += StatementLabel(statement);
    });
    // A target without a single statement to name still gets a label, from its own text.
    return label.empty() ? Shortened(target) : label;
}

std::u16string ToU16(std::size_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// Ids come from the line's index, not its name, so two statements of the same name stay two nodes.
// The edges build their ends the same way.
std::u16string NodeId(std::size_t line) { return u"s" + ToU16(line); }

// Serves for one Write: the text is moved out at the end and the stack and marks are not reset. It
// holds the graph by reference, so the graph must outlive it.
class DotWriter {
public:
    explicit DotWriter(const FormulaGraph& graph) : graph_(graph), drawn_(graph.lines.size(), false) {}

    std::u16string Write() {
        out_ += kHeader;
        out_ += graph_.hasTarget ? kKeptComment : kWholeComment;
        out_ += u"digraph formula {\n";
        out_ += u"  graph [rankdir=TB, labelloc=b, fontsize=10, label=";
        out_ += DotQuoted(graph_.hasTarget ? kKeptLegend : kWholeLegend);
        out_ += u"];\n";
        out_ += u"  node [shape=box, fontsize=11];\n";
        for (std::size_t line = 0; line < graph_.lines.size(); ++line) {
            WriteLine(line);
        }
        // Blocks that never met their End are closed here, so that the braces balance and what
        // follows stands outside the clusters.
        while (!open_.empty()) {
            Close();
        }
        // A block's End is drawn as its cluster's edge, unless a use ends
        // there (a name such as END written as a statement's own).
        for (const GraphUse& use : graph_.uses) {
            for (const std::uint32_t line : {use.used, use.user}) {
                // Without a node of its own here, the edge would make Graphviz invent one labelled
                // with the bare id. WriteNode marks the line as drawn, so further uses do not
                // write it again.
                if (!drawn_[line]) {
                    WriteNode(line, FactsOf(graph_.lines[line].text));
                }
            }
        }
        for (const GraphUse& use : graph_.uses) {
            out_ += u"  " + NodeId(use.used) + u" -> " + NodeId(use.user) + u";\n";
        }
        out_ += u"}\n";
        return std::move(out_);
    }

private:
    // A block runs to its End; a line ending in Do governs one statement
    // (which may be a block).
    enum class Cluster { Block, Do };

    // Example: a line ending in Do, then a block's opener, a statement and an End. The stack grows
    // to Do, Block; the statement leaves it alone, since Block is on top; the End closes Block,
    // and Completed then closes the Do that was waiting for that block. The target line neither
    // opens nor closes anything and counts as one finished statement.
    void WriteLine(std::size_t line) {
        const GraphLine& graphLine = graph_.lines[line];
        const LineFacts facts = FactsOf(graphLine.text);
        if (facts.closer && !graphLine.target) {
            // A Do line left waiting has no statement of its own here.
            while (!open_.empty() && open_.back() == Cluster::Do) {
                Close();
            }
            // An End with no block open falls through and is drawn as a node like other lines.
            if (!open_.empty()) {
                Close();
                Completed();
                return;
            }
        }
        const bool opens = !graphLine.target && (facts.opener || facts.endsInDo);
        if (opens) {
            Indent();
            // Graphviz draws a subgraph as a box only if its name begins with "cluster". The
            // line's index keeps the names apart, as subgraphs of one name would be merged.
            out_ += u"subgraph cluster_" + ToU16(line) + u" {\n";
            // The push comes after the opening line is written, so that line is indented for the
            // outer level and the contents for the inner one.
            open_.push_back(facts.opener ? Cluster::Block : Cluster::Do);
            Indent();
            out_ += u"style=rounded; color=gray50; label=\"\";\n";
        }
        WriteNode(line, facts);
        if (!opens) {
            Completed();
        }
    }

    void WriteNode(std::size_t line, const LineFacts& facts) {
        drawn_[line] = true;
        const GraphLine& graphLine = graph_.lines[line];
        const std::u16string_view text = graphLine.text;
        const bool statement = StatementName(text).has_value();
        const bool declaration = statement && IsDeclarationName(*StatementName(text));
        std::u16string style;
        // Rounded corners mark lines that have no statement name or that open a cluster. A kept
        // one of these ends up with "rounded,filled,bold", quoted below because of the commas.
        if (!statement || facts.opener || facts.endsInDo) {
            style = u"rounded";
        }
        if (graphLine.kept) {
            style += style.empty() ? u"filled,bold" : u",filled,bold";
        }
        Indent();
        out_ += NodeId(line) + u" [label=" +
                DotQuoted(graphLine.target ? TargetLabel(text) : StatementLabel(text)) + u", tooltip=" +
                DotQuoted(TrimSpaces(text));
        if (declaration) {
            out_ += u", shape=note";
        }
        if (!style.empty()) {
            out_ += u", style=\"" + style + u"\"";
        }
        // The colour shows only together with the "filled" style set above under the same
        // condition.
        if (graphLine.kept) {
            out_ += u", fillcolor=\"#cfe3ff\"";
        }
        if (graphLine.target) {
            out_ += u", peripheries=2";
        }
        out_ += u"];\n";
    }

    // A statement (or a whole block) is done: the Do lines waiting for it
    // are complete.
    void Completed() {
        while (!open_.empty() && open_.back() == Cluster::Do) {
            Close();
        }
    }

    void Close() {
        // Popping first puts the brace at the indentation of the subgraph line it closes.
        open_.pop_back();
        Indent();
        out_ += u"}\n";
    }

    // Two spaces for the digraph and two for each open cluster: 2 with none open, 4 inside one.
    void Indent() { out_.append(2 * (open_.size() + 1), u' '); }

    const FormulaGraph& graph_;
    std::vector<Cluster> open_;
    std::vector<bool> drawn_;
    std::u16string out_;
};

}  // namespace

std::u16string DotQuoted(std::u16string_view text) {
    std::u16string quoted = u"\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A backslash starts an escape in a DOT label, so it is doubled to show as itself.
        if (c == u'"' || c == u'\\') {
            quoted += u'\\';
            quoted += c;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one break: "A", CR, LF, "B" becomes A\nB with a single escape, while a lone
            // CR or LF gives one each.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            quoted += u"\\n";
        } else if (c < 0x20 || c == 0x7F) {
            quoted += u' ';
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            quoted += c;
            quoted += text[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // Half a surrogate pair has no encoded form, so the replacement character stands in
            // for it; whole pairs were copied above.
            quoted += u'\uFFFD';
        } else {
            quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

std::u16string FormulaDot(const FormulaGraph& graph) { return DotWriter(graph).Write(); }

}  // namespace quillon::cli
