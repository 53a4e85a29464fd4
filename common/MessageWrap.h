#pragma once
// Line breaks for the texts of message boxes: a line breaks at a space or after a path
// separator ("No such device" keeps its words whole, "card-backups" its hyphen), so that a path
// stays readable and a reason stays whole. Only a word longer than a whole line is cut,
// so that no line runs past the box's edge.

#include <QString>
#include <QStringView>
#include <functional>

// `text` with a line break put where a line would grow wider than `maxWidth`, as `width`
// measures it: at the last space before that point (the space goes) or after the last "/"
// (which stays at the line's end). The text's own line breaks stay. A word or path part wider
// than `maxWidth` by itself starts a line of its own and is cut into lines of at most
// `maxWidth`: after its last hyphen, underscore or dot in the second half of a line, else
// where the line is full.
QString WrapMessageText(const QString& text, int maxWidth, const std::function<int(QStringView)>& width);
