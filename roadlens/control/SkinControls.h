#pragma once
// The skinned buttons and check controls made from the skin package in one step: the strip of
// the image record goes to the control, which is placed in its parent at (x, y) with the
// given size (each taken as an unsigned 16-bit number). Buttons and check buttons start
// visible or hidden as the record says; the check box is always image 38, 30 x 20, id 1399,
// visible.
//
// False when the record is missing (the skin file's missing-record handler has been told) or
// its image cannot be read; the control then stays hidden.

class CSkinFile;
class CQVButton;
class CQVCheckBox;
class CQVCheckButton;
class QWidget;

bool CreateButton(const CSkinFile& skin, int imageId, CQVButton& button, int controlId, int x, int y, int width,
                  int height, QWidget* parent);
bool CreateCheckBox(const CSkinFile& skin, CQVCheckBox& box, int x, int y, QWidget* parent);
bool CreateCheckButton(const CSkinFile& skin, int imageId, CQVCheckButton& button, int controlId, int x, int y,
                       int width, int height, QWidget* parent);
