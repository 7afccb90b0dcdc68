/*
 * Builds formula texts by appending pieces chosen with a random engine that the caller passes by
 * reference. Each draw advances that engine, so a formula depends on the seed and on everything
 * drawn before it. AppendBody and AppendOddities add to a source the caller holds; Blocks,
 * Oddities and Large call them and supply the target. The texts carry real CR LF pairs instead of
 * the ↵ notation, so they need no Expand. Large also takes a size and therefore does not fit the
 * Generator signature.
 */
#pragma once
// Generated formulas for the differential tests: chains, wide formulas,
// nested blocks and loops with Breaks, formulas holding the odd names and
// statements the rules single out, and random runs of keywords and
// punctuation. Each generator returns a source and a target.

#include "tests/engine/reference/word_search_reference.h"

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace quillon::test::formulas {

using Random = std::mt19937;

// Gives an index from 0 to count - 1, so `count` must not be 0. A test such as Pick(random, 3) ==
// 0 holds about one time in three.
inline std::size_t Pick(Random& random, std::size_t count) { return random() % count; }

struct Formula {
    std::u16string source;
    std::u16string target;
};

// Each statement reads the one before it and the target reads the last, so the target needs them
// all. With n = 3 the source assigns A0, A1 from A0 and A2 from A1, and the target is RES:A2; with
// n = 1 the loop adds nothing and the target reads A0.
inline Formula Chain(Random& random) {
    Formula f{u"A0:=MA(CLOSE,5);\r\n", {}};
    const std::size_t n = 1 + Pick(random, 12);
    for (std::size_t i = 1; i < n; ++i) {
        f.source += u"A" + reference::Decimal(i) + u":=A" + reference::Decimal(i - 1) + u"*0.9+CLOSE*0.1;\r\n";
    }
    f.target = u"RES:A" + reference::Decimal(n - 1) + u";";
    return f;
}

// Statement i subtracts some Vk with k from 0 to i, so it may name itself, and V0 has no other
// choice. The MA periods cycle through 2 to 6: i = 7 gives 7 % 5 + 2 = 4.
inline Formula Wide(Random& random) {
    Formula f;
    const std::size_t n = 3 + Pick(random, 20);
    for (std::size_t i = 0; i < n; ++i) {
        f.source += u"V" + reference::Decimal(i) + u":=MA(CLOSE," + reference::Decimal(i % 5 + 2) + u")-V" + reference::Decimal(Pick(random, i + 1)) +
                    u";\r\n";
    }
    // The two draws may name the same V. Statements that neither name leads back to are not needed
    // by the target.
    f.target = u"RES:V" + reference::Decimal(Pick(random, n)) + u"+V" + reference::Decimal(Pick(random, n)) + u";";
    return f;
}

// Statements, IF/ELSE blocks, FOR loops (block and single-statement) with
// BREAK, nested at random; names drawn from a small pool so that some are
// used and some are not.
inline void AppendBody(Random& random, std::u16string& source, std::size_t depth) {
    static constexpr std::u16string_view kNames[] = {u"X", u"Y", u"S", u"CNT", u"T", u"Q"};
    static constexpr std::u16string_view kVariables[] = {u"I", u"J", u"K"};
    const std::size_t count = 1 + Pick(random, 3);
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string name(kNames[Pick(random, std::size(kNames))]);
        const std::u16string other(kNames[Pick(random, std::size(kNames))]);
        const std::u16string variable(kVariables[Pick(random, std::size(kVariables))]);
        // Once depth is above 3 only cases 0 to 2 can come up, and these do not recurse, so the
        // nesting ends. Doubled labels (0 and 1, 5 and 6) make plain assignments and block loops
        // twice as likely as a single case.
        switch (Pick(random, depth > 3 ? 3 : 10)) {
        case 0:
        case 1:
            source += name + u":=" + other + u"+1;\r\n";
            break;
        case 2:
            source += name + u":=" + name + u"+REF(CLOSE," + variable + u");\r\n";
            break;
        case 3:
            source += u"IF " + other + u">" + reference::Decimal(Pick(random, 9)) + u" THEN BEGIN\r\n";
            AppendBody(random, source, depth + 1);
            // No semicolon yet, because an ELSE may follow this END; the one semicolon comes after
            // the last branch.
            source += u"END";
            if (Pick(random, 2) == 0) {
                source += u" ELSE BEGIN\r\n";
                AppendBody(random, source, depth + 1);
                source += u"END";
            }
            source += u";\r\n";
            break;
        case 4:
            source += u"IF " + other + u">0 THEN " + name + u":=" + other + u"*2;\r\n";
            break;
        case 5:
        case 6:
            source += u"FOR " + variable + u"=1 TO " + reference::Decimal(2 + Pick(random, 8)) + u" DO BEGIN\r\n";
            AppendBody(random, source, depth + 1);
            source += u"END;\r\n";
            break;
        case 7:
            // Nothing ties this BREAK to a loop: it may also land at the top level or in an IF
            // block outside any loop.
            source += u"IF " + other + u">" + variable + u" THEN BREAK;\r\n";
            break;
        case 8:
            source += u"IF " + other + u">3 THEN BEGIN BREAK; END;\r\n";
            break;
        default:
            // About half of these loops add their own variable, as in S:=S+I, and the others a
            // name from the pool, as in S:=S+CNT.
            source += u"FOR " + variable + u"=1 TO 3 DO " + name + u":=" + name + u"+" +
                      (Pick(random, 2) == 0 ? variable : other) + u";\r\n";
            break;
        }
    }
}

