/*
 * Builds the icons and the margin cursor from PNG resources named by base name and pixel size:
 * quillon at 16 is :/quillon/quillon-16.png.
 */
#include "ui/images.h"

#include <QPixmap>
#include <QString>

namespace quillon::ui {
namespace {

// Each size listed needs a picture of that name in the resources.
QIcon IconFromSizes(QStringView baseName, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        icon.addFile(QStringLiteral(":/quillon/%1-%2.png").arg(baseName).arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon ShownImage() { return IconFromSizes(u"quillon", {16, 32, 48, 128}); }

QIcon HiddenImage() { return IconFromSizes(u"quillon-hidden", {16, 32, 48}); }

QCursor MarginPointer() {
    // The arrow's tip, where the pointer points.
    return QCursor(QPixmap(QStringLiteral(":/quillon/margin-pointer.png")), 26, 1);
}

}  // namespace quillon::ui
