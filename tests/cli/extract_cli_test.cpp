/*
 * Runs the extractor inside the test process: tests pass arguments and input text to RunExtract
 * and compare the returned status and the two output streams with expected text. Many inputs are
 * the same moving-average formula in different line-break styles and encodings, so one expected
 * result can be checked against several forms of the source. Files a run needs go into a scratch
 * folder that the fixture makes before a test and removes after it. Status 0 stands for success, 1
 * for a run that failed and 2 for a wrong command line.
 */
#include "cli/extract_cli.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"
#include "tests/cli/moving_average.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;

// The moving-average formula in the other line-break styles, and what the
// target SIG needs of it with CR breaks (LF and CR LF: moving_average.h).
constexpr char kSourceMixed[] =
    "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nVOL5:=MA(VOL,5);\n"
    "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');";
// Without any line break the source shows no style to follow, so the target's style or else the
// platform's decides.
constexpr char kSourceOneLine[] =
    "MA5:=MA(CLOSE,5);MA10:=MA(CLOSE,10);DIFF:=MA5-MA10;VOL5:=MA(VOL,5);";
constexpr char kSourceCr[] =
    "MA5:=MA(CLOSE,5);\rMA10:=MA(CLOSE,10);\rDIFF:=MA5-MA10;\rVOL5:=MA(VOL,5);\r"
    "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');";
constexpr char kResultCr[] =
    "MA5:=MA(CLOSE,5);\rMA10:=MA(CLOSE,10);\rDIFF:=MA5-MA10;\rSIG:IF(DIFF>0,1,0);";
// A result without line breaks of the source's own takes the platform's.
const std::string kResultPlatform = kPlatformLineBreak == LineBreak::Lf ? kResultLf : kResultCrLf;
const std::string kPlatformBreak = kPlatformLineBreak == LineBreak::Lf ? "\n" : "\r\n";

// 均线:=MA(CLOSE,5); in code page 936, and the UTF-8 byte order mark.
constexpr char kJunXianGbk[] = "\xBE\xF9\xCF\xDF";
constexpr char kBom[] = "\xEF\xBB\xBF";

// Each test has its own folder, named after the process and the test, so runs side by side do not
// meet.
class ExtractCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quillon-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes unchanged and returns the path ready for a command line. The temporary
    // stream closes with its statement, so the file is complete by then. The same name again
    // replaces the earlier content.
    std::string File(const std::string& name, const std::string& bytes) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Names a path without creating it; a test must not give the same name to File.
    std::string Missing(const std::string& name) const { return (dir_ / name).string(); }

    // Without an outputKind the run behaves as if written to a file or pipe, which adds no closing
    // line break and keeps the source's encoding.
    static Outcome Extract(const std::vector<std::string>& args, const std::string& input = "",
                           OutputKind outputKind = OutputKind::FileOrPipe) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunExtract(args, in, out, err, outputKind);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

