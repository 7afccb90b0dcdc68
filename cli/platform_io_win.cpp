// On Windows argv holds the arguments in the ANSI code page, which loses
// every character outside it, and the C runtime turns "\n" into CR LF on
// text-mode streams; so arguments come from wmain's wide argv and the
// standard streams are switched to binary. Nothing here needs shell32 (and
// with it user32 and a desktop): the program runs where no desktop starts.
#include "cli/platform_io.h"

#include "cli/console_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

namespace quillon::cli {
namespace {

std::string ToUtf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

std::wstring ToWide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
    return wide;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(ToUtf8(argv[i]));
    }
    return arguments;
}

void UseBinaryStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool StandardOutputIsTerminal() { return ::_isatty(::_fileno(stdout)) != 0; }

std::unique_ptr<std::streambuf> ConsoleBuffer(StandardStream stream) {
    const HANDLE handle = ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // Only a console has a console mode: the NUL device, which the C
    // runtime calls a terminal too, files and pipes take bytes.
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !::GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    return std::make_unique<ConsoleTextBuffer>([handle](std::u16string_view text) {
        while (!text.empty()) {
            // Older consoles refuse one write larger than their buffer
            // (64 KiB); pieces of 8,192 characters always fit.
            const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
            DWORD written = 0;
            if (!::WriteConsoleW(handle, text.data(), size, &written, nullptr) || written == 0) {
                return false;
            }
            text.remove_prefix(written);
        }
        return true;
    });
}

std::FILE* OpenForReading(const std::string& path) {
    const std::wstring name = ToWide(path);
    std::FILE* file = ::_wfopen(name.c_str(), L"rb");
    // The C runtime refuses a directory as "permission denied"; say what it is.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (!file && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
    }
    return file;
}

}  // namespace quillon::cli
