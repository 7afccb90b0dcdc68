#include "ui/line_reasons.h"

#include "ui/captions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quillon::ui {
namespace {

// What each kind of kept line says; %1, %2 ... are filled in by Reason().
constexpr std::array<std::u16string_view, 10> kKept{
    u"目标语句",                                      // Target
    u"定义 %1，第 %2 行用到它",                       // NeededBy
    u"%1 声明",                                       // Declaration
    u"块首，包含%1",                                  // HoldsLines
    u"结束第 %1 行开始的块",                          // ClosesBlock
    u"循环保留：第 %2 行用到循环变量 %1",             // LoopVariableUsed
    u"第 %1 行循环的单条语句",                        // LoopBody
    u"控制语句，在第 %1 行开始的块中",                // ControlStatement
    u"末尾的词 %1 被当作块关键字的一部分，按控制行保留",  // KeywordLike
    u"定义 %1；用到它的行已在后面的步骤中删去",       // UserRemoved
};
constexpr std::u16string_view kHeaderAlone = u"块首";
constexpr std::u16string_view kLoopHolds = u"；包含%1";
constexpr std::u16string_view kCloserAlone = u"结束一个块";
constexpr std::u16string_view kControlAlone = u"控制语句";
constexpr std::u16string_view kAlwaysKept = u"（总是保留）";
constexpr std::u16string_view kUsedOn = u"%1 用于第 %2 行";
constexpr std::u16string_view kUnused = u"%1 未用";
constexpr std::u16string_view kPruned = u"；已删去未用的参数 %1";
constexpr std::u16string_view kOneLine = u"第 %1 行";
constexpr std::u16string_view kLineRange = u"第 %1–%2 行";
constexpr std::u16string_view kListSeparator = u"、";
constexpr std::u16string_view kPointedLine = u"\n第 %1 行：%2";

QString Q(std::u16string_view text) { return ToQString(text); }
QString Q(const std::u16string& text) { return ToQString(text); }
QString Number(std::size_t line) { return QString::number(line + 1); }

QString Lines(std::size_t first, std::size_t last) {
    return first == last ? Q(kOneLine).arg(Number(first)) : Q(kLineRange).arg(Number(first), Number(last));
}

QString Uses(const std::vector<NameUse>& uses) {
    QStringList parts;
    for (const NameUse& use : uses) {
        parts << (use.line == kNoLine ? Q(kUnused).arg(Q(use.name)) : Q(kUsedOn).arg(Q(use.name), Number(use.line)));
    }
    return parts.join(Q(kListSeparator));
}

QString Reason(const LineReason& r) {
    const QString form = Q(kKept[static_cast<std::size_t>(r.kind)]);
    switch (r.kind) {
    case KeptBecause::Target:
        return form;
    case KeptBecause::NeededBy:
        return form.arg(Q(r.name), Number(r.line));
    case KeptBecause::Declaration: {
        QString text = form.arg(Q(r.name));
        if (r.name == u"VARIABLE") {
            text += Q(kAlwaysKept);
        }
        if (!r.uses.empty()) {
            text += u'：' + Uses(r.uses);
        }
        QStringList pruned;
        for (const std::u16string& name : r.droppedNames) {
            pruned << Q(name);
        }
        if (!pruned.isEmpty()) {
            text += Q(kPruned).arg(pruned.join(Q(kListSeparator)));
        }
        return text;
    }
    case KeptBecause::HoldsLines:
        return r.line == kNoLine ? Q(kHeaderAlone) : form.arg(Lines(r.line, r.lastLine));
    case KeptBecause::ClosesBlock:
        return r.line == kNoLine ? Q(kCloserAlone) : form.arg(Number(r.line));
    case KeptBecause::LoopVariableUsed: {
        QString text = form.arg(Q(r.name), Number(r.uses.at(0).line));
        if (r.line != kNoLine) {
            text += Q(kLoopHolds).arg(Lines(r.line, r.lastLine));
        }
        return text;
    }
    case KeptBecause::LoopBody:
        return form.arg(Number(r.line));
    case KeptBecause::ControlStatement:
        return r.line == kNoLine ? Q(kControlAlone) : form.arg(Number(r.line));
    case KeptBecause::KeywordLike:
    case KeptBecause::UserRemoved:
        return form.arg(Q(r.name));
    }
    return form;
}

// The line a reason points the reader to.
std::size_t PointedLine(const LineReason& r) {
    switch (r.kind) {
    case KeptBecause::NeededBy:
    case KeptBecause::ClosesBlock:
    case KeptBecause::LoopBody:
    case KeptBecause::ControlStatement:
        return r.line;
    case KeptBecause::LoopVariableUsed:
        return r.uses.at(0).line;
    default:
        return kNoLine;
    }
}

}  // namespace

QStringList LineReasonTexts(const Explanation& explanation) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(explanation.lines.size()));
    for (const ExplainedLine& line : explanation.lines) {
        QString text = Reason(line.reason);
        if (const std::size_t pointed = PointedLine(line.reason); pointed < explanation.lines.size()) {
            // The pointed line without its indentation.
            const std::u16string_view shown = explanation.lines[pointed].text;
            const std::size_t first = std::min(shown.find_first_not_of(u'\t'), shown.size());
            text += Q(kPointedLine).arg(Number(pointed), Q(shown.substr(first)));
        }
        texts << text;
    }
    return texts;
}

QString KeptDroppedMessage(const Explanation& explanation) {
    return Q(kKeptDroppedMessage).arg(explanation.lines.size()).arg(explanation.dropped.size());
}

QString KeptDroppedDetail(const Explanation& explanation) {
    return Q(kKeptDroppedDetail).arg(explanation.lines.size()).arg(explanation.dropped.size());
}

}  // namespace quillon::ui
