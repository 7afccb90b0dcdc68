#pragma once
// The moving-average formula the command-line tests extract from, without
// comments: the target SIG needs MA5, MA10 and DIFF of it. And what one run
// of the extractor gives back.

#include <string>

namespace quillon::cli {

inline constexpr char kSourceCrLf[] =
    "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nVOL5:=MA(VOL,5);\r\n"
    "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');";
inline constexpr char kSourceLf[] =
    "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\nVOL5:=MA(VOL,5);\n"
    "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');";
inline constexpr char kTarget[] = "SIG:IF(DIFF>0,1,0);";
inline constexpr char kResultCrLf[] =
    "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nSIG:IF(DIFF>0,1,0);";
inline constexpr char kResultLf[] =
    "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\nSIG:IF(DIFF>0,1,0);";

// The exit status and the two streams of one run.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

}  // namespace quillon::cli
