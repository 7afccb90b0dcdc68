/*
 * Checks the DOT text that FormulaDot writes for a FormulaGraph, and the quoting rules of
 * DotQuoted. The graphs are built by hand from lines, edges and marks, so no formula is parsed
 * here. The result is converted to UTF-8 and, in most tests, compared as a whole with a shared
 * head plus an expected body, which makes the order of nodes, clusters and edges, the indentation
 * and the wording part of what is tested. The cutting of long labels is checked by searching the
 * text instead.
 */
#include "cli/formula_dot.h"

#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon::cli {
namespace {

using test::FromUtf8;
using test::ToUtf8;

TEST(DotQuoted, EscapesWhatDotReadsSpecially) {
    // A control character that is no line break turns into one space, so a tab, U+0001 and U+007F
    // give "A B C ". In "A\r\r\nB" the first CR stands alone and the second belongs to its LF,
    // hence two breaks and not three. A backslash at the very end must be doubled, or it would
    // escape the closing quote and the string would run on. The literal with \x01 is split before
    // the C, which is a hex digit and would be read into the escape.
    const struct {
        std::u16string text;
        std::u16string quoted;
    } cases[] = {
        {u"", u"\"\""},
        {u"MA5:=MA(CLOSE,5)", u"\"MA5:=MA(CLOSE,5)\""},
        {u"DRAWTEXT(C>O,LOW,\"UP\")", u"\"DRAWTEXT(C>O,LOW,\\\"UP\\\")\""},
        // A backslash would start an escape, or join the next line.
        {u"A:=\"C\"\\1", u"\"A:=\\\"C\\\"\\\\1\""},
        {u"A\\", u"\"A\\\\\""},
        {u"涨幅:=C/REF(C,1)", u"\"涨幅:=C/REF(C,1)\""},
        // Every kind of line break is one \n.
        {u"A:=1+\r\n2", u"\"A:=1+\\n2\""},
        {u"A\nB\rC", u"\"A\\nB\\nC\""},
        {u"A\r\r\nB", u"\"A\\n\\nB\""},
        {u"A\tB\x01" u"C\x7F", u"\"A B C \""},
        // A pair stays; a lone half cannot be written in UTF-8.
        {u"X\U0001F600", u"\"X\U0001F600\""},
        {std::u16string(u"A") + char16_t(0xD800) + u"B" + char16_t(0xDC00), u"\"A\uFFFDB\uFFFD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        // Compared in UTF-16, so U+FFFD must come from DotQuoted itself and not from a later
        // conversion to UTF-8.
        EXPECT_EQ(DotQuoted(c.text), c.quoted);
    }
}

GraphLine Line(std::u16string text, std::uint32_t first, bool kept = false, bool target = false) {
    GraphLine line;
    line.text = std::move(text);
    // Statement numbers may skip: after "IF A>0 Then Begin" at 1 the next line is at 3. Node names
    // do not follow them: that line, B, is third in the list and so becomes s2.
    line.firstStatement = first;
    // The target's line counts no statement, even when its text holds several, as "A:MA5;" and
    // "B:"X";" do in the marking test.
    line.statementCount = target ? 0 : 1;
    line.kept = kept;
    line.target = target;
    return line;
}

constexpr std::string_view kCommentLines =
    "// The formula's statements as quillon-extract reads them.\n"
    "// An edge A -> B: B uses what A defines. A cluster: a block.\n";
// Graphviz hands attributes set with "graph" down to the subgraphs that follow, which is why each
// cluster in the expected bodies sets label="": otherwise this caption would show on every block
// again.
constexpr std::string_view kWholeHead =
    "// No target: the whole formula, nothing marked.\n"
    "digraph formula {\n"
    "  graph [rankdir=TB, labelloc=b, fontsize=10, label=\"the whole formula; A -> B: B uses A\"];\n"
    "  node [shape=box, fontsize=11];\n";
// Expected when the graph's third field, the flag after the edges, is true; with false the head is
// kWholeHead.
constexpr std::string_view kKeptHead =
    "// Filled: what the reduction keeps for the target. Double border: the target.\n"
    "digraph formula {\n"
    "  graph [rankdir=TB, labelloc=b, fontsize=10, label=\"filled: kept for the target; double border: the target; "
    "A -> B: B uses A\"];\n"
    "  node [shape=box, fontsize=11];\n";

// An End that closes a block gets no node of its own unless an edge reaches it. Then it is drawn
// after the clusters, outside the block it closes. An End with nothing to close is an ordinary
// node.
TEST(FormulaDot, WritesNodesClustersEdgesAndMarks) {
    const struct {
        const char* what;
        // Edges hold positions in the list of lines, not statement numbers: {2, 4} in the IF graph
        // is B to R, written s2 -> s4, though those lines start at statements 3 and 5. A cluster
        // is numbered by the position of its opening line.
        FormulaGraph graph;
        // In the loop graph the two End lines at positions 3 and 4 close cluster_1 and cluster_0,
        // which leaves a gap from s2 to s5 in the node names. The Do without Begin takes in just
        // the next line, so cluster_5 holds s5 and s6. "Else Begin" never meets an End, and
        // cluster_7 is closed when the lines run out.
        std::string body;  // after the head
    } cases[] = {
        {"named statements by name, unnamed ones and declarations by their text",
         {{Line(u"INPUT:N(5,1,100,1)", 0), Line(u"MA5:=MA(CLOSE,N)", 1), Line(u"BUF[2]:=MA5", 2),
           Line(u"DRAWTEXT(CROSS(C,MA5),LOW,'X')", 3)},
          {{0, 1}, {1, 2}, {1, 3}},
          false,
          {}},
         "  s0 [label=\"INPUT:N(5,1,100,1)\", tooltip=\"INPUT:N(5,1,100,1)\", shape=note];\n"
         "  s1 [label=\"MA5\", tooltip=\"MA5:=MA(CLOSE,N)\"];\n"
         "  s2 [label=\"BUF\", tooltip=\"BUF[2]:=MA5\"];\n"
         "  s3 [label=\"DRAWTEXT(CROSS(C,MA5),LOW,'X')\", tooltip=\"DRAWTEXT(CROSS(C,MA5),LOW,'X')\", "
         "style=\"rounded\"];\n"
         "  s0 -> s1;\n  s1 -> s2;\n  s1 -> s3;\n}\n"},
        {"names in Chinese characters, as UTF-8",
         {{Line(u"涨幅:=C/REF(C,1)", 0), Line(u"信号:涨幅>0.05", 1)}, {{0, 1}}, false, {}},
         "  s0 [label=\"涨幅\", tooltip=\"涨幅:=C/REF(C,1)\"];\n"
         "  s1 [label=\"信号\", tooltip=\"信号:涨幅>0.05\"];\n"
         "  s0 -> s1;\n}\n"},
        {"a name used inside an IF: the block is a cluster, its End no node",
         {{Line(u"A:=C-O", 0), Line(u"IF A>0 Then Begin", 1), Line(u"B:=A", 3), Line(u"End", 4),
           Line(u"R:B", 5)},
          {{0, 1}, {0, 2}, {2, 4}},
          false,
          {}},
         "  s0 [label=\"A\", tooltip=\"A:=C-O\"];\n"
         "  subgraph cluster_1 {\n"
         "    style=rounded; color=gray50; label=\"\";\n"
         "    s1 [label=\"IF A>0 Then Begin\", tooltip=\"IF A>0 Then Begin\", style=\"rounded\"];\n"
         "    s2 [label=\"B\", tooltip=\"B:=A\"];\n"
         "  }\n"
         "  s4 [label=\"R\", tooltip=\"R:B\"];\n"
         "  s0 -> s1;\n  s0 -> s2;\n  s2 -> s4;\n}\n"},
        {"loops: a Begin loop holding an IF, a Do loop holding one statement, an unclosed block",
         {{Line(u"FOR I=1 TO 5 Do Begin", 0), Line(u"IF C>O Then Begin", 2), Line(u"S:=S+I", 4),
           Line(u"End", 5), Line(u"End", 6), Line(u"FOR J=1 TO 3 Do", 7), Line(u"T:=T+J", 8),
           Line(u"Else Begin", 9), Line(u"U:=1", 11)},
          {},
          false,
          {}},
         "  subgraph cluster_0 {\n"
         "    style=rounded; color=gray50; label=\"\";\n"
         "    s0 [label=\"FOR I=1 TO 5 Do Begin\", tooltip=\"FOR I=1 TO 5 Do Begin\", style=\"rounded\"];\n"
         "    subgraph cluster_1 {\n"
         "      style=rounded; color=gray50; label=\"\";\n"
         "      s1 [label=\"IF C>O Then Begin\", tooltip=\"IF C>O Then Begin\", style=\"rounded\"];\n"
         "      s2 [label=\"S\", tooltip=\"S:=S+I\"];\n"
         "    }\n"
         "  }\n"
         "  subgraph cluster_5 {\n"
         "    style=rounded; color=gray50; label=\"\";\n"
         "    s5 [label=\"FOR J=1 TO 3 Do\", tooltip=\"FOR J=1 TO 3 Do\", style=\"rounded\"];\n"
         "    s6 [label=\"T\", tooltip=\"T:=T+J\"];\n"
         "  }\n"
         "  subgraph cluster_7 {\n"
         "    style=rounded; color=gray50; label=\"\";\n"
         "    s7 [label=\"Else Begin\", tooltip=\"Else Begin\", style=\"rounded\"];\n"
         "    s8 [label=\"U\", tooltip=\"U:=1\"];\n"
         "  }\n"
         "}\n"},
        {"an End that a use ends at is drawn after the clusters",
         {{Line(u"End:=C", 0), Line(u"IF End>0 Then Begin", 1), Line(u"End", 3)}, {{0, 1}, {0, 2}}, false, {}},
         "  s0 [label=\"End\", tooltip=\"End:=C\"];\n"
         "  subgraph cluster_1 {\n"
         "    style=rounded; color=gray50; label=\"\";\n"
         "    s1 [label=\"IF End>0 Then Begin\", tooltip=\"IF End>0 Then Begin\", style=\"rounded\"];\n"
         "  }\n"
         "  s2 [label=\"End\", tooltip=\"End\", style=\"rounded\"];\n"
         "  s0 -> s1;\n  s0 -> s2;\n}\n"},
        {"an End with no block open is a node",
         {{Line(u"End", 0), Line(u"X:=1", 1)}, {}, false, {}},
         "  s0 [label=\"End\", tooltip=\"End\", style=\"rounded\"];\n"
         "  s1 [label=\"X\", tooltip=\"X:=1\"];\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The string views are copied into strings because the two types cannot be joined with +
        // directly.
        EXPECT_EQ(ToUtf8(FormulaDot(c.graph)), std::string(kCommentLines) + std::string(kWholeHead) + c.body);
    }
}

TEST(FormulaDot, MarksWhatTheTargetKeeps) {
    // The five closing flags agree with the kept marks on the lines: only the second is false, and
    // only VOL5 stays unfilled. The End is kept too but has no edge, so it is not drawn and the
    // target is s4.
    const FormulaGraph graph{{Line(u"MA5:=MA(C,5)", 0, true), Line(u"VOL5:=MA(V,5)", 1, false),
                              Line(u"IF MA5>C Then Begin", 2, true), Line(u"End", 4, true),
                              Line(u"A:MA5;\r\nB:\"X\";", 5, true, true)},
                             {{0, 2}, {0, 4}},
                             true,
                             {true, false, true, true, true}};
    EXPECT_EQ(ToUtf8(FormulaDot(graph)),
              std::string(kCommentLines) + std::string(kKeptHead) +
                  "  s0 [label=\"MA5\", tooltip=\"MA5:=MA(C,5)\", style=\"filled,bold\", fillcolor=\"#cfe3ff\"];\n"
                  "  s1 [label=\"VOL5\", tooltip=\"VOL5:=MA(V,5)\"];\n"
                  "  subgraph cluster_2 {\n"
                  "    style=rounded; color=gray50; label=\"\";\n"
                  "    s2 [label=\"IF MA5>C Then Begin\", tooltip=\"IF MA5>C Then Begin\", "
                  "style=\"rounded,filled,bold\", fillcolor=\"#cfe3ff\"];\n"
                  "  }\n"
                  // The target's label names each of its statements.
                  "  s4 [label=\"A, B\", tooltip=\"A:MA5;\\nB:\\\"X\\\";\", style=\"filled,bold\", "
                  "fillcolor=\"#cfe3ff\", peripheries=2];\n"
                  "  s0 -> s2;\n  s0 -> s4;\n}\n");
}

TEST(FormulaDot, CutsLongLabelsBetweenCodePoints) {
    // 59 characters, then a pair that the cut at 60 would split.
    const std::u16string text = std::u16string(59, u'A') + u"\U0001F600" + u"BBB";
    // The text has no name to show, so the label is the text itself: 59 + 2 + 3 = 64 UTF-16 units.
    // A cut after 60 would keep the first half of the pair, so the label must stop at 59 and add
    // the ellipsis.
    const FormulaGraph graph{{Line(text, 0)}, {}, false, {}};
    const std::string dot = ToUtf8(FormulaDot(graph));
    EXPECT_NE(dot.find("label=\"" + std::string(59, 'A') + "\u2026\""), std::string::npos) << dot;
    // The tooltip is never shortened. The text holds nothing that needs escaping, so it can be
    // searched for as it stands.
    EXPECT_NE(dot.find("tooltip=\"" + ToUtf8(text) + "\""), std::string::npos) << dot;
}

}  // namespace
}  // namespace quillon::cli
