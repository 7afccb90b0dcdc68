/*
 * Checks the path from UTF-8 bytes written to a stream to the UTF-16 text a console is given.
 * ConsoleTextBuffer collects the bytes and hands decoded pieces to a writer function; Show drives
 * it with chosen cuts and records what arrives. The last test covers ConsoleBuffer, which gives no
 * buffer when the standard stream is not a console.
 */
#include "cli/console_text.h"
#include "cli/platform_io.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillon::cli {
namespace {

// What a console would show: every piece the buffer hands on, in order.
struct Shown {
    std::u16string text;
    std::vector<std::size_t> pieces;  // the size of each write
};

// Writes `bytes` through a ConsoleTextBuffer in pieces cut at `cuts`,
// flushing after each, and returns what reached the writer.
Shown Show(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    Shown shown;
    {
        // The inner scope ends the buffer before the result is returned. The bytes after the last
        // cut are written without a flush, and whatever the buffer still holds, a half character
        // included, reaches the writer only when it is destroyed.
        ConsoleTextBuffer buffer([&](std::u16string_view text) {
            shown.text += text;
            shown.pieces.push_back(text.size());
            return true;
        });
        std::ostream out(&buffer);
        std::size_t at = 0;
        // The cuts must rise and stay within the bytes, since cut - at is unsigned and would wrap.
        for (const std::size_t cut : cuts) {
            out.write(bytes.data() + at, static_cast<std::streamsize>(cut - at));
            out.flush();
            at = cut;
        }
        out.write(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
    }
    return shown;
}

TEST(ConsoleTextBuffer, CharactersSplitBetweenWritesArriveWhole) {
    // ASCII, two-, three- and four-byte characters: every cut, including
    // those inside a character, gives the same text and never half of one.
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"ASCII", "cannot read 'a.txt'\n", u"cannot read 'a.txt'\n"},
        {"Latin", "\xC3\xBC.txt", u"ü.txt"},
        {"Chinese", "Z:\\tmp\\\xE7\xBC\xBA\xE5\xB0\x91 \xC3\xBC.txt", u"Z:\\tmp\\缺少 ü.txt"},
        {"beyond the BMP", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    };
    for (const auto& c : cases) {
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            const Shown shown = Show(c.bytes, {cut});
            EXPECT_EQ(shown.text, c.text);
            // A cut after the first byte of a character leaves a flush with nothing complete to
            // hand on; the writer must then not be called with empty text.
            for (const std::size_t piece : shown.pieces) {
                EXPECT_GT(piece, 0u);
            }
        }
    }
}

TEST(ConsoleTextBuffer, TextLongerThanTheBufferIsWrittenInOrder) {
    std::string bytes;
    std::u16string text;
    // The numbers are one to four digits long, so the three-byte characters fall at shifting
    // offsets and some may straddle the buffer's end. All 33,890 bytes go in with no flush, so
    // more than one piece means the buffer empties itself when full.
    for (int i = 0; i < 5000; ++i) {
        const std::string number = std::to_string(i);
        bytes += "\xE5\x9D\x87" + number;
        text += u"均" + std::u16string(number.begin(), number.end());
    }
    const Shown shown = Show(bytes, {});
    EXPECT_EQ(shown.text, text);
    EXPECT_GT(shown.pieces.size(), 1u);
}

TEST(ConsoleTextBuffer, BytesThatDoNotDecodeShowAsReplacementAndTheRestFollows) {
    // A sequence cut short gives one U+FFFD however many of its bytes came, and the byte that
    // breaks it is kept: E5 before z gives U+FFFD, then z. In the third row nothing follows the
    // cut, so the waiting E5 is replaced at the end.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::size_t> cuts;
        std::u16string text;
    } cases[] = {
        {"a stray continuation byte", "a\x80z", {}, u"a\uFFFDz"},
        {"a lead byte before ASCII", "a\xE5z", {}, u"a\uFFFDz"},
        {"a lead byte whose tail comes in the next write", "a\xE5", {2}, u"a\uFFFD"},
        {"a bad byte after a piece", "abc\xFF\xC3\xBC", {3}, u"abc\uFFFDü"},
        {"a character cut short at the end", "ok\xE5\x9D", {}, u"ok\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(c.bytes, c.cuts).text, c.text);
    }
}

TEST(ConsoleTextBuffer, AWriteTheConsoleRefusesFailsTheStream) {
    ConsoleTextBuffer buffer([](std::u16string_view) { return false; });
    std::ostream out(&buffer);
    out << "quillon-extract: cannot read 'x'\n";
    // The text may only have been buffered until now; the flush has to call the writer, and its
    // false must come back as a failed stream.
    EXPECT_FALSE(out.flush());
}

#ifdef _WIN32
// Replaces one standard handle for the lifetime of the object.
class StandardHandle {
public:
    // saved_ is read before the body sets the new handle. The handle passed in is not closed here,
    // so the caller still owns it.
    StandardHandle(DWORD which, HANDLE handle) : which_(which), saved_(::GetStdHandle(which)) {
        ::SetStdHandle(which_, handle);
    }
    ~StandardHandle() { ::SetStdHandle(which_, saved_); }
    // A copy would restore the handle a second time, perhaps after a later change.
    StandardHandle(const StandardHandle&) = delete;
    StandardHandle& operator=(const StandardHandle&) = delete;

private:
    DWORD which_;
    HANDLE saved_;
};
#endif

TEST(ConsoleBuffer, FilesPipesAndTheNulDeviceTakeBytes) {
#ifdef _WIN32
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // Windows reports NUL as a character device, as it does a console, so the file type alone
    // cannot tell them apart.
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    for (const HANDLE handle : {writeEnd, nul}) {
        const StandardHandle out(STD_OUTPUT_HANDLE, handle);
        const StandardHandle err(STD_ERROR_HANDLE, handle);
        EXPECT_EQ(ConsoleBuffer(StandardStream::Output), nullptr);
        EXPECT_EQ(ConsoleBuffer(StandardStream::Error), nullptr);
    }
    ::CloseHandle(nul);
    ::CloseHandle(readEnd);
    ::CloseHandle(writeEnd);
#else
    // A POSIX terminal takes the locale's bytes: never a console buffer.
    EXPECT_EQ(ConsoleBuffer(StandardStream::Output), nullptr);
    EXPECT_EQ(ConsoleBuffer(StandardStream::Error), nullptr);
#endif
}

}  // namespace
}  // namespace quillon::cli
