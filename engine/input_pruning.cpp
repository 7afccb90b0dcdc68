#include "engine/input_pruning.h"

#include "engine/run_index.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// Answers "does this name occur as a whole word in the list joined with
// CR LF?" as the declarations are rebuilt one after another. The joined text
// has exactly the identifier runs of its lines, so the runs index of the
// lines as they come narrows the search, with a count of each run as the
// lines stand now. Only a name that holds a CR or an LF can reach across
// lines; only such names are searched in the joined text.
class ListUsage {
public:
    // `runs`: the run index of the lines, when known.
    ListUsage(const StatementList& list, std::optional<RunIndex> runs)
        : list_(list), runs_(runs ? std::move(*runs) : RunIndex(list)) {
        counts_.resize(runs_.KeyCount());
        countedIn_.resize(runs_.KeyCount(), 0);
        for (Key key = 0; key < runs_.KeyCount(); ++key) {
            counts_[key] = static_cast<long>(runs_.LinesWith(key).size());
        }
    }

    // Every change of a line goes through here: the line as the list came
    // is uncounted first (its runs are in the index), the new text counted
    // after the change. A count is the number of lines holding the run.
    void Uncount(std::size_t line) {
        for (const Key key : runs_.KeysOf(line)) {
            --counts_[key];
        }
        joined_.reset();
    }
    void Count(std::u16string_view text) {
        ++counting_;
        runs_.Keys().VisitRuns(text, [&](Key key) {
            if (key != kNoKey && countedIn_[key] != counting_) {
                countedIn_[key] = counting_;
                ++counts_[key];
            }
            return true;
        });
        joined_.reset();
    }

    bool Uses(std::u16string_view name) {
        if (name.empty()) {
            return false;
        }
        if (name.find_first_of(u"\r\n") != kNotFound) {
            return FindWord(1, Joined(), name) != 0;
        }
        bool counted = true;
        runs_.Keys().VisitRuns(name, [&](Key run) {
            counted = run != kNoKey && counts_[run] != 0;
            return counted;
        });
        if (!counted) {
            return false;
        }
        // The lines a run was indexed in at the start are all that can hold
        // it now: a rebuilt declaration only loses runs, so the counts above
        // answer a name of one run.
        const CandidateLines candidates = runs_.Candidates(name);
        if (candidates.exact) {
            return true;
        }
        return runs_
            .FirstHolder(name, candidates, 0, list_.size(),
                         [&](std::size_t line) -> std::u16string_view { return list_[line]; })
            .has_value();
    }

private:
    const std::u16string& Joined() {
        if (!joined_) {
            std::u16string text;
            for (std::size_t i = 0; i < list_.size(); ++i) {
                if (i > 0) {
                    text += u"\r\n";
                }
                text += list_[i];
            }
            joined_ = std::move(text);
        }
        return *joined_;
    }

    const StatementList& list_;
    RunIndex runs_;
    std::vector<long> counts_;
    // The Count call that last counted each run, so that a run is counted
    // once per text, as the index lists it once per line.
    std::vector<std::size_t> countedIn_;
    std::size_t counting_ = 0;
    std::optional<std::u16string> joined_;
};

// The declaration with only the pieces whose names are used, or nothing
// when none is.
std::optional<std::u16string> Rebuilt(std::u16string_view declaration, ListUsage& usage) {
    const std::u16string_view statement = TrimSpaces(declaration);
    const std::size_t colon = statement.find(u':');
    const std::u16string_view head = statement.substr(0, colon + 1);
    std::u16string kept;
    for (const std::u16string_view piece : SplitAt(TrimSpaces(statement.substr(colon + 1)), u"),")) {
        const std::size_t paren = piece.find(u'(');
        if (paren == kNotFound || !usage.Uses(TrimSpaces(piece.substr(0, paren)))) {
            continue;
        }
        kept += piece;
        if (piece.find(u')') == kNotFound) {
            kept += u')';
        }
        kept += u", ";
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    // The pieces each with ", " behind, trimmed, without the final comma.
    std::u16string_view joined = TrimSpaces(kept);
    joined.remove_suffix(1);
    std::u16string rebuilt(head);
    rebuilt += joined;
    return rebuilt;
}

}  // namespace

bool IsInputDeclaration(std::u16string_view line) {
    // The text before the first ':', trimmed, is INPUT: spaces, INPUT,
    // spaces and the ':'. Looked at from the front, a line that is no
    // declaration is passed over without a search for its ':'.
    const std::u16string_view head = TrimLeftSpaces(line);
    constexpr std::size_t kInputLength = 5;
    if (head.size() <= kInputLength || !EqualsUpper(head.substr(0, kInputLength), u"INPUT")) {
        return false;
    }
    const std::u16string_view rest = TrimLeftSpaces(head.substr(kInputLength));
    return !rest.empty() && rest.front() == u':';
}

std::vector<std::u16string_view> InputParameterNames(std::u16string_view declaration) {
    const std::u16string_view statement = TrimSpaces(declaration);
    const std::size_t colon = statement.find(u':');
    std::vector<std::u16string_view> names;
    if (colon == kNotFound) {
        return names;
    }
    for (const std::u16string_view piece : SplitAt(TrimSpaces(statement.substr(colon + 1)), u"),")) {
        if (const std::size_t paren = piece.find(u'('); paren != kNotFound) {
            names.push_back(TrimSpaces(piece.substr(0, paren)));
        }
    }
    return names;
}

StatementList PruneInputs(StatementList list) { return PruneInputs(std::move(list), std::nullopt); }

bool HasInputDeclaration(const StatementList& list) {
    return std::any_of(list.begin(), list.end(), [](const std::u16string& line) { return IsInputDeclaration(line); });
}

StatementList PruneInputs(StatementList list, std::optional<RunIndex> runs, ExtractionTrace* trace) {
    std::vector<std::size_t> declarations;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (IsInputDeclaration(list[i])) {
            declarations.push_back(i);
        }
    }
    if (declarations.empty()) {
        return list;
    }
    ListUsage usage(list, std::move(runs));
    for (const std::size_t index : declarations) {
        // The declaration being pruned is not part of its own usage text.
        std::u16string original = std::move(list[index]);
        list[index].clear();
        usage.Uncount(index);
        std::optional<std::u16string> rebuilt = Rebuilt(original, usage);
        // The target line stays whole when none of its parameters is used.
        if (!rebuilt && index + 1 == list.size()) {
            rebuilt = original;
        }
        if (trace != nullptr && (!rebuilt || *rebuilt != original)) {
            if (rebuilt) {
                trace->rebuilt.push_back({static_cast<std::uint32_t>(index), std::move(original)});
            } else {
                trace->Removed(index, RemovedBy::Pruning, index, original);
            }
        }
        if (rebuilt) {
            list[index] = std::move(*rebuilt);
            usage.Count(list[index]);
        }
    }
    return list;
}

}  // namespace quillon
