#pragma once
// File listings of the card ordered by the time in their names, file titles, and the token
// cutter that settings and texts use.
//
// Recording names look like serial_yyyyMMdd_hhmmss..., day folders yyyyMMdd, hour folders hh.

#include <QString>
#include <QStringList>

// Names of files or folders, to be ordered with SortByTimeKey.
using CPathStringArray = QStringList;

// Title (name without its last extension) of the last match of a path whose file name may hold
// the wildcards * and ?, matched without regard to case; matches are taken in name order.
// Empty when nothing matches.
QString FindLastFileTitle(const QString& pattern);

// Up to 14 digits yyyyMMddhhmmss from the part after the first "_20" of a name, or from its
// start when it has none (a day folder yields itself, an hour folder its hour). Positions past
// the end yield nothing.
QString MakeTimeKeyFromName(const QString& name);

// One bubble step: swaps elements i and i+1 when the first one's key is later; 1 when swapped.
// Indices outside the array swap nothing.
int SwapIfLaterByTimeKey(int i, QStringList& names);

// Ascending by time key (keys compared without regard to case); equal keys keep their order.
void SortByTimeKey(QStringList& names);

// Cuts the first token off `text` up to `delimiter` (a comma when empty) and removes it with the
// delimiter; the whole text when there is no delimiter. Unless `keepEmpty`, leading delimiters
// are skipped first, so no empty token comes out.
QString ExtractToken(QString& text, const QString& delimiter, bool keepEmpty = false);
