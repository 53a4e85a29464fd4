/*
 * Builds the legacy event page. It has a placed trigger table, then hidden blocks and four tab
 * groups whose controls are made with empty rectangles. Each of those controls is tied to a fresh
 * model entry from NewCheck, NewField, NewList or NewStatic under a group number, with -1 for the
 * blocks outside any tab. Changing the tab tells the model the new index and refreshes the page.
 * Each camera's grid button emits motionGridRequested with its camera number. GridText and
 * SetGridText give range-checked access to the model's grid texts.
 */
#include "CDlgSetHWEvt.h"

#include "common/card/config/CLegacyEventPageModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

QString Numbered(const QString& word, int n)
{
    // For example, Numbered(word, 2) gives the word, a blank and "2".
    return word + QLatin1Char(' ') + QString::number(n); // the reader trims a text's own trailing blank
}

} // namespace

CDlgSetHWEvt::CDlgSetHWEvt(CLegacyEventPageModel& model, QWidget* parent)
    : CSettingsPage(nullptr, parent), m_model(model)
{
    CreateTriggerBlock();
    CreateUnplacedBlocks();
    CreateTabGroups();
    Refresh();
}

void CDlgSetHWEvt::Headers(std::initializer_list<const char*> keys, int group)
{
    for (const char* key : keys)
        Label(Caption(key), {}, &m_model.NewStatic(group));
}

void CDlgSetHWEvt::Checks(int count, int group)
{
    for (int i = 0; i < count; ++i)
        Check(QString(), {}, &m_model.NewCheck(group));
}

void CDlgSetHWEvt::Lists(int count, int group)
{
    for (int i = 0; i < count; ++i)
        Combo({}, &m_model.NewList(group));
}

void CDlgSetHWEvt::Channels(int group)
{
    Check(QStringLiteral("1"), {}, &m_model.NewCheck(group));
    Check(QStringLiteral("2"), {}, &m_model.NewCheck(group));
}

void CDlgSetHWEvt::CreateTriggerBlock()
{
    using M = CLegacyEventPageModel;
    M& m = m_model;
    // The RECORD header has no model field, so Refresh leaves it showing, while the two alarm-out
    // headers follow m.hidden.
    Label(Caption("RECORD"), {320, 30, 65, 17})->setAlignment(Qt::AlignCenter);
    Label(Caption("ALARMOUT0"), {395, 30, 80, 17}, &m.hidden);
    Label(Caption("ALARMOUT1"), {480, 30, 80, 17}, &m.hidden);
    Group(Caption("TRIGGERBY"), {15, 15, 590, 140});
    const QString rows[M::kTriggerRows] = {Caption("GSENSOR"),
                                           Caption("SWITCH"),
                                           Numbered(Caption("GSPSPEEDLIMIT"), 1),
                                           Numbered(Caption("GSPSPEEDLIMIT"), 2),
                                           Numbered(Caption("PULSESPEEDLIMIT"), 1),
                                           Numbered(Caption("PULSESPEEDLIMIT"), 2),
                                           Caption("SYSTEMWARNING")};
    for (int row = 0; row < M::kTriggerRows; ++row) {
        M::TriggerRow& t = m.triggers[row];
        // Rows sit 24 pixels apart, from 50 for row 0 to 194 for row 6.
        const int y = 50 + 24 * row;
        Label(rows[row], {30, y, 180, 21}, &t.label);
        // The system-warning row has no record checks, only its two alarm-out lists.
        if (row != M::SystemWarning) {
            Check(QString(), {345, y + 1, 13, 13}, &t.record);
            Check(QString(), {360, y + 1, 13, 13}, &t.second);
        }
        // Only the rows for which HasSpeed holds get a speed field and a unit caption.
        if (M::HasSpeed(row)) {
            Field({215, y - 2, 33, 19}, &t.speed, 0, true);
            Label(m.SpeedUnitText(), {250, y, 81, 17}, &t.unit);
        }
        Combo({400, y - 4, 80, 21}, &t.alarmOut0);
        Combo({485, y - 4, 80, 21}, &t.alarmOut1);
    }
}

void CDlgSetHWEvt::CreateUnplacedBlocks()
{
    CLegacyEventPageModel& m = m_model;

    // Alarm inputs.
    Headers({"TITLE", "TYPE", "RECORDCH", "ALARMOUT0", "ALARMOUT1"}, -1);
    Group(Caption("ALARM"), {});
    // Five blocks are numbered 1, 2, 3, 4 and 1 again. Each holds a check, a field, one list, two
    // checks and two lists, all in the -1 set.
    for (int n : {1, 2, 3, 4, 1}) {
        Label(Numbered(Caption("ALARMINPUT"), n), {});
        Check(QString(), {}, &m.NewCheck(-1));
        Field({}, &m.NewField(-1));
        Lists(1, -1);
        Checks(2, -1);
        Lists(2, -1);
    }
    Headers({"ALARMOUT0", "ALARMOUT1"}, -1);
    Field({}, &m.NewField(-1));
    Field({}, &m.NewField(-1));

    // Signals.
    Headers({"TITLE", "RECORDCH", "ALARMOUT0", "ALARMOUT1"}, -1);
    Group(Caption("SIGNAL"), {});
    for (int n = 1; n <= 4; ++n) {
        Label(Numbered(Caption("SIGNAL"), n), {});
        Check(QString(), {}, &m.NewCheck(-1));
        Field({}, &m.NewField(-1));
        Checks(2, -1);
        Lists(2, -1);
    }

    // Lists that keep distinct selections.
    for (int k = 0; k < CLegacyEventPageModel::kDistinctLists; ++k) {
        // Each distinct list reports its own index k to the model whenever its selection changes.
        Label(QString(), {});
        Combo({}, &m.distinct[k], [&m, k] { m.OnDistinctListChanged(k); });
    }
}

