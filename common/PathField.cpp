#include "PathField.h"

#include <QLineEdit>

void ShowPath(QLineEdit* field, const QString& path)
{
    field->setText(path);
    // setText leaves the cursor at the end, which scrolls a long path's start out of sight.
    field->setCursorPosition(0);
}