TEST_F(ExtractCli, ResultFollowsTheSourcesLineBreaks) {
    // A source with one style keeps it, whatever the target uses: the LF at the end of a target
    // goes out as CR LF. Mixed breaks count as no style, and a source without breaks looks to the
    // target before falling back on the platform.
    const struct {
        const char* name;
        std::string source;
        std::string target;
        std::string result;
    } cases[] = {
        {"CR LF stays CR LF", kSourceCrLf, kTarget, kResultCrLf},
        {"LF comes back as LF", kSourceLf, kTarget, kResultLf},
        {"CR only keeps its statements and comes back as CR", kSourceCr, kTarget, kResultCr},
        {"mixed takes the platform's", kSourceMixed, kTarget, kResultPlatform},
        {"one line takes the platform's", kSourceOneLine, kTarget, kResultPlatform},
        {"one line follows an LF target", kSourceOneLine, std::string(kTarget) + "\nX:SIG;",
         std::string(kResultLf) + "\nX:SIG;"},
        {"an LF target goes out as CR LF", kSourceCrLf, std::string(kTarget) + "\n",
         std::string(kResultCrLf) + "\r\n"},
        {"empty source gives the target", "", kTarget, kTarget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Extract({"--target", c.target}, c.source);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.result);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ExtractCli, ExactHandsLineBreaksOverUnchanged) {
    EXPECT_EQ(Extract({"--exact", "--target", kTarget}, kSourceCrLf).out, kResultCrLf);
    // The engine sees each LF as part of the next head, so nothing is collected.
    EXPECT_EQ(Extract({"--exact", "--target", kTarget}, kSourceLf).out, kTarget);
    // The target's LF stays an LF after CR LF lines, where a run without --exact turns it into CR
    // LF.
    EXPECT_EQ(Extract({"--exact", "--target", std::string(kTarget) + "\n"}, kSourceCrLf).out,
              std::string(kResultCrLf) + "\n");
}

TEST_F(ExtractCli, GbkSourceComesBackInGbk) {
    const std::string gbk = kJunXianGbk;
    const std::string source = File("gbk.txt", gbk + ":=MA(CLOSE,5);\nVOL5:=MA(VOL,5);");
    const std::string expected = gbk + ":=MA(CLOSE,5);\nX:" + gbk + ";";

    // The argument is UTF-8, yet its 均线 must match the GBK name in the source and be written back
    // in GBK.
    const Outcome fromArgument = Extract({"--target", "X:均线;", source});
    EXPECT_EQ(fromArgument.status, 0) << fromArgument.err;
    EXPECT_EQ(fromArgument.out, expected);

    const std::string target = File("gbk.target", "X:" + gbk + ";");
    EXPECT_EQ(Extract({"--target-file", target, source}).out, expected);
    EXPECT_EQ(Extract({"--encoding", "gbk", "--target-file", target, source}).out, expected);
    // The target may come from a UTF-8 file while the source is GBK.
    EXPECT_EQ(Extract({"--target-file", File("utf8.target", "X:均线;"), source}).out, expected);
}

TEST_F(ExtractCli, ByteOrderMarkIsKept) {
    // The mark must come back exactly once at the front, and must not become part of the first
    // name, or MA5 would not be found and its line would be lost.
    const Outcome run = Extract({"--target", kTarget, File("bom.txt", kBom + std::string(kSourceLf))});
    EXPECT_EQ(run.out, kBom + std::string(kResultLf));
    // A target file's mark is only an encoding mark.
    EXPECT_EQ(Extract({"--target-file", File("bom.target", kBom + std::string(kTarget))}, kSourceCrLf).out,
              kResultCrLf);
}

TEST_F(ExtractCli, TargetFromStandardInputWithSourceFile) {
    const Outcome run = Extract({"--target-file", "-", File("s.txt", kSourceCrLf)}, kTarget);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kResultCrLf);
}

