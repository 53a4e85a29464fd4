#include "IdentityFile.h"

#include "CConfigSaveSet.h"

#include "platform/RegularFile.h"

#include <QFile>

namespace {

constexpr qint64 kMaxUnits = 255;

} // namespace

std::optional<QString> ReadIdentityFile(const QString& path)
{
    // A named pipe or device under the name would block an ordinary open: it reads as missing.
    QFile f;
    if (!platform::OpenRegularFile(f, path, nullptr))
        return std::nullopt;
    const QByteArray bytes = f.read(kMaxUnits * 2);
    QString text;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = uchar(bytes[i]);
        const auto high = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : uchar(0);
        const char16_t unit = char16_t(low | (high << 8));
        if (i == 0 && unit == 0xFEFF)
            continue;
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool WriteIdentityFile(const QString& path, const QString& text)
{
    if (text.isEmpty())
        return RemoveCompanionFile(path);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return WriteCompanionFile(path, bytes);
}