// Each declaration is present about half of the time, so the formula may use names nothing
// declares. AppendBody does not read N, M or P: they are used only by the Q statement below and by
// the target RES:Q+P.
inline Formula Blocks(Random& random) {
    Formula f;
    if (Pick(random, 2) == 0) {
        f.source += u"INPUT:N(12,1,100,1),M(5,1,50,1), P(2,1,9,1);\r\n";
    }
    if (Pick(random, 2) == 0) {
        f.source += u"VARIABLE:CNT:=0,S:=0;\r\n";
    }
    AppendBody(random, f.source, 0);
    if (Pick(random, 3) == 0) {
        // Both comment forms hold block keywords, which must not be taken for blocks.
        f.source += u"{ note: IF THEN BEGIN } Q:=N+M; // begin end\r\n";
    }
    static constexpr std::u16string_view kTargets[] = {u"RES:X;", u"RES:S+CNT;", u"R:Y+T;", u"RES:Q+P;"};
    f.target = kTargets[Pick(random, std::size(kTargets))];
    return f;
}

inline Formula Garbage(Random& random) {
    static constexpr std::u16string_view kTokens[] = {
        u"IF", u"THEN", u"ELSE", u"BEGIN", u"END", u"FOR", u"DO", u"BREAK", u"EXIT", u"INPUT", u"VARIABLE",
        u"if", u"then", u"begin", u"end", u"For", u"Do", u"I", u"J", u"X", u"S", u"N", u"=", u":=", u":", u";",
        u";", u";", u";", u" ", u" ", u" ", u"\r\n", u"\r\n", u"(", u")", u"),", u",", u"+", u">", u"[1]",
        u"{", u"}", u"//", u"1", u"TO", u"5", u"MA(C,5)", u"N(1,1,5,1)", u"TREND", u"_",
    };
    Formula f;
    // Zero to 39 tokens, so the source may be empty. Nothing is put between them: END followed by
    // X becomes the single word ENDX. Tokens listed several times come up more often.
    const std::size_t count = Pick(random, 40);
    for (std::size_t i = 0; i < count; ++i) {
        f.source += kTokens[Pick(random, std::size(kTokens))];
    }
    static constexpr std::u16string_view kTargets[] = {u"RES:X;", u"RES:S+N;", u"X:I;", u"END;", u"INPUT:N(1,1,5,1);"};
    f.target = kTargets[Pick(random, std::size(kTargets))];
    return f;
}

