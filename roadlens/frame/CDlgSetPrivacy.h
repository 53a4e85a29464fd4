#pragma once
// The privacy regions of camera 1: the camera's current picture under the 32 x 32 grid, with
// buttons that mark or unmark every cell and a legend below. The edits work on a copy of the
// settings' mask table taken at the first showing; OK stores the whole table (the masks of
// the other cameras as they were read), Cancel discards the edits. Enter and Esc do nothing.

#include "CViewerDialog.h"
#include "roadlens/app/QV_PrivacyMask.h"
#include "roadlens/app/TextFit.h"

#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>

class CInfoSetting;
class CQVPrivateRgn;
class IPanePictureSource;
class QComboBox;
class QPushButton;

class CDlgSetPrivacy : public CViewerDialog {
    Q_OBJECT
public:
    static constexpr int kGridWidth = 704;
    static constexpr int kGridHeight = 480;

    // `pictures` may be null (a black background); `legendFont` is the 14-pixel bold
    // interface font.
    CDlgSetPrivacy(CInfoSetting& settings, const IPanePictureSource* pictures, const QFont& legendFont,
                   QWidget* parent = nullptr);

    // The legend under the grid as drawn: the sample's caption and the two mouse hints, in
    // `font`, above the client's `bottom` edge and left of `right`.
    static QList<FittedText> LegendTexts(const QFont& font, int bottom, int right);
    QFont LegendFont() const { return m_legendFont; }

    CQVPrivateRgn* Grid() const { return m_grid; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* UnselectAllButton() const { return m_unselectAll; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The edited mask of camera 1.
    const QV_PrivacyMask& Edited() const { return m_camera; }

    void OnSelectAll();
    void OnUnselectAll();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnActivate();

    CInfoSetting& m_settings;
    QComboBox* m_cameras = nullptr;
    std::array<uint8_t, 1024> m_work{};
    QV_PrivacyMask m_camera;
    bool m_initialised = false;
    CQVPrivateRgn* m_grid = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_unselectAll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QFont m_legendFont;
    QImage m_sample;  // a marked cell, colour key made transparent
};
