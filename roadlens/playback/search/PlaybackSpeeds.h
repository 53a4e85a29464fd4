#pragma once
// The playback speeds of the speed menu and the label the speed button shows.
#include <QString>

// Menu row 0..7 (fastest first) to the speed: 32, 16, 8, 4, 2, 1, 0.5, 0.1; any other row x1.
float SpeedForRow(int row);
// "x 0.5" for 0.5, "x 0.1" below it, else by the whole part: "x 2" .. "x 32", otherwise "x 1".
QString SpeedText(float speed);