TEST_F(ExtractCli, FailuresExplainAndWriteNothing) {
    const std::string gbkSource = File("gbk.txt", std::string(kJunXianGbk) + ":=1;\n");
    const std::string missing = Missing("missing.txt");
    // The offsets count bytes from 0. In the broken GBK input the five bytes of A:=1; precede
    // \x81, hence 5. In A\xFF\x81\x7F UTF-8 stops at \xFF, offset 1, and GBK at \x81, offset 2,
    // since \x7F cannot follow it. In the input with a stray byte, 注 takes three bytes in UTF-8,
    // so \x80 stands at 32.
    const struct {
        const char* name;
        // The NUL case gives its string's length explicitly, as a plain literal would be cut at
        // the NUL and the file would hold only X:A.
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
        {"missing source", {"--target", kTarget, missing}, "",
         "cannot read '" + missing + "': No such file or directory"},
        {"missing target file", {"--target-file", missing}, kSourceCrLf,
         "cannot read '" + missing + "': No such file or directory"},
        {"directory as source", {"--target", kTarget, dir_.string()}, "",
         "cannot read '" + dir_.string() + "': Is a directory"},
        {"empty target", {"--target="}, kSourceCrLf, "the target is empty or only spaces"},
        {"space target", {"--target", "   "}, kSourceCrLf, "the target is empty or only spaces"},
        {"space target file", {"--target-file", File("blank.target", "  ")}, kSourceCrLf,
         "the target is empty or only spaces"},
        {"forced UTF-8 on GBK", {"--encoding", "utf-8", "--target", kTarget, gbkSource}, "",
         "'" + gbkSource + "' is not valid UTF-8 at byte offset 0"},
        {"forced UTF-8 on a GBK target",
         {"--encoding", "utf-8", "--target-file", File("gbk.target", kJunXianGbk)}, kSourceCrLf,
         "the target file '" + (dir_ / "gbk.target").string() + "' is not valid UTF-8 at byte offset 0"},
        {"forced GBK on broken GBK", {"--encoding", "gbk", "--target", kTarget}, "A:=1;\x81 ",
         "standard input is not valid GBK at byte offset 5"},
        {"undecodable either way", {"--target", kTarget}, "A\xFF\x81\x7F",
         "standard input is neither valid UTF-8 (byte offset 1) nor valid GBK (byte offset 2)"},
        {"UTF-8 with a stray byte", {"--target", "R:C;"}, "A:=1; {注}\r\nB:=A+1;\r\nC:=B; // x\x80\r\n",
         "standard input is not valid UTF-8 at byte offset 32 but holds UTF-8 characters, so it is not "
         "taken for GBK; pass --encoding gbk if it is GBK"},
        {"target argument not UTF-8", {"--target", kJunXianGbk}, kSourceCrLf,
         "--target is not valid UTF-8; put the target in a file and use --target-file"},
        {"target outside GBK", {"--target", "A:=1;\nX:'😀';", gbkSource}, "",
         "the target cannot be written in GBK, the source's encoding: U+1F600 on line 2 has no GBK "
         "form"},
        {"control character in the target", {"--target", "X:\x1B;"}, kSourceCrLf,
         "--target holds the control character U+001B"},
        // Not "nul.target": NUL with any extension is a device on Windows.
        {"NUL in the target file", {"--target-file", File("zero-byte.target", std::string("X:A\0;", 5))},
         kSourceCrLf,
         "the target file '" + (dir_ / "zero-byte.target").string() +
             "' holds a NUL byte at byte offset 3, so it is not a text file"},
        {"unknown output", {"--output", "SIGNAL"}, kSourceCrLf,
         "standard input: no statement defines output 'SIGNAL'"},
        {"blank output name", {"--output", " "}, kSourceCrLf, "the output name is empty or only spaces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Extract(c.args, c.input);
        EXPECT_EQ(run.status, 1);
        // A failure must leave standard output empty, so that a redirected file never holds part
        // of a result.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quillon-extract: " + c.message + "\n");
    }
}

TEST_F(ExtractCli, WrongCommandLinesGetTheUsage) {
    // The first list spells out its type so that the compiler can deduce it for the others. The
    // empty list is a call without arguments, and the last one mixes --batch with a target.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frobnicate"}, {"--target"}, {}, {"--batch", "--target", "X"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = Extract(args, kSourceCrLf);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("quillon-extract: ")) << run.err;
        // The leading line break requires the usage to start on a line of its own, after the
        // message.
        EXPECT_NE(run.err.find("\nUsage: quillon-extract --output NAME"), std::string::npos) << run.err;
    }
}

