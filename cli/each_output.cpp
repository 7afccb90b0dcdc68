#include "cli/each_output.h"

#include "cli/extraction_case.h"
#include "cli/input_reading.h"
#include "cli/output_writing.h"
#include "engine/output_statements.h"
#include "engine/text_utils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;

// Linux takes 255 bytes a name, and a Chinese character is 3 bytes of
// UTF-8: 60 characters leave room for the number and the extension.
// Outputs are short names, so a cut here is rare.
constexpr std::size_t kLongestName = 60;

bool IsDeviceName(std::u16string_view stem) {
    static constexpr std::u16string_view kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    const std::u16string upper = ToUpper(stem);
    if (std::find(std::begin(kDevices), std::end(kDevices), upper) != std::end(kDevices)) {
        return true;
    }
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits 1, 2 and 3.
    return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) &&
           std::u16string_view(u"123456789\u00B9\u00B2\u00B3").find(upper[3]) != std::u16string_view::npos;
}

std::u16string SafeStem(std::u16string_view name) {
    std::u16string stem(name.substr(0, kLongestName));
    if (stem.size() == kLongestName && stem.back() >= 0xD800 && stem.back() <= 0xDBFF) {
        stem.pop_back();  // never half a character
    }
    for (char16_t& c : stem) {
        if (c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos) {
            c = u'_';
        }
    }
    while (!stem.empty() && (stem.back() == u'.' || stem.back() == u' ')) {
        stem.pop_back();
    }
    if (!stem.empty() && stem.front() == u'.') {
        stem.front() = u'_';
    }
    if (stem.empty()) {
        return u"_";
    }
    // Windows takes "CON.x" for the device too: the part before the first dot counts.
    if (IsDeviceName(std::u16string_view(stem).substr(0, stem.find(u'.')))) {
        stem.insert(std::min(stem.find(u'.'), stem.size()), u"_");
    }
    return stem;
}

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}


// The extension of the source's name, ".txt" for standard input or a name
// without one.
std::u16string ExtensionOf(const std::string& sourceFile) {
    if (sourceFile != "-") {
        const std::u8string extension = PathOf(sourceFile).extension().u8string();
        if (extension.size() > 1) {
            return Utf8ToUtf16(std::string(extension.begin(), extension.end())).value_or(u".txt");
        }
    }
    return u".txt";
}

}  // namespace

std::vector<std::u16string> SafeFileNames(const std::vector<std::u16string>& names,
                                          std::u16string_view extension) {
    std::vector<std::u16string> files;
    std::set<std::u16string> taken;  // upper-cased
    for (const std::u16string& name : names) {
        const std::u16string stem = SafeStem(name);
        std::u16string file = stem + std::u16string(extension);
        for (int n = 2; taken.contains(ToUpper(file)); ++n) {
            const std::u16string number = Utf8ToUtf16("~" + std::to_string(n)).value_or(u"~");
            file = stem + number + std::u16string(extension);
        }
        taken.insert(ToUpper(file));
        files.push_back(std::move(file));
    }
    return files;
}

int RunEachOutput(const ExtractOptions& options, DecodedText source, std::ostream& out, std::ostream& err) {
    const auto complain = [&err](const std::string& message) {
        err << "quillon-extract: " << message << '\n';
        return 1;
    };
    // One file per name, for its last statement, as --output NAME chooses.
    std::vector<std::u16string> names;
    for (const NamedStatement& output : OutputStatements(ToEngineText(source.text))) {
        const std::u16string upper = ToUpper(output.name);
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::u16string& name) { return EqualsUpper(name, upper); })) {
            names.push_back(output.name);
        }
    }
    if (names.empty()) {
        return complain(InputName(options.sourceFile) + " defines no output (no statement NAME:...)");
    }
    const std::vector<std::u16string> files = SafeFileNames(names, ExtensionOf(options.sourceFile));
    const std::string& dirText = *options.eachOutputDir;
    const fs::path dir = PathOf(dirText);
    // Paths are shown with the platform's own separator after the folder as given.
    const char separator = static_cast<char>(fs::path::preferred_separator);
    const std::string shownDir =
        dirText.ends_with('/') || dirText.ends_with(separator) ? dirText : dirText + separator;

    // Refused before anything is written, so that a set is never half new.
    std::error_code code;
    if (fs::exists(dir, code) && !fs::is_directory(dir, code)) {
        return complain("'" + dirText + "' is not a folder");
    }
    if (!options.force) {
        std::vector<std::string> existing;
        for (const std::u16string& file : files) {
            if (fs::exists(dir / PathOf(Utf8OrQuestionMark(file)), code)) {
                existing.push_back("'" + shownDir + Utf8OrQuestionMark(file) + "'");
            }
        }
        if (!existing.empty()) {
            std::string list;
            for (const std::string& path : existing) {
                list += (list.empty() ? "" : ", ") + path;
            }
            return complain("will not overwrite " + list +
                            "; nothing written (--force overwrites)");
        }
    }
    fs::create_directories(dir, code);
    if (code) {
        return complain("cannot make the folder '" + dirText + "': " + code.message());
    }
    // One case at a time: a formula's every output held at once would be
    // a copy of the source per output.
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto prepared = PrepareCase(source.text, OutputNames{{names[i]}}, options.exact);
        if (auto* error = std::get_if<std::string>(&prepared)) {
            return complain(*error);
        }
        for (const std::string& note : std::get<PreparedCase>(prepared).notes) {
            err << "quillon-extract: " << note << '\n';
        }
        const std::string shown = shownDir + Utf8OrQuestionMark(files[i]);
        std::ofstream file(dir / PathOf(Utf8OrQuestionMark(files[i])), std::ios::binary | std::ios::trunc);
        if (!file) {
            return complain("cannot write '" + shown + "'");
        }
        TextEncoder encoder(source.encoding, source.byteOrderMark);
        auto error = WriteResult(file, std::get<PreparedCase>(prepared), encoder, TextForm::Plain, false);
        if (!error) {
            error = FinishText(file, encoder);
        }
        if (!error) {
            file.flush();
        }
        // The writer's own words name standard output; here it is the file.
        if (!file) {
            return complain("cannot write '" + shown + "'");
        }
        if (error) {
            return complain(error->message);
        }
        if (!WriteOutput(out, Utf8OrQuestionMark(names[i]) + "\t" + shown + "\n")) {
            return complain("cannot write to standard output");
        }
    }
    out.flush();
    return 0;
}

}  // namespace quillon::cli
