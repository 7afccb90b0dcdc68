#include "engine/word_search.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(FindWordTest, FindsWholeWordIgnoringCase) {
    EXPECT_EQ(FindWord(1, u"MA5:=MA(CLOSE,5)", u"ma"), 6u);
}

}  // namespace
}  // namespace quillon
