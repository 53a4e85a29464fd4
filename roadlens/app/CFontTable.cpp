/*
 * Builds and hands out the 27 shared fonts. Create fills m_fonts from kEntries in the same index
 * order, so At(i) and the table entry i describe the same font. Get searches the table by face,
 * pixel height and weight, and builds a font on the spot when the table holds no match or Create
 * has not run. Make is the single font builder used by both paths.
 */
#include "CFontTable.h"

#include <QFontDatabase>

namespace {

struct Entry {
    FontFace face;
    int height;
    bool bold;
};

// Three faces: ten Dotum entries, ten Status entries with the same heights and weights, then seven
// ShellDlg entries. Index order is part of At's contract.
constexpr Entry kEntries[CFontTable::kCount] = {
    {FontFace::Dotum, 10, false},    {FontFace::Dotum, 12, false},    {FontFace::Dotum, 13, true},
    {FontFace::Dotum, 14, false},    {FontFace::Dotum, 14, true},     {FontFace::Dotum, 16, false},
    {FontFace::Dotum, 16, true},     {FontFace::Dotum, 18, true},     {FontFace::Dotum, 26, true},
    {FontFace::Dotum, 36, true},     {FontFace::Status, 10, false},   {FontFace::Status, 12, false},
    {FontFace::Status, 13, true},    {FontFace::Status, 14, false},   {FontFace::Status, 14, true},
    {FontFace::Status, 16, false},   {FontFace::Status, 16, true},    {FontFace::Status, 18, true},
    {FontFace::Status, 26, true},    {FontFace::Status, 36, true},    {FontFace::ShellDlg, 13, false},
    {FontFace::ShellDlg, 15, true},  {FontFace::ShellDlg, 18, true},  {FontFace::ShellDlg, 20, true},
    {FontFace::ShellDlg, 22, true},  {FontFace::ShellDlg, 28, false}, {FontFace::ShellDlg, 60, true},
};

} // namespace

QStringList CFontTable::Families(FontFace face)
{
    return FontFamilies(face);
}

// The family list comes from Families, so fallbacks apply per face. The height is set in pixels,
// not points.
QFont CFontTable::Make(FontFace face, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(Families(face));
    font.setPixelSize(pixelHeight);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // The two largest bold faces were asked for as a serif when the face is missing.
    if (pixelHeight == 36 && bold && face != FontFace::ShellDlg)
        font.setStyleHint(QFont::Serif);
    return font;
}

void CFontTable::Create()
{
    // Every slot is filled before m_created is set, so Get never returns an unfilled slot.
    for (int i = 0; i < kCount; ++i)
        m_fonts[i] = Make(kEntries[i].face, kEntries[i].height, kEntries[i].bold);
    m_created = true;
}

// An index outside 0..26 returns one static default-constructed font instead of reading past the
// array.
const QFont& CFontTable::At(int index) const
{
    static const QFont none;
    return index >= 0 && index < kCount ? m_fonts[index] : none;
}

// Before Create, m_created is false, so no entry matches and every call builds a fresh font. For
// example, Get(Dotum, 16, true) after Create returns entry 6, while Get(Dotum, 15, true) is built
// on the spot.
QFont CFontTable::Get(FontFace face, int pixelHeight, bool bold) const
{
    for (int i = 0; i < kCount; ++i) {
        const Entry& e = kEntries[i];
        if (m_created && e.face == face && e.height == pixelHeight && e.bold == bold)
            return m_fonts[i];
    }
    return Make(face, pixelHeight, bold);
}
