#pragma once
// A modeless window the main frame owns for the whole run (map, G-sensor and external-data
// windows), standing in until the window itself is built: its name, title and place are
// those of the real one.

#include "common/Language.h"

#include <QDialog>

class CSideWindow : public QDialog {
    Q_OBJECT
public:
    CSideWindow(const QString& name, const LangKey& title, QWidget* owner);
};
