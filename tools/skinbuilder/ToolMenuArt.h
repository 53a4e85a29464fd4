#pragma once
// The tool strip's images: its background, the top-left picture, the button bar, the seventeen
// tool buttons (40 x 30) and the four window buttons (15 x 15) beside the default-layout one.
// Each is a FrameDraw of the skin table.

#include <QRect>

class QPainter;

namespace toolart {

void StripBackground(QPainter& p, const QRect& r, int index);
void StripPicture(QPainter& p, const QRect& r, int index);
void ButtonBar(QPainter& p, const QRect& r, int index);

// Tool buttons.
void LoadCard(QPainter& p, const QRect& r, int index);
void OpenFiles(QPainter& p, const QRect& r, int index);
void CloseData(QPainter& p, const QRect& r, int index);
void EjectCard(QPainter& p, const QRect& r, int index);
void RecordingList(QPainter& p, const QRect& r, int index);
void Gsensor(QPainter& p, const QRect& r, int index);
void Map(QPainter& p, const QRect& r, int index);
void EventSearch(QPainter& p, const QRect& r, int index);
void Privacy(QPainter& p, const QRect& r, int index);
void SaveStill(QPainter& p, const QRect& r, int index);
void SaveVideo(QPainter& p, const QRect& r, int index);
void Print(QPainter& p, const QRect& r, int index);
void Backup(QPainter& p, const QRect& r, int index);
void BackupBrowser(QPainter& p, const QRect& r, int index);
void ViewerSettings(QPainter& p, const QRect& r, int index);
void About(QPainter& p, const QRect& r, int index);
void DriveLog(QPainter& p, const QRect& r, int index);
// The analysis window's strip: zoom graph button.
void Zoom(QPainter& p, const QRect& r, int index);

// Window buttons.
void Minimise(QPainter& p, const QRect& r, int index);
void Maximise(QPainter& p, const QRect& r, int index);
void Restore(QPainter& p, const QRect& r, int index);
void Exit(QPainter& p, const QRect& r, int index);

} // namespace toolart
