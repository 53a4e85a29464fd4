#pragma once
// What the day graph's windows share: the analysis data, the settings, the fonts and the
// window the grids report clicks to. Owned by CWndGraph.

#include "DayGraphSettings.h"
#include "platform/MessageWindow.h"

#include <QFont>

class CEDAData;

struct DayGraphContext {
    CEDAData* data = nullptr;
    DayGraphSettings settings;
    QFont small;             // 13 px "MS Shell Dlg"
    QFont title;             // 18 px bold, the summary's first line
    platform::HWND graph = 0; // receives WM_USER_GRAPH_CURSOR
    quint64 look = 0;         // changes with the settings and the fonts, for the kept pictures
};
