/*
 * Tests the mode that writes one formula file for each output a source defines. SafeFileNames is
 * checked alone first, from output names to distinct file names. The EachOutput fixture then gives
 * each test an empty folder and calls RunExtract in this process with its streams in memory, so a
 * test can compare the status, the printed list, the messages and the bytes on disk. Besides the
 * normal case these tests cover encodings, the refusal to overwrite and the errors that leave
 * nothing written.
 */
#include "cli/each_output.h"
#include "cli/extract_cli.h"
#include "tests/cli/moving_average.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::u16string>;

TEST(SafeFileNames, EveryNameAFileBothSystemsTakeAndKeepApart) {
    const struct {
        const char* name;
        // The names are handled as one list, since a name's result depends on those before it:
        // A~2, A, a gives a~3, because a meets A and ~2 is already taken. Names are compared after
        // they are made safe, so A? and A* meet as A_.
        Names names;
        // The limit of 60 counts UTF-16 units without the extension. In the last row 59 letters
        // and the two units of the emoji make 61, and a cut at 60 would split the pair, so only
        // the 59 letters stay. For a device name the underscore goes before the first dot, as
        // Windows reserves the name whatever follows that dot.
        Names files;
    } cases[] = {
        {"plain names", {u"SIG", u"信号"}, {u"SIG.txt", u"信号.txt"}},
        {"characters Windows refuses", {u"A<B>C:D\"E/F\\G|H?I*J"}, {u"A_B_C_D_E_F_G_H_I_J.txt"}},
        {"controls", {u"A\u0001B"}, {u"A_B.txt"}},
        {"trailing dots and spaces go", {u"A. .", u"..."}, {u"A.txt", u"_.txt"}},
        {"a leading dot would hide the file", {u".X"}, {u"_X.txt"}},
        {"device names, any case", {u"CON", u"nul", u"Com1", u"LPT9", u"COM0", u"CONX"},
         {u"CON_.txt", u"nul_.txt", u"Com1_.txt", u"LPT9_.txt", u"COM0.txt", u"CONX.txt"}},
        {"a device name before a dot", {u"AUX.1"}, {u"AUX_.1.txt"}},
        {"the console's names and superscript ports", {u"conin$", u"CONOUT$", u"COM\u00B9", u"LPT\u00B3"},
         {u"conin$_.txt", u"CONOUT$_.txt", u"COM\u00B9_.txt", u"LPT\u00B3_.txt"}},
        {"names that meet with case ignored", {u"sig", u"SIG", u"Sig"}, {u"sig.txt", u"SIG~2.txt", u"Sig~3.txt"}},
        {"names that meet once made safe", {u"A?", u"A*"}, {u"A_.txt", u"A_~2.txt"}},
        {"a number already taken is passed over", {u"A~2", u"A", u"a"}, {u"A~2.txt", u"A.txt", u"a~3.txt"}},
        {"full-width letters meet by ICU's case", {u"ａ", u"Ａ"}, {u"ａ.txt", u"Ａ~2.txt"}},
        {"a long name is cut to 60 characters", {std::u16string(70, u'信')},
         {std::u16string(60, u'信') + u".txt"}},
        {"a cut never halves a character", {std::u16string(59, u'A') + u"😀B"},
         {std::u16string(59, u'A') + u".txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeFileNames(c.names, u".txt"), c.files);
    }
}

// What the paths it prints put between the folder and the file.
const std::string kSeparator(1, static_cast<char>(fs::path::preferred_separator));

class EachOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders. A folder left by an earlier process with the same id is removed first;
        // remove_all does not mind a missing one.
        dir_ = fs::temp_directory_path() /
               ("quillon-each-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Paths as the command line takes them: UTF-8.
    static fs::path U8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
    // Gives the path back as UTF-8 bytes on either system, the form the arguments and the printed
    // paths use.
    std::string Path(const std::string& name) const {
        const std::u8string path = (dir_ / U8(name)).u8string();
        return std::string(path.begin(), path.end());
    }
    std::string File(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps LF and CR LF as given. Folders are not created,
        // so out/ must exist before out/C.txt.
        std::ofstream(U8(Path(name)), std::ios::binary) << bytes;
        return Path(name);
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(U8(path), std::ios::binary);
        // A file that cannot be opened reads as an empty string, so a missing file shows up only
        // against expected text that is not empty.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    static Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunExtract(args, in, out, err);
        return {status, out.str(), err.str()};
    }
    std::vector<std::string> Files(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(U8(Path(folder)))) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        // A directory is listed in no fixed order. Sorting by bytes puts the ASCII names before
        // the Chinese one.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Outputs with a Chinese name, one defined twice (SIG and sig are one name
// to the formula language, as to a file system that ignores case), one
// twice in the same spelling, and one inside an IF; LF line breaks.
constexpr char kOutputsOfEveryKind[] =
    "MA5:=MA(CLOSE,5);\n"
    "均线:MA5;\n"
    "SIG:IF(CLOSE>MA5,1,0);\n"
    "sig:SIG*2;\n"
    "X:1;\n"
    "IF SIG THEN T:MA5*2;\n"
    "X:2;\n";

TEST_F(EachOutput, OneFormulaPerOutputInTheSourcesLineBreaks) {
    const std::string source = File("f.fml", kOutputsOfEveryKind);
    const std::string folder = Path("out");
    const Outcome run = Run({"--each-output", folder, source});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string in = folder + kSeparator;
    // Outputs are listed in the order of their first statement, so X comes before T although its
    // last statement comes after. SIG and sig share one line and one file under the first
    // spelling.
    EXPECT_EQ(run.out, "均线\t" + in + "均线.fml\n" + "SIG\t" + in + "SIG.fml\n" + "X\t" + in + "X.fml\n" + "T\t" + in +
                           "T.fml\n");
    EXPECT_EQ(run.err, "quillon-extract: 'T' is defined inside an IF block (line 6): the whole block is the target\n");
    EXPECT_EQ(Files("out"), (std::vector<std::string>{"SIG.fml", "T.fml", "X.fml", "均线.fml"}));
    // Each file holds the target and only the statements it needs, as T needs SIG and sig, and
    // they need MA5. The source's final line break is not carried over.
    const struct {
        const char* file;
        std::string formula;
    } cases[] = {
        {"out/均线.fml", "MA5:=MA(CLOSE,5);\n均线:MA5;"},
        // The last statement of the name, as --output SIG takes it.
        {"out/SIG.fml", "MA5:=MA(CLOSE,5);\nSIG:IF(CLOSE>MA5,1,0);\nsig:SIG*2;"},
        {"out/X.fml", "X:1;\nX:2;"},  // the last X as the target, which keeps the one before
        {"out/T.fml", "MA5:=MA(CLOSE,5);\nSIG:IF(CLOSE>MA5,1,0);\nsig:SIG*2;\nIF SIG THEN T:MA5*2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Read(Path(c.file)), c.formula);
    }
}

TEST_F(EachOutput, KeepsGbkAndItsByteOrderMarkFree) {
    // 均线:=MA(C,5); 信号:均线; in code page 936, CR LF.
    const std::string junXian = "\xBE\xF9\xCF\xDF";
    const std::string xinHao = "\xD0\xC5\xBA\xC5";
    const std::string source = File("g.txt", junXian + ":=MA(C,5);\r\n" + xinHao + ":" + junXian + ";\r\n");
    const Outcome run = Run({"--each-output", Path("out"), "--encoding", "gbk", source});
    ASSERT_EQ(run.status, 0) << run.err;
    // The file name comes from the decoded text, while the contents go back to the bytes of the
    // source's code page.
    EXPECT_EQ(Read(Path("out/信号.txt")), junXian + ":=MA(C,5);\r\n" + xinHao + ":" + junXian + ";");
    // Standard input gives .txt files too, and a byte order mark stays.
    const Outcome piped = Run({"--each-output", Path("bom")}, "\xEF\xBB\xBFZ:1;");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(Read(Path("bom/Z.txt")), "\xEF\xBB\xBFZ:1;");
}

TEST_F(EachOutput, RefusesToOverwriteBeforeWritingAnything) {
    const std::string source = File("f.txt", "A:1;\nB:2;\nC:3;\n");
    const std::string folder = Path("out");
    fs::create_directories(folder);
    // C is the last of the three outputs: a check made file by file while writing would already
    // have left A.txt behind.
    File("out/C.txt", "old");
    const Outcome refused = Run({"--each-output", folder, source});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "quillon-extract: will not overwrite '" + folder + kSeparator +
                               "C.txt'; nothing written (--force overwrites)\n");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "A.txt"));
    EXPECT_EQ(Read(Path("out/C.txt")), "old");

    const Outcome forced = Run({"--each-output", folder, "--force", source});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(Read(Path("out/C.txt")), "C:3;");
    EXPECT_EQ(Read(Path("out/A.txt")), "A:1;");
}

TEST_F(EachOutput, SaysWhyItWritesNothing) {
    // Both statements use :=, which defines a name but no output.
    const std::string plain = File("plain.txt", "A:=1;\nB:=A;\n");
    const std::string notAFolder = File("file", "x");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"no output statement", {"--each-output", Path("out"), plain},
         "quillon-extract: '" + plain + "' defines no output (no statement NAME:...)\n"},
        {"the folder is a file", {"--each-output", notAFolder, File("f.txt", "A:1;")},
         "quillon-extract: '" + notAFolder + "' is not a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // The first row names this folder, so it must not be created before the source is known to
    // have an output.
    EXPECT_FALSE(fs::exists(Path("out")));
}

}  // namespace
}  // namespace quillon::cli
