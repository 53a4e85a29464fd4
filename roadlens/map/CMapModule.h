#pragma once
// Finds the map views. They need the web engine, which is large and slow to load, so they
// live in a module of their own (libroadlens_map.so) that the program loads on the first use
// of a map rather than at start-up. Where the module is missing or does not load, the map
// windows show why and the rest of the program goes on. Interface thread only.

#include "IMapModule.h"
#include "IMapView.h"

#include <QString>

class CMapModule {
public:
    // A new view of `page`, a child of `parent`, with the running program's settings. Null
    // when there is no module; `error` then holds the text the window shows.
    static IMapView* CreateView(MapPage page, QWidget* parent, QString* error);

    // The factory: one linked into the program (UseLinked), else the module, loaded on the
    // first call. Null when the module is missing or does not load; `error` says why.
    static const IMapModule* Get(QString* error);

    // A program that links the views itself (the tests) hands over their factory before
    // the first map is made.
    static void UseLinked(const IMapModule* module);
    // The module file to load instead of the one PathFor finds (before the first map).
    static void UseModuleFile(const QString& path);

    // The module of an executable in `executableFolder`: in lib/roadlens beside the installed
    // program's bin folder when it is there, else beside the executable (the build).
    static QString PathFor(const QString& executableFolder);

    // The running program's page folder and tile server.
    static MapViewSettings ProgramSettings();

    // The text a map window shows for a view's state; empty while the page works.
    static QString StateText(MapViewState state);
};
