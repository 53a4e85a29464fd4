#pragma once
// The motion-grid editor's grid in the configuration tool: its background is the channel's
// image chNN.jpg in the images folder (NN the 0-based channel, two digits), stretched over the
// grid; black when there is none. Marked cells show bitmap 135.

#include "common/CMotionRgnBase.h"

#include <QString>

class CQVMotionRgn : public CMotionRgnBase {
    Q_OBJECT
public:
    // `imagesFolder` empty: no background image.
    explicit CQVMotionRgn(const QString& imagesFolder, QWidget* parent = nullptr);

    // imagesFolder/chNN.jpg; empty for an empty folder.
    static QString ImagePath(const QString& imagesFolder, int channel);
    // The check pattern from the program folder, magenta made transparent.
    static QImage LoadPattern();

protected:
    QImage Background() const override;

private:
    QString m_imagesFolder;
    // The image last read and what it was read from (path, time and size), so a drag does not
    // decode the file again for every cell it changes.
    mutable QImage m_image;
    mutable QString m_imageKey;
};
