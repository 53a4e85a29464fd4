#pragma once
// The running program's settings and English texts for a window test: made current on
// construction, released on destruction.

#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCoreApplication>

class ViewerSettingsScope {
public:
    ViewerSettingsScope()
    {
        settings.Load();
        settings.programFolder = QCoreApplication::applicationDirPath();
        CInfoSetting::SetCurrent(&settings);
        QString language;
        SelectLanguageFile(language, 0, LangTable::Roadlens, settings.programFolder);
    }
    ~ViewerSettingsScope()
    {
        SetActiveLanguageFile(QString());
        CInfoSetting::SetCurrent(nullptr);
    }
    ViewerSettingsScope(const ViewerSettingsScope&) = delete;
    ViewerSettingsScope& operator=(const ViewerSettingsScope&) = delete;

    CInfoSetting settings;
};
