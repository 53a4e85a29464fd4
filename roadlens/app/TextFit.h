#pragma once
// Cutting a text to the width a line has.

#include <QFontMetrics>
#include <QString>
#include <functional>

// Longest leading part of the text whose width, added to `left`, stays below `right` (strictly:
// a text ending exactly at `right` does not fit); the whole text when it fits, empty when not
// even one character does. A character made of a surrogate pair is never split.
QString FitTextToWidth(const QString& text, int left, int right, const std::function<int(const QString&)>& width);

// The same measured in a font (the device's selected font).
QString FitTextToWidth(const QString& text, int left, int right, const QFontMetrics& metrics);
