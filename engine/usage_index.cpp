#include "engine/usage_index.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

bool IsIdentifierLike(char16_t c) { return IsWordChar(UpperChar(c)); }

void UsageIndex::Add(std::u16string_view text) {
    const std::size_t id = texts_.size();
    texts_.emplace_back(text);
    ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
        std::vector<std::size_t>& ids = runs_[ToUpper(text.substr(begin, length))];
        if (ids.empty() || ids.back() != id) {
            ids.push_back(id);
        }
    });
}

bool UsageIndex::Uses(std::u16string_view name) const {
    if (name.empty()) {
        return false;
    }
    std::size_t runBegin = 0;
    std::size_t runLength = 0;
    bool found = false;
    ForEachIdentifierRun(name, [&](std::size_t begin, std::size_t length) {
        if (!found) {
            runBegin = begin;
            runLength = length;
            found = true;
        }
    });
    if (!found) {
        for (const std::u16string& text : texts_) {
            if (FindWord(1, text, name) != 0) {
                return true;
            }
        }
        return false;
    }
    const auto entry = runs_.find(ToUpper(name.substr(runBegin, runLength)));
    if (entry == runs_.end()) {
        return false;
    }
    if (runBegin == 0 && runLength == name.size()) {
        return true;
    }
    for (const std::size_t id : entry->second) {
        if (FindWord(1, texts_[id], name) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace quillon
