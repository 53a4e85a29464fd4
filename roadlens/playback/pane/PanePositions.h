#pragma once
// The order of the pane panel's panes.

#include <array>

// Display positions of the panes of channels 0..8 (POSCHANNEL): the stored values when they
// use each of 0..8 once, else the identity order.
std::array<int, 9> PanePositions(const std::array<int, 9>& stored);