void CDlgSetHWEvt::CreateTabGroups()
{
    CLegacyEventPageModel& m = m_model;
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->hide();
    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedNorth);
    m_tabs->setDrawBase(false);
    m_tabs->hide();
    // The model learns the new tab before Refresh, so the refresh shows the newly selected group.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_model.OnTabSelChange(index);
        Refresh();
    });


    // Group 0: the cameras with their motion-grid buttons.
    Headers({"CAMERA", "SENSITIVITY", "SETGRID", "RECORDCH", "ALARMOUT0", "ALARMOUT1", "LIVECH"}, 0);
    for (int cam = 0; cam < CLegacyEventPageModel::kCameras; ++cam) {
        Check(QStringLiteral("CAM%1").arg(cam + 1), {}, &m.NewCheck(0));
        Lists(1, 0);
        auto* button = new QPushButton(this);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        // The button pointer is captured so OnMotionGrid can find its camera by comparing it with
        // m_gridButtons.
        connect(button, &QPushButton::clicked, this, [this, button] { OnMotionGrid(button); });
        m_gridButtons[cam] = button;
        Channels(0);
        Lists(4, 0);
    }
    // Group 1: seven inputs with their alarm functions.
    Headers({"TITLE", "TYPE", "RECORDCH", "ALARMOUT0", "ALARMOUT1", "LIVECH", "ALARMFUNCTION"}, 1);
    for (int row = 0; row < CLegacyEventPageModel::kAlarmFunctions; ++row) {
        Check(QStringLiteral("%1:").arg(row + 1), {}, &m.NewCheck(1));
        Field({}, &m.NewField(1));
        Lists(1, 1);
        Channels(1);
        Lists(4, 1);
        // Every alarm-function list notifies the model with no index, so the model re-reads all of
        // them.
        Combo({}, &m.alarmFunction[row], [&m] { m.OnAlarmFunctionChanged(); });
    }
    Field({}, &m.NewField(1));
    Field({}, &m.NewField(1));
    // Group 2: four signals.
    Headers({"TITLE", "RECORDCH", "ALARMOUT0", "ALARMOUT1", "LIVECH"}, 2);
    for (int row = 0; row < 4; ++row) {
        Label(QStringLiteral("%1:").arg(row + 1), {}, &m.NewStatic(2));
        Field({}, &m.NewField(2));
        Channels(2);
        Lists(4, 2);
    }
    // Group 3: system events.
    Headers({"RECORDCH", "ALARMOUT0", "ALARMOUT1", "LIVECH", "BEEP"}, 3);
    // Group 3 rows: G-sensor, then GPS and pulse speed each with a field and an "OVER" row, then
    // video loss, system warning and speed OSD.
    Headers({"GSENSOR"}, 3);
    Channels(3);
    Lists(4, 3);
    for (const char* speed : {"GPSSPEED", "PULSESPEED"}) {
        Headers({speed}, 3);
        Field({}, &m.NewField(3));
        Headers({"OVER"}, 3);
        Channels(3);
        Lists(4, 3);
    }
    Headers({"VIDEOLOSS"}, 3);
    Channels(3);
    Lists(4, 3);
    Headers({"SYSTEMWARNING"}, 3);
    Lists(3, 3);
    Headers({"SPEEDOSD"}, 3);
    Lists(1, 3);
}

QString CDlgSetHWEvt::GridText(int channel) const
{
    // A channel outside 0..kGridTexts-1 gives an empty text, and SetGridText ignores it.
    return channel >= 0 && channel < CLegacyEventPageModel::kGridTexts ? m_model.gridTexts[channel] : QString();
}

void CDlgSetHWEvt::SetGridText(int channel, const QString& text)
{
    if (channel >= 0 && channel < CLegacyEventPageModel::kGridTexts)
        m_model.gridTexts[channel] = text;
}

void CDlgSetHWEvt::OnMotionGrid(QObject* sender)
{
    for (int cam = 0; cam < CLegacyEventPageModel::kCameras; ++cam) {
        // A null sender, or one that is not a grid button, emits nothing.
        if (sender && sender == m_gridButtons[cam]) {
            emit motionGridRequested(cam);
            return;
        }
    }
}
