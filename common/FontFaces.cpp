/*
 * Maps each interface face to an ordered family list.
 */
#include "FontFaces.h"

#include <QFontDatabase>

namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QString kKorean = QStringLiteral("NanumGothic");

} // namespace

QStringList FontFamilies(FontFace face)
{
    if (face == FontFace::Status) {
        const QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        QStringList families;
        if (!desktop.isEmpty())
            families << desktop;
        // DejaVu Sans follows the desktop face unless that face is DejaVu Sans itself.
        if (!families.contains(kSans))
            families << kSans;
        return families << kKorean;
    }
    return {kSans, kKorean};
}
