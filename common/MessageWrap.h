#pragma once
// Line breaks for the texts of message boxes: a line breaks at a space or after a path
// separator, never inside a word ("No such device" keeps its words whole, "card-backups" its
// hyphen), so that a path stays readable and a reason stays in one piece.

#include <QString>
#include <QStringView>
#include <functional>

// `text` with a line break put where a line would grow wider than `maxWidth`, as `width`
// measures it: at the last space before that point (the space goes) or after the last "/"
// (which stays at the line's end). The text's own line breaks stay. A word or path part
// wider than `maxWidth` by itself takes a line of its own and is not cut.
QString WrapMessageText(const QString& text, int maxWidth, const std::function<int(QStringView)>& width);
