#pragma once
// What the command-line program needs from the platform to pass bytes and
// file names through untouched: arguments as UTF-8, standard streams without
// line-break translation, and files opened by UTF-8 names.

#include <cstdio>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace quillon::cli {

// The program's arguments after its name, each as UTF-8. On Windows they
// come from wmain's wide argv: the narrow one holds the ANSI code page.
#ifdef _WIN32
std::vector<std::string> CommandLineArguments(int argc, wchar_t** argv);
#else
std::vector<std::string> CommandLineArguments(int argc, char** argv);
#endif

// Puts standard input and output into binary mode where the C runtime
// would otherwise translate line breaks.
void UseBinaryStandardStreams();

// Whether standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();

enum class StandardStream { Output, Error };

// For a standard stream that is a Windows console, a buffer that writes the
// program's UTF-8 to it as characters through the console's wide-character
// call; nullptr for a file, a pipe, and everywhere else, where the bytes
// go out as they are.
std::unique_ptr<std::streambuf> ConsoleBuffer(StandardStream stream);

// Opens the file named by the UTF-8 `path` for reading bytes; nullptr with
// errno set when it cannot.
std::FILE* OpenForReading(const std::string& path);

}  // namespace quillon::cli
