#pragma once
// The page window for each page of the configuration core; null for a page that has no window
// of its own yet (the main dialog then shows a plain page).

class CConfiguratorCore;
class IPageHost;
class QWidget;

// `host` (may be null) gives the pages with field checks the closing flag and shows their
// messages.
QWidget* CreateSettingsPage(int page, CConfiguratorCore& core, QWidget* parent, IPageHost* host = nullptr);
// Shows what the models hold on a page made by CreateSettingsPage; other widgets are left alone.
void RefreshSettingsPage(QWidget* page);
