#pragma once
// Writes a skin package: Roadlens.dsc (a count and one 48-byte record per image) and
// Roadlens.chk (the images as whole BMP files, one after another, in record order).

#include "roadlens/app/SkinControl_Info.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class SkinPackageWriter {
public:
    // The record's rectangle is (0, 0, width, height); its offset is assigned on output.
    void Add(int id, const QImage& image, bool visible, int extra);

    QByteArray IndexBytes() const;
    QByteArray BitmapBytes() const;

    // Both files into the folder, each replaced only once it is complete.
    bool Write(const QString& folder, QString* error) const;

    // A BMP file: 14-byte file header, 40-byte info header, no colour table, rows bottom-up
    // with a positive height, 24 or 32 bits a pixel (the fourth byte of 32-bit pixels 0).
    static QByteArray EncodeBmp(const QImage& image, int bitCount = 24);

private:
    struct Entry {
        SkinControl_Info info;
        QByteArray bmp;
    };
    QList<Entry> m_entries;
};
