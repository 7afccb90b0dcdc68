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
    // The line counted again as it was indexed: its text is back, or has
    // the same runs.
    void CountAsIndexed(std::size_t line) {
        for (const Key key : runs_.KeysOf(line)) {
            ++counts_[key];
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
        // A name of one run is used exactly when some line holds that run.
        if (const std::optional<Key> run = runs_.Keys().FindSingleRun(name)) {
            return *run != kNoKey && counts_[*run] != 0;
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
        // it now: a rebuilt declaration only loses runs.
        return runs_
            .FirstHolder(name, runs_.Candidates(name), 0, list_.size(),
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

// Calls `visit(piece)` for the parameter pieces of a declaration trimmed of
// spaces: the text after its first ':', trimmed, cut at every "),".
template <typename Visit>
void ForEachParameterPiece(std::u16string_view statement, std::size_t colon, Visit&& visit) {
    ForEachPiece(TrimSpaces(statement.substr(colon + 1)), u"),", visit);
}

// What the pruning made of a declaration.
enum class Pruned {
    Emptied,      // no piece is used
    AllKept,      // every piece is used: the same runs as before
    SomeDropped,  // some are used
};

// Writes into `rebuilt` the declaration with only the pieces whose names are
// used: its head, then the pieces, each with its ')' and separated by ", ".
Pruned Rebuild(std::u16string_view declaration, ListUsage& usage, std::u16string& rebuilt) {
    const std::u16string_view statement = TrimSpaces(declaration);
    const std::size_t colon = statement.find(u':');
    rebuilt.assign(statement.substr(0, colon + 1));
    const std::size_t headSize = rebuilt.size();
    bool dropped = false;
    ForEachParameterPiece(statement, colon, [&](std::u16string_view piece) {
        const std::size_t paren = piece.find(u'(');
        if (paren == kNotFound || !usage.Uses(TrimSpaces(piece.substr(0, paren)))) {
            dropped = true;
            return;
        }
        rebuilt += piece;
        if (piece.find(u')') == kNotFound) {
            rebuilt += u')';
        }
        rebuilt += u", ";
    });
    if (rebuilt.size() == headSize) {
        return Pruned::Emptied;
    }
    // The kept pieces, each with ", " behind, trimmed of spaces, without the
    // final comma: the first piece's leading spaces and the last ", " go.
    rebuilt.resize(rebuilt.size() - 2);
    const std::size_t firstPiece = rebuilt.find_first_not_of(u' ', headSize);
    rebuilt.erase(headSize, firstPiece - headSize);
    return dropped ? Pruned::SomeDropped : Pruned::AllKept;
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
    ForEachParameterPiece(statement, colon, [&](std::u16string_view piece) {
        if (const std::size_t paren = piece.find(u'('); paren != kNotFound) {
            names.push_back(TrimSpaces(piece.substr(0, paren)));
        }
    });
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
    std::u16string rebuilt;
    for (const std::size_t index : declarations) {
        // The declaration being pruned is not part of its own usage text.
        std::u16string original = std::move(list[index]);
        list[index].clear();
        usage.Uncount(index);
        Pruned pruned = Rebuild(original, usage, rebuilt);
        // The target line stays whole when none of its parameters is used.
        const bool keepOriginal = pruned == Pruned::Emptied ? index + 1 == list.size() : rebuilt == original;
        if (trace != nullptr && !keepOriginal) {
            if (pruned == Pruned::Emptied) {
                trace->Removed(index, RemovedBy::Pruning, index, original);
            } else {
                trace->rebuilt.push_back({static_cast<std::uint32_t>(index), std::move(original)});
            }
        }
        if (keepOriginal) {
            list[index] = std::move(original);
            pruned = Pruned::AllKept;
        } else if (pruned != Pruned::Emptied) {
            list[index] = rebuilt;
        }
        // A rebuilt declaration holds runs of its text as indexed only.
        if (pruned == Pruned::AllKept) {
            usage.CountAsIndexed(index);
        } else if (pruned == Pruned::SomeDropped) {
            usage.Count(list[index]);
        }
    }
    return list;
}

}  // namespace quillon
