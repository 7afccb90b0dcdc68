// Runs the built quillon-extract as a separate process: standard input and
// output must pass bytes through untouched, and the exit status must reach
// the shell.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left behind; status is the exit code, or -1 when the shell did not exit normally.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for the shell, where nothing but a single quote is special. Such a
// quote closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Reads in binary mode so that line breaks and other bytes arrive unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Gives each test a scratch folder for the three standard streams of a run. The process id and the
// test name in its path keep test processes running side by side apart.
class ExtractBinary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quillon-binary-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // remove_all deletes a symbolic link itself, not what it points to, so the samples linked into
    // the folder by the example tests survive.
    void TearDown() override { fs::remove_all(dir_); }

    Outcome Extract(const std::vector<std::string>& args, const std::string& input = "") const {
        // The temporary stream closes at the end of this statement, so the input is on disk before
        // the command starts. Without input the file is empty, and the program meets end of file
        // instead of waiting on a terminal.
        std::ofstream(dir_ / "stdin", std::ios::binary) << input;
        std::string command = Quoted(QUILLON_EXTRACT_BINARY);
        for (const std::string& arg : args) {
            command += " " + Quoted(arg);
        }
        command += " <" + Quoted((dir_ / "stdin").string()) + " >" +
                   Quoted((dir_ / "stdout").string()) + " 2>" + Quoted((dir_ / "stderr").string());
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it is unpacked here. Exit codes
        // are never negative, so -1 cannot be mistaken for one.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir_ / "stdout"),
                ReadBytes(dir_ / "stderr")};
    }

    // Runs `pipeline` (a shell command that feeds the program) as it is.
    Outcome Shell(const std::string& pipeline) const {
        // The redirections bind to the last command of the pipeline, and the status is that
        // command's too: in cat /dev/zero | program both belong to the program, however cat ends.
        const std::string command = pipeline + " >" + Quoted((dir_ / "stdout").string()) + " 2>" +
                                    Quoted((dir_ / "stderr").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir_ / "stdout"),
                ReadBytes(dir_ / "stderr")};
    }

    fs::path dir_;
};

TEST_F(ExtractBinary, ReducesTheSampleFormula) {
    const std::string samples = QUILLON_SAMPLES_DIR;
    const Outcome run = Extract({"--target-file", samples + "/ma_cross.target", samples + "/ma_cross.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nSIG:IF(DIFF>0,1,0);");
    EXPECT_EQ(run.err, "");
}

TEST_F(ExtractBinary, GbkWithLfThroughStandardInputComesBackGbkWithLf) {
    // 均线 and 信号 in code page 936.
    const std::string junXian = "\xBE\xF9\xCF\xDF";
    const std::string xinHao = "\xD0\xC5\xBA\xC5";
    const std::string source = junXian + ":=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=" + junXian +
                               "-MA10;\nVOL5:=MA(VOL,5);\nDRAWTEXT(CROSS(" + junXian +
                               ",MA10),LOW,'X');";
    // The target is a UTF-8 argument while the source is GBK: the name must match across the two
    // encodings, and the target must come back in the source's. DIFF, VOL5 and DRAWTEXT drop out
    // because the target reads only 均线 and MA10.
    const Outcome run = Extract({"--target", "信号:IF(均线>MA10,1,0);"}, source);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, junXian + ":=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\n" + xinHao + ":IF(" +
                           junXian + ">MA10,1,0);");
}

TEST_F(ExtractBinary, BatchTakesVeryLongLines) {
    std::string source;
    // Each piece is 20 characters, its line break held as JSON escapes, so 15,000 of them make
    // 300,000 on one physical line.
    while (source.size() < 300'000) {
        source += "VOL5:=MA(VOL,5);\\r\\n";
    }
    const std::string line = "{\"source\": \"" + source + "A:=1;\", \"target\": \"X:A;\"}\n";
    const Outcome run = Extract({"--batch"}, line + "{}\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"result\":\"A:=1;\\r\\nX:A;\"}\n{\"error\":\"line 2: missing \\\"source\\\"\"}\n");
}

