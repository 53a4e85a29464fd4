#pragma once
// A read-only field that shows a folder: a path longer than the field shows from its start
// (the root and the first folders), as a read-only edit shows its text, not scrolled to its end.

class QLineEdit;
class QString;

void ShowPath(QLineEdit* field, const QString& path);
