/*
 * Builds the Record page. Most controls are tied to the record model by the base helpers. The
 * calculator button and the share slider are plain widgets wired by hand; each calls a model
 * handler and then Refresh. The slider has no state bound through the helpers, so AfterRefresh
 * copies the model's ratio position and the ratio controls' enabled flag into it.
 */
#include "CDlgSetHWRec.h"

#include "common/card/config/CRecordPageModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

CDlgSetHWRec::CDlgSetHWRec(CRecordPageModel& model, int vendor, QWidget* parent)
    : CSettingsPage(&model, parent), m_model(model), m_ratio(new QSlider(Qt::Horizontal, this))
{
    CRecordPageModel& m = m_model;
    // With vendor 22 the audio box gets a fixed 150-pixel width at x 30; any other vendor places
    // it at x 40, sized to its caption.
    const bool v22 = vendor == 22;

    Group(Caption("INTERNAL"), {15, 15, 590, 140});
    Label(Caption("RESOLUTION"), {30, 40, 110, 21}, &m.resolution);
    Combo({165, 37, 150, 21}, &m.resolution, [&m] { m.OnResolutionChange(m.resolution.selected); });
    Label(Caption("FPS"), {30, 70, 110, 21}, &m.frameRate);
    Combo({165, 67, 150, 21}, &m.frameRate);
    Label(Caption("QUALITY"), {30, 100, 110, 21}, &m.quality);
    Combo({165, 97, 150, 21}, &m.quality);
    Group(Caption("DATAUSAGE"), {430, 30, 160, 112});
    Label(Caption("DISKSIZE"), {445, 53, 65, 21}, &m.cardSize);
    Combo({515, 50, 60, 21}, &m.cardSize);
    TextLabel({445, 80, 130, 21}, &m.calcResult)->setAlignment(Qt::AlignCenter);
    auto* calc = new QPushButton(Caption("CALC"), this);
    // Not auto-default, so pressing Enter in a field does not press the calculator.
    calc->setAutoDefault(false);
    calc->setGeometry(445, 105, 130, 25);
    connect(calc, &QPushButton::clicked, this, [this] {
        m_model.OnCalc();
        // OnCalc changes only the model; Refresh is what brings calcResult and the other controls
        // up to date.
        Refresh();
    });

    Group(Caption("RECORD"), {15, 160, 590, 280});
    Label(Caption("RECMODE"), {30, 185, 110, 21}, &m.recordType);
    Combo({170, 182, 125, 21}, &m.recordType, [&m] { m.OnRecordTypeChange(m.recordType.selected); });
    Label(Caption("PRE"), {335, 184, 110, 21}, &m.preEvent);
    Combo({470, 181, 125, 21}, &m.preEvent);
    Label(Caption("POST"), {335, 214, 110, 21}, &m.postEvent);
    Combo({470, 211, 125, 21}, &m.postEvent);
    Label(Caption("NORMAL"), {30, 217, 60, 21}, &m.ratioControls)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(Caption("EVENT"), {240, 217, 45, 21}, &m.ratioControls);
    QLineEdit* normalShare = Field({60, 238, 30, 19}, &m.normalShare);
    QLineEdit* eventShare = Field({240, 238, 30, 19}, &m.eventShare);
    for (QLineEdit* share : {normalShare, eventShare}) {
        // Only the slider changes the shares, through OnRatioChanged and then Refresh.
        share->setReadOnly(true);
        share->setAlignment(Qt::AlignCenter);
    }
    // The table's 30 pixels hold "70 %" only in the recorder's own font and frame: each field
    // grows to its whole text, away from the slider between them.
    QStyleOptionFrame frame;
    frame.initFrom(normalShare);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, normalShare);
    const int inner = style()->subElementRect(QStyle::SE_LineEditContents, &frame, normalShare).width();
    // The line edit keeps two pixels clear at each side of its text.
    const int shareWidth = std::max(30, normalShare->fontMetrics().horizontalAdvance(QStringLiteral("00 %")) + 4 + 30 - inner);
    // The normal field grows leftward, keeping its right edge at 90 where the slider begins. The
    // event field starts at 240, where the 150-pixel slider ends.
    normalShare->setGeometry(90 - shareWidth, 238, shareWidth, 19);
    eventShare->setGeometry(240, 238, shareWidth, 19);
    m_ratio->setGeometry(90, 230, 150, 40);
    // Positions 3 to 7 go to the model's OnRatioChanged unchanged.
    m_ratio->setRange(3, 7);
    m_ratio->setTickPosition(QSlider::TicksBothSides);
    // AfterRefresh blocks the slider's signals while setting its value, so the Refresh here does
    // not call this handler again.
    connect(m_ratio, &QSlider::valueChanged, this, [this](int position) {
        m_model.OnRatioChanged(position);
        Refresh();
    });

    Check(Caption("OVERWRITEREC"), {30, 294, 270, 21}, &m.overwrite);
    Check(Caption("PARKMODE"), {30, 319, 270, 21}, &m.parkMode);
    Group(QString(), {30, 347, 270, 80}, &m.audioGroup);
    // The audio box sits on the group's top edge, as wide as its caption.
    const QString audio = Caption("AUDIORECORD");
    QAbstractButton* audioBox = Check(audio, {}, &m.audioRecord, [&m] { m.OnAudioClicked(m.audioRecord.checked); });
    Move(audioBox, v22 ? QRect(30, 344, 150, 21) : QRect(40, 344, audioBox->fontMetrics().horizontalAdvance(audio) + 20, 21));
    // The box overlaps the group's top edge (344 against 347) and is raised so that it draws over
    // the frame.
    audioBox->raise();
    Label(Caption("MICVOLUME"), {50, 369, 110, 21}, &m.micVolume);
    Combo({180, 366, 105, 21}, &m.micVolume);
    Check(Caption("PANICRECAUDIO"), {50, 391, 200, 21}, &m.panicAudio);

    Group(Caption("DRIVINGLOG"), {325, 236, 265, 125});
    Check(Caption("RECDRIVINGLOG"), {340, 256, 230, 21}, &m.drivingLog,
          [&m] { m.OnDrivingLogClicked(m.drivingLog.checked); });
    Label(QStringLiteral("%1\n%2").arg(Caption("DURATION"), Caption("ONEDAYEIGHTHOUR")), {345, 286, 125, 42},
          &m.drivingLogSize);
    Combo({475, 291, 105, 21}, &m.drivingLogSize);

    // Created but never shown: they carry values other parts read.
    Check(Caption("OVERWRITE"), {345, 326, 230, 21}, &m.drivingOverwrite);
    Label(Caption("PASSWORD"), {35, 278, 125, 21}, &m.password);
    Field({170, 263, 125, 21}, &m.password, 4, true)->setEchoMode(QLineEdit::Password);
    Check(Caption("AGC"), {}, &m.agc);
    Group(Caption("EXTERNAL"), {315, 15, 290, 120}, &m.secondCamera);

    Refresh();
}

void CDlgSetHWRec::AfterRefresh()
{
    // Without the blocker, setValue would emit valueChanged and send the model's own position back
    // through OnRatioChanged.
    const QSignalBlocker quiet(m_ratio);
    m_ratio->setValue(m_model.ratioPosition);
    m_ratio->setEnabled(m_model.ratioControls.enabled);
}