TEST_F(ExtractCli, HelpAndVersionGoToStandardOutput) {
    const Outcome help = Extract({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: quillon-extract --output NAME")) << help.out;
    for (const char* said : {"--batch", "UTF-16LE", "GBK", "64 MiB", "already be cut out of FILE", "broken UTF-8",
                             "--exact applies to every line", "--graph [--output NAME",
                             "samples/ma_cross_whole.txt | dot -Tsvg -o sig.svg"}) {
        EXPECT_NE(help.out.find(said), std::string::npos) << said;
    }
    EXPECT_NE(help.out.find(kPlatformLineBreak == LineBreak::Lf ? "system's (LF)" : "system's (CR LF)"),
              std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome version = Extract({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quillon-extract " QUILLON_VERSION "\n");
}

TEST_F(ExtractCli, BatchFailsWhenALineFails) {
    const std::string good = R"({"source": "A:=1;B:=2;", "target": "X:A;"})";
    const Outcome ok = Extract({"--batch"}, good + "\n" + good + "\n");
    EXPECT_EQ(ok.status, 0);
    // The backslashes are doubled because the line break stands in the JSON as an escape; a real
    // one would split the object over two lines.
    const std::string result = "{\"result\":\"A:=1;" +
                               std::string(kPlatformLineBreak == LineBreak::Lf ? "\\n" : "\\r\\n") +
                               "X:A;\"}\n";
    EXPECT_EQ(ok.out, result + result);
    EXPECT_EQ(ok.err, "");

    const Outcome bad = Extract({"--batch", File("lines.jsonl", "[]\n" + good)});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "{\"error\":\"line 1: not a JSON object\"}\n" + result);
    EXPECT_EQ(bad.err, "quillon-extract: line 1: not a JSON object\n");

    EXPECT_EQ(Extract({"--batch", Missing("none.jsonl")}).status, 1);
}

TEST_F(ExtractCli, OutputNameCutsTheStatementOutOfTheSource) {
    // The name is given as SIG but written as sig with a blank before the colon, so the match
    // ignores case and that blank. The statement goes out in its own spelling, without the comment
    // before it or the line break after it.
    const std::string whole = std::string(kSourceLf) + "\n{the signal}\nsig : IF(DIFF>0,1,0);\n";
    const Outcome run = Extract({"--output", "SIG"}, whole);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\nsig : IF(DIFF>0,1,0);");
    // The same with --target and the whole formula gives the target twice.
    EXPECT_NE(Extract({"--target", kTarget}, std::string(kSourceLf) + "\n" + kTarget).out, kResultLf);
}

// The order of the options does not matter: SIG comes first because the source defines it first,
// and the two statements are joined with no break between them.
TEST_F(ExtractCli, SeveralOutputsJoinTheTargetInSourceOrder) {
    const std::string whole = std::string(kSourceLf) + "\nSIG:IF(DIFF>0,1,0);\nVOLSIG:VOL>VOL5;\nIF SIG THEN T:MA5;";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {"two outputs, named out of order", {"--output", "VOLSIG", "--output", "SIG"},
         "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\nVOL5:=MA(VOL,5);\n"
         "SIG:IF(DIFF>0,1,0);VOLSIG:VOL>VOL5;",
         ""},
        {"an output inside an IF takes the IF", {"--output=T"},
         "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\nSIG:IF(DIFF>0,1,0);\nIF SIG THEN T:MA5;",
         "quillon-extract: 'T' is defined inside an IF block (line 8): the whole block is the target\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Extract(c.args, whole);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // SIG exists, so only the two unknown names are listed, in one message, and nothing is written
    // for the one that was found.
    const Outcome missing = Extract({"--output", "SIG", "--output", "NOPE", "--output", "信号"}, whole);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "quillon-extract: standard input: no statement defines outputs 'NOPE', '信号'\n");
}

TEST_F(ExtractCli, ListOutputsAloneAndInBatch) {
    const std::string gbk = std::string(kJunXianGbk) + ":=MA(CLOSE,5);\r\nSIG:" + kJunXianGbk + ";\r\n" +
                            "\xD0\xC5\xBA\xC5:SIG;\r\nIF SIG THEN T:1;";  // the third is named 信号
    const Outcome listed = Extract({"--list-outputs", File("f.txt", gbk)});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The names come out in UTF-8 although the source is GBK. Fields are separated by tabs, and an
    // output inside an IF block gets a third.
    EXPECT_EQ(listed.out, "2\tSIG\n3\t信号\n4\tT\tinside an IF block\n");

    const Outcome none = Extract({"--list-outputs"}, "A:=1;");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");

    const Outcome batch = Extract({"--batch", "--list-outputs"}, "{\"source\": \"A:1;\\rB:=A;\\rC:B;\"}\n");
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, "{\"outputs\":[{\"line\":1,\"name\":\"A\"},{\"line\":3,\"name\":\"C\"}]}\n");

    // C and A form the target and follow the source's order, whichever way the request lists them.
    // B, which C uses, goes in front although the source has it between them. In the second
    // request the one unknown name fails the line, even though A exists.
    const Outcome answers = Extract(
        {"--batch"}, "{\"source\": \"A:1;\\nB:2;\\nC:A+B;\", \"output\": [\"C\", \"A\"]}\n"
                     "{\"source\": \"A:1;\", \"output\": [\"A\", \"Z\"]}\n");
    EXPECT_EQ(answers.status, 1);
    EXPECT_EQ(answers.out, "{\"result\":\"B:2;\\nA:1;C:A+B;\"}\n"
                           "{\"error\":\"line 2: no statement defines output 'Z'\"}\n");
}

TEST_F(ExtractCli, TerminalGetsALineBreakAfterTheResult) {
    // The added break follows the result's own style, so a shell prompt starts on a new line.
    EXPECT_EQ(Extract({"--target", kTarget}, kSourceLf, OutputKind::Terminal).out,
              std::string(kResultLf) + "\n");
    EXPECT_EQ(Extract({"--target", kTarget}, kSourceCrLf, OutputKind::Terminal).out,
              std::string(kResultCrLf) + "\r\n");
    // One that ends in a line break already gets no second.
    EXPECT_EQ(Extract({"--target", std::string(kTarget) + "\n"}, kSourceLf, OutputKind::Terminal).out,
              std::string(kResultLf) + "\n");
    EXPECT_EQ(Extract({"--target", kTarget}, kSourceOneLine, OutputKind::Terminal).out,
              "MA5:=MA(CLOSE,5);" + kPlatformBreak + "MA10:=MA(CLOSE,10);" + kPlatformBreak +
                  "DIFF:=MA5-MA10;" + kPlatformBreak + kTarget + kPlatformBreak);
    EXPECT_EQ(Extract({"--target", kTarget}, kSourceLf).out, kResultLf);
}

TEST_F(ExtractCli, ConsoleGetsTheResultInUtf8WhateverTheSourceIs) {
    // 均线 in UTF-8; the console shows characters, so the source's encoding
    // and byte order mark stay with files and pipes.
    const std::string junXian = "\xE5\x9D\x87\xE7\xBA\xBF";
    const std::string target = "SIG:IF(" + junXian + ">0,1,0);";
    const std::string utf8Source = junXian + ":=MA(CLOSE,5);\nVOL5:=MA(VOL,5);";
    const std::string gbkSource = std::string(kJunXianGbk) + ":=MA(CLOSE,5);\nVOL5:=MA(VOL,5);";
    // The mark is put in front by hand. std::get throws if EncodeText returned its other
    // alternative, so an encoding failure stops the test here.
    const std::string utf16Source =
        "\xFF\xFE" + std::get<std::string>(EncodeText(u"均线:=MA(CLOSE,5);\nVOL5:=MA(VOL,5);", Encoding::Utf16Le));
    const std::string shown = junXian + ":=MA(CLOSE,5);\n" + target + "\n";
    const struct {
        const char* name;
        std::string source;
        std::string toFile;
    } cases[] = {
        {"UTF-8", utf8Source, junXian + ":=MA(CLOSE,5);\n" + target},
        {"UTF-8 with its mark", kBom + utf8Source, kBom + junXian + ":=MA(CLOSE,5);\n" + target},
        {"GBK", gbkSource, std::string(kJunXianGbk) + ":=MA(CLOSE,5);\nSIG:IF(" + kJunXianGbk + ">0,1,0);"},
        {"UTF-16LE", utf16Source,
         "\xFF\xFE" + std::get<std::string>(EncodeText(u"均线:=MA(CLOSE,5);\nSIG:IF(均线>0,1,0);", Encoding::Utf16Le))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome console = Extract({"--target", target}, c.source, OutputKind::Console);
        EXPECT_EQ(console.status, 0) << console.err;
        EXPECT_EQ(console.out, shown);
        // The same input to a file or pipe keeps the source's encoding and mark, which shows that
        // the output kind alone makes the difference.
        EXPECT_EQ(Extract({"--target", target}, c.source).out, c.toFile);
    }
}

TEST_F(ExtractCli, LongResultsStreamOutWhole) {
    // Far more than one piece of output; the engine's CR LF at 65,535 and
    // 65,536 straddles the first seam and must still become one LF.
    std::string source = "A:=11;\n";
    // In the engine's CR LF form the first line takes 8 characters and each line added here 9, so
    // the CR of the line added at step i stands at 15 + 9i; i = 7280 gives 65,535. A change to the
    // length of either statement can move the CR LF off the seam.
    for (int i = 0; i < 20000; ++i) {
        source += "A:=A+1;\n";
    }
    const Outcome run = Extract({"--target", "X:A;"}, source);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), source.size() + 4);
    // A plain comparison in EXPECT_TRUE keeps a failure from printing two texts of about 160,000
    // bytes.
    EXPECT_TRUE(run.out == source + "X:A;");
}

TEST_F(ExtractCli, FailedWriteIsAFailure) {
    std::istringstream in(kSourceCrLf);
    std::ostringstream out;
    std::ostringstream err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunExtract({"--target", kTarget}, in, out, err), 1);
    EXPECT_EQ(err.str(), "quillon-extract: cannot write to standard output\n");
}

TEST_F(ExtractCli, GraphIsUtf8DotWithLfWhateverTheSource) {
    const std::string gbk = kJunXianGbk;
    // Nodes are numbered in source order, but a target goes last: with --output DIFF that
    // statement is s4, after VOL5 and DRAWTEXT, while a target given as text adds s5 to the five
    // of the source. Arrows run from a definition to the statement that uses it. Without a target
    // nothing is filled.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string source;
        std::vector<std::string> lines;  // each must be in the output
        std::vector<std::string> absent;
    } cases[] = {
        {"the whole formula, CR LF source",
         {"--graph"},
         kSourceCrLf,
         {"  s0 [label=\"MA5\", tooltip=\"MA5:=MA(CLOSE,5)\"];",
          "  s4 [label=\"DRAWTEXT(CROSS(MA5,MA10),LOW,'X')\", tooltip=\"DRAWTEXT(CROSS(MA5,MA10),LOW,'X')\", "
          "style=\"rounded\"];",
          "  s0 -> s2;", "  s1 -> s4;"},
         {"filled", "\r"}},
        {"an output marks what it keeps; an LF source",
         {"--graph", "--output", "DIFF"},
         kSourceLf,
         {"  s0 [label=\"MA5\", tooltip=\"MA5:=MA(CLOSE,5)\", style=\"filled,bold\", fillcolor=\"#cfe3ff\"];",
          "  s2 [label=\"VOL5\", tooltip=\"VOL5:=MA(VOL,5)\"];",
          "  s4 [label=\"DIFF\", tooltip=\"DIFF:=MA5-MA10;\", style=\"filled,bold\", fillcolor=\"#cfe3ff\", "
          "peripheries=2];"},
         {"\r"}},
        {"a target given as text, a CR source",
         {"--graph", "--target", kTarget},
         kSourceCr,
         {"  s5 [label=\"SIG\", tooltip=\"SIG:IF(DIFF>0,1,0);\", style=\"filled,bold\", fillcolor=\"#cfe3ff\", "
          "peripheries=2];",
          "  s2 -> s5;"},
         {"\r"}},
        {"a GBK source: names in Chinese come out in UTF-8",
         {"--graph", "--output", "X"},
         gbk + ":=MA(CLOSE,5);\r\nVOL5:=MA(VOL,5);\r\nX:" + gbk + ";\r\n",
         {"  s0 [label=\"均线\", tooltip=\"均线:=MA(CLOSE,5)\", style=\"filled,bold\", fillcolor=\"#cfe3ff\"];",
          "  s0 -> s2;"},
         {gbk, "\r"}},
        {"a UTF-8 source's byte order mark stays out",
         {"--graph"},
         kBom + std::string(kSourceLf),
         {"digraph formula {"},
         {kBom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back(File("graph.txt", c.source));
        const Outcome run = Extract(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // The output opens with a DOT comment line, so a byte order mark in front would fail here.
        EXPECT_TRUE(run.out.starts_with("// ")) << run.out;
        EXPECT_TRUE(run.out.ends_with("}\n")) << run.out;
        for (const std::string& line : c.lines) {
            // The line breaks on both sides make this match a whole line, so an extra attribute at
            // the end is noticed.
            EXPECT_NE(run.out.find("\n" + line + "\n"), std::string::npos) << line << "\nin\n" << run.out;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\nin\n" << run.out;
        }
    }
}

TEST_F(ExtractCli, GraphFailsLikeAnExtraction) {
    const Outcome unknown = Extract({"--graph", "--output", "NOPE"}, kSourceCrLf);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "quillon-extract: standard input: no statement defines output 'NOPE'\n");

    const Outcome missing = Extract({"--graph", Missing("none.txt")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;

    // The two options cannot be combined, which is a usage error and not a failed run, hence
    // status 2.
    const Outcome batch = Extract({"--graph", "--batch"});
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.out, "");
}

}  // namespace
}  // namespace quillon::cli
