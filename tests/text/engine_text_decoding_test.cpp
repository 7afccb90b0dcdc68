// Decoding straight into the engine's text against the bridge itself:
// DecodeEngineText must give what ToEngineText makes of DecodeText's text,
// with the survey SurveyLineBreaks takes of it, and the same errors.

#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

namespace quillon::cli {
namespace {

std::string Describe(std::string_view bytes) { return testing::PrintToString(std::string(bytes)); }

void ExpectAsTheBridge(std::string_view bytes, std::optional<Encoding> forced) {
    SCOPED_TRACE(Describe(bytes));
    const auto plain = DecodeText(bytes, forced);
    const auto engine = DecodeEngineText(bytes, forced);
    if (const auto* error = std::get_if<CodecError>(&plain)) {
        ASSERT_TRUE(std::holds_alternative<CodecError>(engine));
        EXPECT_EQ(std::get<CodecError>(engine).message, error->message);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<DecodedText>(engine)) << std::get<CodecError>(engine).message;
    const DecodedText& as = std::get<DecodedText>(plain);
    const DecodedText& made = std::get<DecodedText>(engine);
    EXPECT_FALSE(as.engineBreaks);
    EXPECT_EQ(made.encoding, as.encoding);
    EXPECT_EQ(made.byteOrderMark, as.byteOrderMark);
    ASSERT_EQ(made.text, ToEngineText(as.text));
    ASSERT_TRUE(made.engineBreaks);
    const LineBreakSurvey survey = SurveyLineBreaks(as.text);
    EXPECT_EQ(made.engineBreaks->any, survey.any);
    EXPECT_EQ(made.engineBreaks->uniform, survey.uniform);
    EXPECT_EQ(made.engineBreaks->engineSize, survey.engineSize);
}

// The pieces generated texts are made of, as bytes of each encoding: every
// kind of line break, TAB, ASCII runs of lengths around the blocks the
// decoding reads, characters of every width, a control character, and
// (UTF-8 only) a separator and a character of four bytes, which the
// decoding leaves to ICU.
struct Pieces {
    std::vector<std::string> utf8;
    std::vector<std::string> gbk;
};

const Pieces& TextPieces() {
    static const Pieces pieces = [] {
        Pieces made;
        const std::vector<std::string> shared = {
            "\r", "\n", "\r\n", "\r\n", "\n", "\t", "a", "x:=1;", "abcdefghijklmno", "abcdefghijklmnopqrstuvwxyz0123",
            "\x01",
        };
        made.utf8 = shared;
        made.gbk = shared;
        for (const char* utf8 : {"\xE5\x9D\x87\xE7\xBA\xBF", "\xC3\xA9", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                 "\xF0\x9F\x98\x80"}) {
            made.utf8.emplace_back(utf8);
        }
        made.gbk.emplace_back("\xBE\xF9\xCF\xDF");  // 均线
        made.gbk.emplace_back("\xA8\xA6");          // é
        return made;
    }();
    return pieces;
}

// `count` texts of up to `most` pieces each, the same every run.
std::vector<std::string> GeneratedTexts(const std::vector<std::string>& pieces, std::size_t count, std::size_t most,
                                        unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        const std::size_t length = random() % (most + 1);
        for (std::size_t piece = 0; piece < length; ++piece) {
            // Now and then without the control character, so that most
            // texts decode.
            const std::size_t at = random() % pieces.size();
            if (pieces[at] == "\x01" && random() % 8 != 0) {
                continue;
            }
            text += pieces[at];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// Lines of one kind of break behind ASCII of every length around the
// blocks, so that a break and the two units of a CR LF fall at every lane
// and across two blocks, a CR last and an LF first; and short lines, whose
// breaks grow the text by more than the room the decoding takes at first.
std::vector<std::string> BlockPlaces(std::string_view wide) {
    std::vector<std::string> texts;
    const std::string ascii = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    for (const char* line : {"\r", "\n", "\r\n", "\n\r", "\r\r\n"}) {
        for (std::size_t length = 0; length <= ascii.size(); ++length) {
            std::string text;
            for (int repeat = 0; repeat < 4; ++repeat) {
                text += ascii.substr(0, length) + line;
                if (repeat == 1) {
                    text += wide;
                }
            }
            texts.push_back(text);
            texts.push_back(line + text.substr(0, text.size() - 1));
        }
        texts.push_back(std::string(200, '\n').replace(0, 1, line));
        std::string shortLines;
        for (int repeat = 0; repeat < 100; ++repeat) {
            shortLines += std::string("ab") + line;
        }
        texts.push_back(shortLines);
    }
    return texts;
}

// Run first: so few bytes of GBK that it is decoded by ICU alone, its
// breaks made CR LF behind it.
TEST(DecodeEngineText, GbkWithoutTheTableAsTheBridge) {
    for (const std::string& text : BlockPlaces("\xBE\xF9\xCF\xDF")) {
        if (text.find('\xBE') != std::string::npos && text.size() < 60) {
            ExpectAsTheBridge(text, Encoding::Gbk);
        }
    }
}

TEST(DecodeEngineText, Utf8AsTheBridge) {
    for (const std::string& text : BlockPlaces("\xE5\x9D\x87\xF0\x9F\x98\x80\r")) {
        ExpectAsTheBridge(text, std::nullopt);
        ExpectAsTheBridge("\xEF\xBB\xBF" + text, std::nullopt);
    }
    for (const std::string& text : GeneratedTexts(TextPieces().utf8, 3000, 60, 1)) {
        ExpectAsTheBridge(text, std::nullopt);
        ExpectAsTheBridge(text, Encoding::Utf8);
    }
}

TEST(DecodeEngineText, GbkAsTheBridge) {
    // Enough GBK first that the process decodes it through its table.
    std::string warm;
    while (warm.size() < 128 * 1024) {
        warm += "\xBE\xF9\xCF\xDF\n";
    }
    ExpectAsTheBridge(warm, std::nullopt);
    for (const std::string& text : BlockPlaces("\xBE\xF9\xCF\xDF")) {
        ExpectAsTheBridge(text, std::nullopt);
        ExpectAsTheBridge(text, Encoding::Gbk);
    }
    for (const std::string& text : GeneratedTexts(TextPieces().gbk, 3000, 60, 2)) {
        ExpectAsTheBridge(text, std::nullopt);
        ExpectAsTheBridge(text, Encoding::Gbk);
    }
}

// UTF-8 with stray bytes and GBK, with breaks of every kind: the detection
// weighs the same evidence in both forms (a lone break gains an ASCII unit
// in the engine's text), and the messages are the same word for word.
TEST(DecodeEngineText, DetectsAndRefusesAsDecodeText) {
    std::vector<std::string> pieces = TextPieces().utf8;
    for (const char* stray : {"\xB1", "\xBE\xF9", "\xE5\x9D", "\xFF", "\xA8\x0A", "\x81\x30"}) {
        pieces.emplace_back(stray);
    }
    pieces.emplace_back("\xBE\xF9\xCF\xDF");
    for (const std::string& text : GeneratedTexts(pieces, 4000, 40, 3)) {
        ExpectAsTheBridge(text, std::nullopt);
    }
    ExpectAsTheBridge("\xEF\xBB\xBF" "a\n\xFF\n", std::nullopt);
    ExpectAsTheBridge(std::string("\xFF\xFE" "a\0\n\0\r\0\r\0\n\0", 12), std::nullopt);
    ExpectAsTheBridge("a\nb\x1B\n", std::nullopt);
}

}  // namespace
}  // namespace quillon::cli
