#pragma once
// What is a comment in a formula, in one place: the ranges that brace and
// line comments cover, and the first pass of every extraction, which takes
// them and the TABs out so that no later pass reads a comment as code.

#include "engine/target_cut.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The characters the comments of `text` cover, as ranges of `text` in order,
// neither overlapping nor touching. Brace comments are found first, line
// comments in what they leave: a "//" or a CR LF whose two characters only
// a brace comment kept apart counts, and a CR LF inside a brace comment does
// not end a line comment. TABs are no comment.
std::vector<CutRange> CommentRanges(std::u16string_view text);

// Removes brace comments, line comments and every TAB.
std::u16string StripComments(std::u16string_view text);

}  // namespace quillon
