// Every kind of input quillon-extract may be given, with what each must
// give: the right result, or a refusal that names the file and says why,
// with exit status 1 and nothing on standard output.

#include "cli/extract_cli.h"
#include "cli/input_reading.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"
#include "tests/cli/moving_average.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;

// The statements form a chain: DIFF needs 均线 and MA10, while VOL5 and the DRAWTEXT call serve
// nothing the target asks for. Both must be gone from the result, which shows that each encoding
// was read well enough to follow the names.
constexpr char16_t kChineseSourceLf[] =
    u"均线:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=均线-MA10;\nVOL5:=MA(VOL,5);\n"
    u"DRAWTEXT(CROSS(均线,MA10),LOW,'X');";
// The last line is not in the source: it comes from the target, whose SIG uses DIFF. No line break
// follows it.
constexpr char16_t kChineseResultLf[] = u"均线:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=均线-MA10;\nSIG:IF(DIFF>0,1,0);";

// Derives the CR and CR LF fixtures from the LF constants, so source and expected result differ
// from them in their breaks alone.
std::u16string Breaks(std::u16string_view text, LineBreak style) { return WithLineBreaks(text, style); }

std::string Encoded(std::u16string_view text, Encoding encoding, bool mark = false) {
    // std::get throws if the text cannot be written in that encoding, so a bad fixture fails the
    // test instead of being compared.
    return std::get<std::string>(EncodeText(text, encoding, mark));
}
std::string Utf8(std::u16string_view text) { return Encoded(text, Encoding::Utf8); }

class InputTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        dir_ = fs::temp_directory_path() /
               ("quillon-inputs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(InputTable, EachInputGivesItsResultOrAClearRefusal) {
    // With all three kinds of break in one source there is no style to carry over, so the result
    // is expected with the platform's own. The rows with a single style must get that style back,
    // and likewise their encoding and byte order mark.
    const std::u16string mixed = u"均线:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\nDIFF:=均线-MA10;\rVOL5:=1;";
    const struct {
        const char* name;
        // The rows with a NUL inside pass a length, since a literal would otherwise end at its
        // first NUL. In the broken UTF-16 row the mark fills offsets 0 and 1, 'A' 2 and 3, and the
        // lone surrogate starts at 4.
        std::string bytes;
        std::string out;      // on success
        // Offsets count bytes from the start of the file. 均线 takes four bytes in UTF-16, then ':'
        // is 3A 00 in little endian, with the NUL at 5, and 00 3A in big endian, with the NUL at
        // 4. In UTF-8 the two characters take six bytes and ":=1;" with its break five, so the
        // control character is at 11. For the stray byte the added 5 is the length of "{注}": 1 + 3
        // + 1.
        std::string message;  // on refusal, after "quillon-extract: 'FILE' "
    } cases[] = {
        {"UTF-8, LF", Utf8(kChineseSourceLf), Utf8(kChineseResultLf), ""},
        {"UTF-8 with its mark, CR LF", Encoded(Breaks(kChineseSourceLf, LineBreak::CrLf), Encoding::Utf8, true),
         Encoded(Breaks(kChineseResultLf, LineBreak::CrLf), Encoding::Utf8, true), ""},
        {"UTF-8, CR only", Utf8(Breaks(kChineseSourceLf, LineBreak::Cr)), Utf8(Breaks(kChineseResultLf, LineBreak::Cr)),
         ""},
        {"UTF-8, mixed breaks", Utf8(mixed), Utf8(Breaks(kChineseResultLf, kPlatformLineBreak)), ""},
        {"UTF-16LE with its mark", Encoded(kChineseSourceLf, Encoding::Utf16Le, true),
         Encoded(kChineseResultLf, Encoding::Utf16Le, true), ""},
        {"UTF-16BE with its mark, CR LF", Encoded(Breaks(kChineseSourceLf, LineBreak::CrLf), Encoding::Utf16Be, true),
         Encoded(Breaks(kChineseResultLf, LineBreak::CrLf), Encoding::Utf16Be, true), ""},
        {"GBK, LF", Encoded(kChineseSourceLf, Encoding::Gbk), Encoded(kChineseResultLf, Encoding::Gbk), ""},
        {"GBK, CR only", Encoded(Breaks(kChineseSourceLf, LineBreak::Cr), Encoding::Gbk),
         Encoded(Breaks(kChineseResultLf, LineBreak::Cr), Encoding::Gbk), ""},
        {"empty", "", kTarget, ""},
        {"UTF-16LE without its mark", Encoded(kChineseSourceLf, Encoding::Utf16Le), "",
         "looks like UTF-16LE without a byte order mark (a NUL byte at byte offset 5); save it as "
         "UTF-8, or as UTF-16 with a byte order mark"},
        {"UTF-16BE without its mark", Encoded(kChineseSourceLf, Encoding::Utf16Be), "",
         "looks like UTF-16BE without a byte order mark (a NUL byte at byte offset 4); save it as "
         "UTF-8, or as UTF-16 with a byte order mark"},
        {"a NUL before a name", std::string("A:=1;\n\0MA10:=1;", 16), "",
         "holds a NUL byte at byte offset 6, so it is not a text file"},
        {"a control character before a name", Utf8(u"均线:=1;\n\x1BMA10:=1;"), "",
         "holds the control character U+001B at byte offset 11, so it is not a text file"},
        {"a picture", "\x89PNG\r\n\x1A\n", "",
         "holds the control character U+001A at byte offset 6, so it is not a text file"},
        {"neither UTF-8 nor GBK", "A:=1;\x81\x20", "",
         "is neither valid UTF-8 (byte offset 5) nor valid GBK (byte offset 5)"},
        {"a broken UTF-16 file", std::string("\xFF\xFE" "A\0\x00\xD8:\0", 8), "",
         "is not valid UTF-16LE at byte offset 4 (it starts with a UTF-16LE byte order mark)"},
        // Read as GBK, the comment would take the brace and every statement
        // after it.
        {"UTF-8 with a stray byte", Utf8(kChineseSourceLf).insert(0, "{注}") + "\x80", "",
         "is not valid UTF-8 at byte offset " + std::to_string(Utf8(kChineseSourceLf).size() + 5) +
             " but holds UTF-8 characters, so it is not taken for GBK; pass --encoding gbk if it is GBK"},
        {"GBK with a comment in Chinese", Encoded(std::u16string(u"{注释：均线与信号}\n") + kChineseSourceLf, Encoding::Gbk),
         Encoded(kChineseResultLf, Encoding::Gbk), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "source.txt";
        // The stream is a temporary, so the file is flushed and closed before RunExtract opens it.
        // Binary mode keeps the bytes as given, and opening truncates what the previous row left.
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunExtract({"--target", kTarget, path.string()}, in, out, err);
        // An empty message marks a row that must succeed. The empty source is one of these: its
        // result is the target alone.
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << err.str();
            // On failure the actual output is printed with its bytes escaped, as it may be UTF-16
            // or GBK.
            EXPECT_TRUE(out.str() == c.out) << ::testing::PrintToString(out.str());
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(err.str(), "quillon-extract: '" + path.string() + "' " + c.message + "\n");
        }
    }
}

