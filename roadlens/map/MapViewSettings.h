#pragma once
// What a map view is made with: its page and the program's values it needs, handed over as
// values so that the map module reads no settings of its own.

#include <QString>

// The local map pages: map/<number>.html in the program folder.
enum class MapPage { Playback = 214, Analysis = 225 };

// What a view reports about its page.
enum class MapViewState {
    Working,        // the page loaded (again)
    PageFailed,     // the page could not be loaded
    RendererEnded,  // the page's renderer process ended
};

struct MapViewSettings {
    QString pageFolder;       // the map pages, the shared script and the marker images
    QString tileUrl;          // tile server address, "{z}/{x}/{y}" form; empty: no tiles
    QString tileAttribution;  // shown in the map's corner
};