TEST_F(ExtractBinary, EndlessInputEndsAtTheLimit) {
    const std::string program = Quoted(QUILLON_EXTRACT_BINARY);
    // /dev/zero never ends, so a run comes back only if reading stops at the limit. The batch case
    // reports its error twice, as a JSON object on standard output and as a message on standard
    // error.
    const struct {
        const char* name;
        std::string pipeline;
        std::string out;
        std::string err;
    } cases[] = {
        {"a pipe", "cat /dev/zero | " + program + " --target 'X:A;'", "",
         "quillon-extract: standard input is larger than 64 MiB, the most quillon-extract reads\n"},
        {"a named endless file", program + " --target 'X:A;' /dev/zero", "",
         "quillon-extract: '/dev/zero' is larger than 64 MiB, the most quillon-extract reads\n"},
        {"one endless batch line", "cat /dev/zero | " + program + " --batch",
         "{\"error\":\"line 1: longer than 64 MiB, the most quillon-extract reads; the rest of the "
         "input is not read\"}\n",
         "quillon-extract: line 1: longer than 64 MiB, the most quillon-extract reads; the rest of "
         "the input is not read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Shell(c.pipeline);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(ExtractBinary, OutputNameWorksOnTheWholeSample) {
    const std::string samples = QUILLON_SAMPLES_DIR;
    const Outcome run = Extract({"--output", "SIG", samples + "/ma_cross_whole.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadBytes(fs::path(samples) / "ma_cross_sig.txt"));
    // The window's way, with the target already cut out, gives the same.
    const Outcome cut = Extract({"--target-file", samples + "/ma_cross.target", samples + "/ma_cross.txt"});
    EXPECT_EQ(cut.out, "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nSIG:IF(DIFF>0,1,0);");
}

// The README's examples as a reader pastes them from the source folder: each
// block with one quillon-extract command is run there (with the samples as
// they are, and a scratch folder for what it writes) and must print the next
// plain block.
TEST_F(ExtractBinary, ReadmeExamplesPrintWhatTheReadmeShows) {
    // parent_path drops the last path component, so the samples macro must name the folder without
    // a trailing slash.
    const fs::path sourceDir = fs::path(QUILLON_SAMPLES_DIR).parent_path();
    std::istringstream readme(ReadBytes(sourceDir / "README.md"));
    // The trailing blank keeps longer program names from matching; the run below leaves it in
    // place to separate the binary from its arguments.
    const std::string program = "build/app/quillon-extract ";
    fs::create_directories(dir_ / "cwd");
    fs::create_directory_symlink(QUILLON_SAMPLES_DIR, dir_ / "cwd" / "samples");
    std::vector<std::pair<std::string, std::string>> examples;  // command, what it prints
    std::string line;
    // Holds the command of the last fitting sh block until a plain block supplies its output;
    // another sh block replaces or clears it.
    std::optional<std::string> command;
    while (std::getline(readme, line)) {
        if (line == "```sh") {
            std::string body;
            std::getline(readme, body);
            std::string end;
            std::getline(readme, end);
            command.reset();
            // Only a block of exactly one command qualifies: the line after it must be the closing
            // fence. Commands with pipes, redirections or expansions are left out, since what they
            // print is not simply the program's output.
            if (end == "```" && body.starts_with(program) && body.find_first_of("|<>;&$`") == std::string::npos) {
                command = body;
            }
        } else if (line == "```" && command) {
            std::string shown;
            while (std::getline(readme, line) && line != "```") {
                shown += line + "\n";
            }
            examples.emplace_back(*command, shown);
            command.reset();
        }
    }
    ASSERT_GE(examples.size(), 4u) << "the README's command-line examples were not found";
    for (const auto& [example, shown] : examples) {
        SCOPED_TRACE(example);
        const Outcome run = Shell("cd " + Quoted((dir_ / "cwd").string()) + " && " + Quoted(QUILLON_EXTRACT_BINARY) +
                                  example.substr(program.size() - 1));
        EXPECT_EQ(run.status, 0) << run.err;
        // A result can end without a line break, while the lines collected from the README each
        // end in one, so a missing break is added before comparing.
        EXPECT_EQ(run.out.ends_with('\n') ? run.out : run.out + "\n", shown);
    }
}

// The manual page's examples, run in a folder that holds the samples (as
// files of their own name) and a requests.jsonl: each must succeed.
TEST_F(ExtractBinary, ManualPageExamplesRun) {
    std::istringstream manual(
        ReadBytes(fs::path(QUILLON_SAMPLES_DIR).parent_path() / "packaging" / "quillon-extract.1.in"));
    const fs::path cwd = dir_ / "cwd";
    fs::create_directories(cwd);
    for (const auto& sample : fs::directory_iterator(QUILLON_SAMPLES_DIR)) {
        fs::create_symlink(sample.path(), cwd / sample.path().filename());
    }
    fs::create_directory_symlink(QUILLON_SAMPLES_DIR, cwd / "samples");  // as in the source tree
    std::ofstream(cwd / "requests.jsonl") << "{\"source\": \"A:=1;\", \"target\": \"X:A;\"}\n";
    std::vector<std::string> examples;
    std::string line;
    bool inExample = false;
    while (std::getline(manual, line)) {
        if (line == ".EX" || line == ".EE") {
            inExample = line == ".EX";
        } else if (inExample) {
            for (const auto& [escape, plain] : {std::pair{"\\-", "-"}, std::pair{"\\(aq", "'"}}) {
                // The replacement never contains the escape, so searching on from the same
                // position comes to an end. A line with \-\-target becomes --target.
                for (std::size_t at = line.find(escape); at != std::string::npos; at = line.find(escape, at)) {
                    line.replace(at, std::string_view(escape).size(), plain);
                }
            }
            examples.push_back(line);
        }
    }
    ASSERT_GE(examples.size(), 5u) << "the manual page's examples were not found";
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        ASSERT_TRUE(example.starts_with("quillon-extract "));
        // An example that pipes into dot takes dot's status, so it can only be judged where dot is
        // installed.
        if (example.find("| dot ") != std::string::npos && std::system("command -v dot >/dev/null 2>&1") != 0) {
            std::cout << "not run, Graphviz's dot is not installed: " << example << '\n';
            continue;
        }
        const Outcome run = Shell("cd " + Quoted(cwd.string()) + " && " + Quoted(QUILLON_EXTRACT_BINARY) +
                                  example.substr(std::string_view("quillon-extract").size()));
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// --help and the manual page name the same options, in the synopsis and in
// the list of options alike.
TEST_F(ExtractBinary, HelpAndManualPageNameTheSameOptions) {
    const auto optionsIn = [](const std::string& text) {
        std::set<std::string> names;
        // The last character must be a letter, so a hyphen right after an option in running text
        // is not taken as part of it.
        const std::regex option("--[a-z][a-z-]*[a-z]");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
            names.insert(it->str());
        }
        return names;
    };
    const Outcome help = Extract({"--help"});
    ASSERT_EQ(help.status, 0);
    std::string manual = ReadBytes(fs::path(QUILLON_SAMPLES_DIR).parent_path() / "packaging" / "quillon-extract.1.in");
    // man(7) writes a hyphen as "\-".
    for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at)) {
        manual.erase(at, 1);
    }
    const std::string synopsis = manual.substr(manual.find(".SH SYNOPSIS"), manual.find(".SH DESCRIPTION") - manual.find(".SH SYNOPSIS"));
    EXPECT_EQ(optionsIn(help.out), optionsIn(manual));
    EXPECT_EQ(optionsIn(help.out.substr(0, help.out.find("\n\n"))), optionsIn(synopsis));
}

TEST_F(ExtractBinary, StatusAndMessagesReachTheShell) {
    const Outcome missing = Extract({"--target", "X:A;", (dir_ / "none.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "quillon-extract: cannot read '" + (dir_ / "none.txt").string() + "': No such file or directory\n");

    // An option without its value is a wrong command line, told apart by status 2 from the failed
    // read above.
    const Outcome usage = Extract({"--target"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");

    const Outcome version = Extract({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quillon-extract " QUILLON_VERSION "\n");
}

}  // namespace