// A standard input whose reading fails the way a closed one does: the C++
// library's buffer throws, in words that do not name the stream.
class ClosedInput : public std::streambuf {
protected:
    // An istream's own read functions catch what a buffer throws and set badbit, unless its
    // exception mask says otherwise, whereas code that reads the buffer directly sees the
    // exception. Either way RunExtract must end with its own message.
    int_type underflow() override {
        throw std::ios_base::failure("basic_filebuf::underflow error reading the file",
                                     std::error_code(EBADF, std::generic_category()));
    }
};

TEST_F(InputTable, StandardInputThatCannotBeReadIsNamed) {
    const fs::path source = dir_ / "source.txt";
    std::ofstream(source, std::ios::binary) << Utf8(kChineseSourceLf);
    // The system's text for EBADF differs between platforms, so the expected line is built from
    // the same error code. The "basic_filebuf" words of the exception must not appear.
    const std::string named = "quillon-extract: cannot read standard input: " +
                              std::error_code(EBADF, std::generic_category()).message() + "\n";
    // These are the three uses of standard input: as the source by default, as the target through
    // "-", and as the JSON lines of --batch. Each has to give the same message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--target", kTarget}, {"--target-file", "-", source.string()}, {"--batch"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        ClosedInput closed;
        std::istream in(&closed);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunExtract(args, in, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), named);
    }
}

TEST_F(InputTable, InputOverTheLimitIsRefusedWithoutBeingReadWhole) {
    const struct {
        const char* name;
        std::uintmax_t size;
        std::string message;
    } cases[] = {
        // Sparse files of NUL bytes: at the limit the size is fine and the
        // NUL is what refuses it; one byte more is refused for its size.
        {"at the limit", kInputLimit, "holds a NUL byte at byte offset 0, so it is not a text file"},
        {"one byte over", kInputLimit + 1, "is larger than 64 MiB, the most quillon-extract reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "big.txt";
        // resize_file needs a file that exists, so an empty one is made first; growing it then
        // fills it with NUL bytes.
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, c.size);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        // Both files hold nothing but NUL bytes. That the larger one is refused for its size and
        // not for a NUL shows that the limit is checked before the content.
        EXPECT_EQ(RunExtract({"--target", kTarget, path.string()}, in, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "quillon-extract: '" + path.string() + "' " + c.message + "\n");
    }
}

}  // namespace
}  // namespace quillon::cli