// Statements the rules single out, among blocks and loops: names holding
// break, begin or end, statements whose last word is a piece of a block
// keyword, Else branches left unwrapped, a declaration that takes a Begin,
// assignments repeated, names of several runs, loops whose variable is only
// in their Break, and targets of several lines.
inline void AppendOddities(Random& random, std::u16string& source) {
    // Not every entry closes what it opens: the FOR K entry has a BEGIN without an END, so
    // whatever is appended next falls inside its block.
    static constexpr std::u16string_view kOdd[] = {
        u"Y:=X AND B;\r\n",
        u"Q:=S OR END;\r\n",
        u"T:=MY_X+1;\r\n",
        u"MY_X:=MY_X+CLOSE;\r\n",
        u"BREAKX:=C;\r\n",
        u"TREND:=MA(C,5);\r\n",
        u"BEGINNER:=TREND;\r\n",
        u"INPUT:N(5,1,9,1);BEGIN X:=1; END;\r\n",
        u"IF C>O THEN BEGIN Y:=1; END ELSE X:=1;BREAK;\r\n",
        u"IF C>O THEN X:=1;BREAK;\r\n",
        u"W1:=0;\r\n",
        u"W1:=V0;\r\n",
        u"V0:=W1+1;\r\n",
        u"FOR I=1 TO 5 DO BEGIN\r\nS:=S+C;\r\nIF S>REF(C,I) THEN BREAK;\r\nEND;\r\n",
        u"FOR I=1 TO 5 DO BEGIN\r\nX:=REF(C,I);\r\nY:=X AND B;\r\nIF C>REF(C,I) THEN BREAK;\r\nEND;\r\n",
        u"FOR I=1 TO 5 DO BEGIN\r\nBREAKX:=C;\r\nEND;\r\n",
        u"VARIABLE:V:=0,W1:=0;\r\n",
        u"INPUT:N(12,1,100,1),M(5,1,50,1);\r\n",
        u"INPUT:K(N,1,9,1);\r\n",
        u"INPUT:N;\r\n",
        u"FOR J=1 TO 3 DO K:=K+J;\r\n",
        u"FOR J=1 TO 3 DO K:=K+1;\r\n",
        u"FOR I:=1 TO 5 DO BEGIN X:=X+1; END;\r\n",
        u"FOR I=1 TO TRENDLEN DO BEGIN X:=X+I; END;\r\n",
        u":=5;\r\n",
        u"DRAWTEXT(C>O,L,'X');\r\n",
        u"IF C>O THEN BEGIN END;\r\n",
        u"X:=S+1 EXIT;\r\n",
        u"S:=BEGIN;\r\n",
        u"K2:=5;\r\n",
        u"INPUT:P(K2,1,9,1);\r\n",
        u"INPUT:P(K2,1,9,1),QQ(1,1,9,1);\r\n",
        u"FOR J=1 TO 3 DO FOR I=1 TO J DO S:=S+I;\r\n",
        u"FOR I=1 TO 3 DO BEGIN INPUT:P(I,1,9,1),QQ(1,1,9,1); END;\r\n",
        u"FOR I TO 5 DO BEGIN X:=X+1; END;\r\n",
        u"FOR K=1 TO 3 DO BEGIN\r\nX:=X+1;\r\n",
        u"FOR FOR=1 TO 3 DO BEGIN X:=X+1; END;\r\n",
        u"FOR 3=1 TO 3 DO BEGIN X:=X+1; END;\r\n",
        u"IF C>O THEN BEGIN FOR I=1 TO 3 DO END;\r\n",
        u"FOR I=1 TO 3 DO BEGIN\r\nBEGINNER:=I;\r\nEND;\r\n",
        u"FOR I=1 TO 3 DO BEGIN IF C>O THEN BREAK ELSE X:=1; END;\r\n",
    };
    const std::size_t count = 1 + Pick(random, 4);
    for (std::size_t i = 0; i < count; ++i) {
        if (Pick(random, 3) == 0) {
            // Starting at depth 2 leaves at most two further levels, the last of them plain
            // assignments.
            AppendBody(random, source, 2);
        }
        source += kOdd[Pick(random, std::size(kOdd))];
    }
}

inline Formula Oddities(Random& random) {
    Formula f;
    AppendOddities(random, f.source);
    static constexpr std::u16string_view kTargets[] = {u"R:X+S;",     u"R:Y+W1;",          u"R:N+K;",
                                                       u"R:BREAKX+T;", u"R:X;\r\nR2:S;", u"R:MY_X+Q;",
                                                       u"R:C;",       u"INPUT:N(1,1,5,1);", u"END;",
                                                       u"END",        u"R:QQ+X;"};
    f.target = kTargets[Pick(random, std::size(kTargets))];
    return f;
}

// Blocks, loops and the oddities above, until the source reaches `size`.
inline Formula Large(Random& random, std::size_t size) {
    Formula f = Oddities(random);
    // `size` counts UTF-16 units and is a lower bound, since the last piece may overshoot it. Each
    // piece adds at least one statement, so the loop ends; the target drawn by Oddities stays.
    while (f.source.size() < size) {
        if (Pick(random, 2) == 0) {
            AppendOddities(random, f.source);
        } else {
            AppendBody(random, f.source, 0);
        }
    }
    return f;
}

using Generator = Formula (*)(Random&);

}  // namespace quillon::test::formulas
