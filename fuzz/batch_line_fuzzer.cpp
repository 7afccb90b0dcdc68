// Feeds arbitrary bytes to the batch mode's line parser and to the whole
// batch run: every line must give exactly one output line, never a crash,
// and a line the fast reading takes must be read as the full parser reads
// it and hold no text with a control character.

#include "cli/batch.h"
#include "text/text_codec.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

namespace {

// What nlohmann reads of the line: the same source and the same target or
// output name, with the keys the fast reading took.
bool SameAsParser(std::string_view line, const quillon::cli::BatchRequest& plain) {
    using nlohmann::json;
    json value;
    try {
        value = json::parse(line);
    } catch (const json::exception&) {
        return false;
    }
    const auto text = [&](const char* key) -> std::optional<std::u16string> {
        if (!value.is_object() || !value.contains(key) || !value[key].is_string()) {
            return std::nullopt;
        }
        return quillon::cli::Utf8ToUtf16(value[key].get<std::string>());
    };
    const auto* target = std::get_if<quillon::cli::TargetText>(&plain.choice);
    // The fast reading takes one name as a string; a list goes to the parser.
    const auto* output = std::get_if<quillon::cli::OutputNames>(&plain.choice);
    return value.is_object() && value.size() == 2 && text("source") == plain.source &&
           (target ? text("target") == target->text
                   : output->names.size() == 1 && text("output") == output->names.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon::cli;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseBatchLine(input);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        if (error->empty()) {
            std::fprintf(stderr, "property violated: an error says what is wrong\n");
            __builtin_trap();
        }
    }
    if (const std::optional<BatchRequest> plain = ParsePlainBatchLine(input)) {
        if (!SameAsParser(input, *plain)) {
            std::fprintf(stderr, "property violated: the fast reading reads a line as the parser does\n");
            __builtin_trap();
        }
        const auto* target = std::get_if<TargetText>(&plain->choice);
        if (FirstControlCharacter(plain->source) ||
            FirstControlCharacter(target ? target->text : std::get<OutputNames>(plain->choice).names.front())) {
            std::fprintf(stderr, "property violated: the fast reading takes no text with a control character\n");
            __builtin_trap();
        }
    }
    if (size <= 4096) {
        std::istringstream in{std::string(input)};
        std::ostringstream out;
        std::ostringstream err;
        auto opened = Input::Open("-", in);
        RunBatch(std::get<Input>(opened), false, false, out, err);
        const std::string output = out.str();
        std::size_t requests = 0;
        std::size_t begin = 0;
        while (begin <= input.size()) {
            std::size_t end = input.find('\n', begin);
            if (end == std::string_view::npos) {
                end = input.size();
            }
            std::string_view line = input.substr(begin, end - begin);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (!IsBlankBatchLine(line) && !(end == input.size() && line.empty())) {
                ++requests;
            }
            begin = end + 1;
        }
        std::size_t outputLines = 0;
        for (const char c : output) {
            outputLines += c == '\n';
        }
        if (outputLines != requests) {
            std::fprintf(stderr, "property violated: one output line per request (%zu, %zu)\n",
                         outputLines, requests);
            __builtin_trap();
        }
    }
    return 0;
}
