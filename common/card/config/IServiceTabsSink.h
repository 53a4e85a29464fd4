#pragma once
// The main dialog's service tabs after the fixed tabs 0 to 4, set by the Connectivity page from
// the service it stores or the user chooses. Each key names the tab's caption in section GUI.
// Called on the models' thread.

#include "common/core/Language.h"

#include <QList>

class IServiceTabsSink {
public:
    virtual ~IServiceTabsSink() = default;
    // Replaces the service tabs (tab 5, then 6) with these; an empty list removes them.
    virtual void SetServiceTabs(const QList<LangKey>& tabs) = 0;
};
