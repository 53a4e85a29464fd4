#pragma once
// Puts a card's titles where the overlays and information windows read them.

#include "common/card/CardTitles.h"

class CInfoSetting;

void StoreCardTitles(const CardTitles& titles, CInfoSetting& settings);
