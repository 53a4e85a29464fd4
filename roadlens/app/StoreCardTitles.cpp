/*
 * Copies a card's camera title into camera slot 0 and its four alarm-in, two alarm-out and four
 * signal titles into the settings; other camera slots keep their titles.
 */
#include "StoreCardTitles.h"

#include "CInfoSetting.h"

void StoreCardTitles(const CardTitles& titles, CInfoSetting& settings)
{
    settings.cameraTitles[0] = titles.camera;
    for (int i = 0; i < 4; ++i)
        settings.alarmInTitles[i] = titles.alarmIn[i];
    for (int i = 0; i < 2; ++i)
        settings.alarmOutTitles[i] = titles.alarmOut[i];
    for (int i = 0; i < 4; ++i)
        settings.signalTitles[i] = titles.signal[i];
}
