#pragma once
// The skin package: Roadlens.dsc, an index of numbered image records, and Roadlens.chk, the
// images as whole BMP files one after another. The index is read once by Open; each image is
// read from the bitmap file when it is asked for. The bitmap file is opened at the first image
// and kept open (copies of the object share it); it is opened again only when the file on the
// disk is no longer the one open (replaced, or changed in size or time).
//
// Both files are only ever read. Everything the files say about sizes and offsets is checked
// against the file's length: a short or corrupt bitmap file gives an empty image, never a
// large allocation.

#include "CBmpCtrl.h"
#include "SkinControl_Info.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CSkinFile {
public:
    // Told about every request for an id the index does not hold; the application shows
    // the missing-record message (see MissingRecordText).
    using MissingRecordHandler = std::function<void(int id)>;

    // Reads the index at indexPath; the bitmap path is the same path with its ".dsc"
    // extension changed to ".chk". False when the index cannot be opened: the records are
    // then left as they were. An index shorter than its count also leaves them as they
    // were; otherwise they are replaced by the records read, at most count, stopping at the
    // end of the file; of two records with the same id the later one is kept.
    bool Open(const QString& indexPath);

    const QString& IndexPath() const { return m_indexPath; }
    const QString& BitmapPath() const { return m_bitmapPath; }

    int Count() const { return int(m_records.size()); }
    QList<int> Ids() const;  // ascending
    const SkinControl_Info* Find(int id) const;

    // Fills the holder from the record and its bitmap. A missing id clears the holder and
    // tells the handler; a bitmap that cannot be read clears the holder. False in both cases.
    bool LoadBitmap(int id, CBmpCtrl& holder) const;

    // The image alone (for the control factories): null when the id is missing (the handler
    // is told) or its bitmap cannot be read.
    QImage LoadImage(int id) const;

    void SetMissingRecordHandler(MissingRecordHandler handler) { m_onMissing = std::move(handler); }

    // How many times the bitmap file was opened since Open.
    int BitmapFileOpens() const;

    // The text of the missing-record message, from the looked-up CHECKFILE text.
    static QString MissingRecordText(const QString& checkFileText);

    // Largest width or height accepted from a bitmap header.
    static constexpr int kMaxImageSide = 16384;

private:
    QImage ReadImage(const SkinControl_Info& record, int* width, int* height) const;

    QString m_indexPath;
    QString m_bitmapPath;
    struct BitmapFile;

    QHash<int, SkinControl_Info> m_records;
    MissingRecordHandler m_onMissing;
    std::shared_ptr<BitmapFile> m_bitmap;
};
