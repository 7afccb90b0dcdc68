#include "engine/extractor.h"

#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

struct Row {
    std::u16string element;
    std::u16string line;  // as written, before the ';' after Begin is taken away again
};

std::u16string Output(const std::vector<Row>& rows) {
    std::u16string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += rows[i].line;
        if (i + 1 < rows.size()) {
            out += u"\r\n";
        }
    }
    return out;
}

StatementList Elements(const std::vector<Row>& rows) {
    StatementList list;
    for (const Row& row : rows) {
        list.push_back(row.element);
    }
    return list;
}

TEST(IndentStatementsTest, LoopNestedAsFirstStatementOfABlock) {
    const std::vector<Row> rows = {
        {u"IF C>O Then Begin", u"IF C>O Then Begin;"},
        {u"FOR I=1 TO 5 Do Begin", u"\tFOR I=1 TO 5 Do Begin;"},
        {u"N:=N+REF(C,I)", u"\t\tN:=N+REF(C,I);"},
        {u"End", u"\tEnd;"},
        {u"End", u"End;"},
        {u"X:N;", u"X:N;"},
    };
    EXPECT_EQ(IndentStatements(Elements(rows)), Output(rows));
}

TEST(IndentStatementsTest, BlockAfterTheFirstStatementKeepsAnExtraTab) {
    const std::vector<Row> rows = {
        {u"IF C>O Then Begin", u"IF C>O Then Begin;"},
        {u"A:=1", u"\tA:=1;"},
        {u"IF A>0 Then Begin", u"\t\tIF A>0 Then Begin;"},
        {u"B:=2", u"\t\t\tB:=2;"},
        {u"End", u"\t\tEnd;"},
        {u"End", u"\tEnd;"},
        {u"X:B;", u"\tX:B;"},
    };
    EXPECT_EQ(IndentStatements(Elements(rows)), Output(rows));
}

TEST(IndentStatementsTest, Cases) {
    const struct {
        const char* why;
        StatementList list;
        std::u16string expected;
    } cases[] = {
        {"an empty list", {}, u""},
        {"only the target, unchanged", {u" X:1; "}, u" X:1; "},
        {"the last element is not trimmed", {u"A:=1 ", u" X:A; "}, u"A:=1;\r\n X:A; "},
        {"the others are trimmed", {u"  A:=1  ", u"X:A;"}, u"A:=1;\r\nX:A;"},
        {"a target that ends with a line break", {u"A:=1", u"X:A;\r\n"}, u"A:=1;\r\nX:A;\r\n"},
        {"a block inside the target at the outermost level",
         {u"A:=C-O", u"IF A>0 THEN BEGIN X:=1; END;"},
         u"A:=C-O;\r\nIF A>0 THEN BEGIN X:=1; END;"},
        {"an End at the outermost level", {u"End", u"X:1"}, u"End;\r\nX:1"},
        {"an empty block changes nothing", {u"IF A Then Begin", u"End", u"X:1"}, u"IF A Then Begin;\r\nEnd;\r\nX:1"},
        {"a simple block", {u"IF A Then Begin", u"B:=1", u"End", u"X:1"},
         u"IF A Then Begin;\r\n\tB:=1;\r\nEnd;\r\nX:1"},
        {"letter case is ignored", {u"if a then begin", u"b:=1", u"end", u"x"},
         u"if a then begin;\r\n\tb:=1;\r\nend;\r\nx"},
        {"begin and end as whole words only", {u"BEGINNING:=1", u"ENDS:=2", u"X:1"}, u"BEGINNING:=1;\r\nENDS:=2;\r\nX:1"},
        {"a one-line block directly after a begin does not close the level",
         {u"IF A Then Begin", u"IF B Then Begin X:=1 End", u"X:1"},
         u"IF A Then Begin;\r\n\tIF B Then Begin X:=1 End;\r\n\t\tX:1"},
        {"empty elements are not written", {u"A:=1", u"", u"X:A"}, u"A:=1;\r\nX:A"},
        {"an empty element inside a block", {u"IF A Then Begin", u"", u"B:=1", u"End", u"X"},
         u"IF A Then Begin;\r\n\tB:=1;\r\nEnd;\r\nX"},
        {"an empty last element", {u"A:=1", u""}, u"A:=1;\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IndentStatements(c.list), c.expected);
    }
}

}  // namespace
}  // namespace quillon
