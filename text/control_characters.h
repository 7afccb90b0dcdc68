#pragma once
// The one rule for a character that has no place in a formula's text: a C0
// control other than TAB, LF and CR, DEL, or a C1 control. Stuck to a name,
// such a character would hide its statement from the reduction. For one
// unit or a block of them (text/unit_blocks.h); a block of bytes asks it of
// ASCII only, since every byte beyond passes.

namespace quillon::text {

template <typename Units>
auto IsControlUnit(Units c) {
    return ((c < 0x20) & (c != '\t') & (c != '\n') & (c != '\r')) | ((c >= 0x7F) & (c <= 0x9F));
}

}  // namespace quillon::text
