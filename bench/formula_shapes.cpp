#include "bench/formula_shapes.h"

#include "engine/decimal_index.h"

namespace quillon::bench {
namespace {

std::u16string Number(std::size_t n) { return Decimal(n); }

// Joins the pieces in order. (Chains of operator+ on u16string trip a false
// -Wrestrict warning in GCC 12 at -O2.)
template <typename... Pieces>
std::u16string Cat(const Pieces&... pieces) {
    std::u16string text;
    (text.append(pieces), ...);
    return text;
}

// Appends lines made by `line(i)` until the text reaches `size` characters;
// returns how many lines were written.
template <typename Line>
std::size_t Fill(std::u16string& text, std::size_t size, Line&& line) {
    std::size_t count = 0;
    while (text.size() < size) {
        text += line(count++);
    }
    return count;
}

// A1:=CLOSE; A2:=A1+... : every statement feeds the next, all are needed.
Formula Chain(std::size_t size) {
    Formula f;
    const std::size_t n = Fill(f.source, size, [](std::size_t i) {
        return i == 0 ? std::u16string(u"A0:=MA(CLOSE,5);\r\n")
                      : Cat(u"A", Number(i), u":=A", Number(i - 1), u"*0.9+CLOSE*0.1;\r\n");
    });
    f.target = Cat(u"RES:A", Number(n - 1), u";");
    return f;
}

// Many independent outputs; the target needs one short chain of them.
Formula Wide(std::size_t size) {
    Formula f;
    Fill(f.source, size, [](std::size_t i) {
        return Cat(u"V", Number(i), u":=MA(CLOSE,", Number(i % 50 + 2), u")-REF(LOW,",
                   Number(i % 7), u");\r\n");
    });
    f.target = u"RES:V3+V7;";
    return f;
}

// One IF ... THEN BEGIN ... END ELSE BEGIN ... END nest of `depth` levels,
// with needed statements at every level, numbered from `first`.
std::u16string IfElseNest(std::size_t first, std::size_t depth) {
    std::u16string opening;
    std::u16string closing;
    for (std::size_t level = 0; level < depth; ++level) {
        const std::u16string d = Number(first + level);
        opening += Cat(u"IF C>REF(C,", d, u") THEN BEGIN\r\n  X:=X+", d, u";\r\n");
        closing.insert(0, Cat(u"END ELSE BEGIN\r\n  Y:=Y-", d, u";\r\nEND;\r\n"));
    }
    return Cat(opening, closing);
}

// Nests 16 levels deep, one after the other.
Formula NestedIfElse(std::size_t size) {
    Formula f{u"VARIABLE:X:=0,Y:=0;\r\n", u"RES:X+Y;"};
    for (std::size_t first = 0; f.source.size() < size; first += 16) {
        f.source += IfElseNest(first, 16);
    }
    return f;
}

// A single nest as deep as the size allows. The result's indentation grows
// with the square of the depth (one more tab per level on every line), so
// this shape shows the cost of writing that output, not of the reduction.
Formula OneDeepNest(std::size_t size) {
    Formula f{u"VARIABLE:X:=0,Y:=0;\r\n", u"RES:X+Y;"};
    f.source += IfElseNest(0, size / 75);
    return f;
}

// FOR loops whose variable the body uses: all of them stay.
Formula LoopsThatStay(std::size_t size) {
    Formula f{u"VARIABLE:S:=0;\r\n", {}};
    Fill(f.source, size, [](std::size_t i) {
        return Cat(u"FOR I=1 TO ", Number(i % 20 + 2), u" DO BEGIN\r\n  S:=S+REF(CLOSE,I)*",
                   Number(i), u";\r\nEND;\r\n");
    });
    f.target = u"RES:S;";
    return f;
}

// FOR loops with a BREAK whose variable nothing uses: all are resolved.
Formula LoopsResolved(std::size_t size) {
    Formula f{u"VARIABLE:CNT:=0;\r\n", {}};
    Fill(f.source, size, [](std::size_t i) {
        return Cat(u"FOR I=1 TO ", Number(i % 9 + 2), u" DO BEGIN\r\n  CNT:=CNT+", Number(i),
                   u";\r\n  IF CNT>", Number(i * 3), u" THEN BEGIN\r\n    BREAK;\r\n  END;\r\nEND;\r\n");
    });
    f.target = u"RES:CNT;";
    return f;
}

// Long INPUT declarations; the statements use every third parameter.
Formula LongInputs(std::size_t size) {
    Formula f;
    std::u16string uses;
    std::size_t count = 0;
    while (f.source.size() + uses.size() < size) {
        std::u16string declaration = u"INPUT:";
        for (std::size_t k = 0; k < 40 && f.source.size() + declaration.size() < size; ++k) {
            declaration += Cat(k == 0 ? u"" : u",", u"P", Number(count), u"(", Number(count % 90 + 1),
                               u",1,100,1)");
            if (count % 3 == 0) {
                uses += Cat(u"U", Number(count), u":=MA(CLOSE,P", Number(count), u");\r\n");
            }
            ++count;
        }
        f.source += Cat(declaration, u";\r\n");
    }
    f.source += uses;
    f.target = u"RES:U0";
    for (std::size_t i = 3; i < count; i += 3) {
        f.target += Cat(u"+U", Number(i));
    }
    f.target += u";";
    return f;
}

// More comment than code.
Formula CommentHeavy(std::size_t size) {
    Formula f;
    const std::size_t n = Fill(f.source, size, [](std::size_t i) {
        return Cat(u"{ block comment ", Number(i), u": IF THEN BEGIN END FOR DO }\r\nM", Number(i),
                   u":=MA(CLOSE,", Number(i % 30 + 2), u"); // then begin end ", Number(i), u"\r\n");
    });
    f.target = Cat(u"RES:M", Number(n / 2), u"+M", Number(n - 1), u";");
    return f;
}

// Every statement holds the block keywords: IF, THEN, ELSE, BEGIN, END,
// FOR, DO, BREAK and EXIT, each line a small nest of its own.
Formula KeywordSoup(std::size_t size) {
    Formula f{u"VARIABLE:S:=0;\r\n", u"RES:S;"};
    Fill(f.source, size, [](std::size_t i) {
        const std::u16string d = Number(i);
        return Cat(u"IF C>", d, u" THEN BEGIN FOR I=1 TO 3 DO BEGIN S:=S+I; IF S>", d,
                   u" THEN BREAK; END; END ELSE BEGIN IF C<", d, u" THEN EXIT; T", d, u":=S; END;\r\n");
    });
    return f;
}

// IF ... THEN BEGIN ... END ELSE BEGIN IF ... : each ELSE BEGIN opens the
// next level, so the chain is one nest as deep as it is long.
Formula ElseBeginChain(std::size_t size) {
    Formula f{u"VARIABLE:X:=0;\r\n", u"RES:X;"};
    std::size_t levels = 0;
    while (f.source.size() + levels * 6 < size) {
        const std::u16string d = Number(levels++);
        f.source += Cat(u"IF C>REF(C,", d, u") THEN BEGIN\r\n  X:=X+", d, u";\r\nEND ELSE BEGIN\r\n");
    }
    f.source += u"X:=X-1;\r\n";
    for (std::size_t k = 0; k < levels; ++k) {
        f.source += u"END;\r\n";
    }
    return f;
}

// IF ... THEN ...; ELSE IF ... THEN ...; ELSE ...: single-statement
// branches, each ELSE taking in the rest of the chain.
Formula DeepElseNest(std::size_t size) {
    Formula f{u"VARIABLE:X:=0;\r\n", u"RES:X;"};
    Fill(f.source, size, [](std::size_t i) {
        const std::u16string d = Number(i);
        return Cat(u"IF C>REF(C,", d, u") THEN X:=X+", d, u"; ELSE\r\n");
    });
    f.source += u"X:=0;\r\n";
    return f;
}

// Thousands of tiny statements on one line, all needed.
Formula TinyStatementsOnOneLine(std::size_t size) {
    Formula f{{}, u"RES:X;"};
    Fill(f.source, size, [](std::size_t i) { return i % 2 == 0 ? std::u16string(u"X:=X+1;") : u"Y:=X;"; });
    return f;
}

// Array element names: every statement's name is X, cut before its '['.
Formula ArrayNames(std::size_t size) {
    Formula f{u"VARIABLE:X[1000]:=0;\r\n", u"RES:X[5];"};
    Fill(f.source, size, [](std::size_t i) {
        return Cat(u"X[", Number(i % 1000 + 1), u"]:=X[", Number(i % 1000), u"]*0.9+CLOSE*0.1;\r\n");
    });
    return f;
}

// Many INPUT declarations of one parameter each, every one of them used.
Formula ManyInputsUsed(std::size_t size) {
    Formula f{{}, u"RES:S;"};
    std::u16string uses;
    for (std::size_t i = 0; f.source.size() + uses.size() < size; ++i) {
        const std::u16string d = Number(i);
        f.source += Cat(u"INPUT:P", d, u"(", Number(i % 90 + 1), u",1,100,1);\r\n");
        uses += Cat(u"S:=S+P", d, u";\r\n");
    }
    f.source += uses;
    return f;
}

// Shapes for the explaining call: each makes some reason costly to find
// (a walk over a loop's body, the later users of a name, the lines of a
// long target) if it were looked for anew for every line.

// FOR loops nested as deep as the size allows, no variable used: every loop
// is taken apart, each holding all the loops inside it; with `breaks`, each
// loop has a Break that holds its variable.
Formula NestedLoops(std::size_t size, bool breaks) {
    Formula f{u"VARIABLE:S:=0;\r\n", u"RES:S;"};
    std::size_t depth = 0;
    while (f.source.size() + depth * 6 + 20 < size) {
        const std::u16string d = Number(depth++);
        f.source += Cat(u"FOR I", d, u"=1 TO 2 DO BEGIN\r\n");
        if (breaks) {
            f.source += Cat(u"IF S>I", d, u" THEN BREAK;\r\n");
        }
    }
    f.source += u"S:=S+1;\r\n";
    for (std::size_t k = 0; k < depth; ++k) {
        f.source += u"END;\r\n";
    }
    return f;
}

Formula NestedUnusedLoops(std::size_t size) { return NestedLoops(size, false); }
Formula NestedLoopBreaks(std::size_t size) { return NestedLoops(size, true); }

// Independent outputs, and a target that needs every one of them.
Formula WideTarget(std::size_t size) {
    Formula f{{}, u"RES:0"};
    for (std::size_t i = 0; f.source.size() + f.target.size() < size; ++i) {
        const std::u16string d = Number(i);
        f.source += Cat(u"V", d, u":=MA(CLOSE,", Number(i % 50 + 2), u");\r\n");
        f.target += Cat(u"+V", d);
    }
    f.target += u";";
    return f;
}

// Independent outputs, each one line of a target of as many lines.
Formula LongTarget(std::size_t size) {
    Formula f;
    for (std::size_t i = 0; f.source.size() + f.target.size() < size; ++i) {
        const std::u16string d = Number(i);
        f.source += Cat(u"V", d, u":=MA(CLOSE,", Number(i % 50 + 2), u");\r\n");
        f.target += Cat(i == 0 ? u"" : u"\r\n", u"R", d, u":V", d, u";");
    }
    return f;
}

// One INPUT declaration with every parameter used.
Formula InputsAllUsed(std::size_t size) {
    Formula f{u"INPUT:", u"RES:S;"};
    std::u16string uses;
    for (std::size_t i = 0; f.source.size() + uses.size() < size; ++i) {
        const std::u16string d = Number(i);
        f.source += Cat(i == 0 ? u"" : u",", u"P", d, u"(", Number(i % 90 + 1), u",1,100,1)");
        uses += Cat(u"S:=S+P", d, u";\r\n");
    }
    f.source += Cat(u";\r\n", uses);
    return f;
}

// X:=X+1 over and over, used by nothing but the line of a loop that is
// taken apart: every one of them goes once the loop has.
Formula SlicedRepeats(std::size_t size) {
    Formula f{u"VARIABLE:S:=0;\r\n", u"RES:S;"};
    const std::u16string_view loop = u"FOR I=1 TO X DO BEGIN\r\nS:=S+1;\r\nEND;\r\n";
    Fill(f.source, size - loop.size(), [](std::size_t) { return std::u16string(u"X:=X+1;\r\n"); });
    f.source += loop;
    return f;
}

// A chain of names of two runs each (MY_A1 is MY, '_' and A1): every use is
// searched for in the lines that hold the name's rarer run.
Formula UnderscoreNames(std::size_t size) {
    Formula f;
    const std::size_t n = Fill(f.source, size, [](std::size_t i) {
        return i == 0 ? std::u16string(u"MY_A0:=MA(CLOSE,5);\r\n")
                      : Cat(u"MY_A", Number(i), u":=MY_A", Number(i - 1), u"+MY_B", Number(i), u";\r\n");
    });
    f.target = Cat(u"RES:MY_A", Number(n - 1), u";");
    return f;
}

// IF blocks whose only statement nothing uses: every block goes empty.
Formula EmptiedBlocks(std::size_t size) {
    Formula f{u"VARIABLE:S:=0;\r\n", u"RES:S;"};
    Fill(f.source, size, [](std::size_t i) {
        const std::u16string d = Number(i);
        return Cat(u"IF C>", d, u" THEN BEGIN\r\n  Y", d, u":=S+", d, u";\r\nEND;\r\nS:=S+1;\r\n");
    });
    return f;
}

}  // namespace

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"chain", Chain},
        {"wide", Wide},
        {"nested_if_else", NestedIfElse},
        {"one_deep_nest", OneDeepNest},
        {"loops_stay", LoopsThatStay},
        {"loops_resolved", LoopsResolved},
        {"long_inputs", LongInputs},
        {"comment_heavy", CommentHeavy},
        {"keyword_soup", KeywordSoup},
        {"else_begin_chain", ElseBeginChain},
        {"deep_else_nest", DeepElseNest},
        {"tiny_statements", TinyStatementsOnOneLine},
        {"array_names", ArrayNames},
        {"many_inputs_used", ManyInputsUsed},
        {"nested_unused_loops", NestedUnusedLoops},
        {"nested_loop_breaks", NestedLoopBreaks},
        {"wide_target", WideTarget},
        {"long_target", LongTarget},
        {"inputs_all_used", InputsAllUsed},
        {"sliced_repeats", SlicedRepeats},
        {"underscore_names", UnderscoreNames},
        {"emptied_blocks", EmptiedBlocks},
    };
    return shapes;
}

}  // namespace quillon::bench
