/*
 * Gives the motion-grid base class its check pattern and a background image for the current
 * channel. The pattern is loaded from the program folder once, while the constructor runs.
 * Background reads the channel's image only when it is asked for, and keeps the last decoded image
 * under a key, so the file is decoded again only when it changes.
 */
#include "CQVMotionRgn.h"

#include "platform/Folders.h"

#include <QBitmap>
#include <QPixmap>
#include <QDir>
#include <QFileInfo>

CQVMotionRgn::CQVMotionRgn(const QString& imagesFolder, QWidget* parent)
    : CMotionRgnBase(LoadPattern(), parent), m_imagesFolder(imagesFolder)
{
}

QString CQVMotionRgn::ImagePath(const QString& imagesFolder, int channel)
{
    if (imagesFolder.isEmpty())
        return {};
    // Channel 3 gives ch03.jpg: the number is written in base 10 and padded with zeros to two
    // digits.
    return QDir(imagesFolder).filePath(QStringLiteral("ch%1.jpg").arg(channel, 2, 10, QLatin1Char('0')));
}

QImage CQVMotionRgn::LoadPattern()
{
    QPixmap pattern(QDir(platform::ProgramFolder()).filePath(QStringLiteral("configurator_res/bitmap135.png")));
    if (pattern.isNull())
        return {};
    pattern.setMask(pattern.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return pattern.toImage();
}

QImage CQVMotionRgn::Background() const
{
    const QString path = ImagePath(m_imagesFolder, channel);
    const QFileInfo file(path);
    // With no file, the cached image and its key are both cleared, so a file that appears later is
    // read fresh.
    if (path.isEmpty() || !file.isFile()) {
        m_image = QImage();
        m_imageKey.clear();
        return m_image;
    }
    // The key joins the path, the modification time in milliseconds and the size; a change to any
    // of them makes the next call read the file again.
    const QString key = QStringLiteral("%1|%2|%3").arg(path).arg(file.lastModified().toMSecsSinceEpoch()).arg(file.size());
    if (key != m_imageKey) {
        m_image = QImage(path);
        m_imageKey = key;
    }
    return m_image;
}
