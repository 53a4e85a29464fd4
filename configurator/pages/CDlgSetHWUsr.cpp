/*
 * Builds the mail-receivers page in two steps. CreateControls makes each control with an empty
 * rectangle, tied to the receiver model, and hands it to Place with its rectangle. LayoutControls
 * then calls PlaceAll. As on the network-service page, the base model is null and the host is set
 * first. ShowUser, StoreUser, the user-list handler and the two focus checks all forward to the
 * model's methods of the same names.
 */
#include "CDlgSetHWUsr.h"

#include "CQVEdit.h"
#include "common/card/config/CMailUsersPageModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Event grid: rows 21 apart from 340; the alarm rows 18 apart from 466 so that all five fit
// above the group's lower edge.
constexpr int kIgnitionRowY = 340;
// The alarm rows start 21 below the manual-record row at 445. With a step of 18, the fifth row is
// at 466 + 4 * 18 = 538, and its 13-pixel box ends at 551, inside the group's lower edge at 560.
constexpr int kAlarmRowY = 466;
constexpr int kAlarmRowStep = 18;
// Each box is 43 pixels right of its 100-wide column heading, so the 13-pixel box centres near the
// heading's middle: 253 + 6.5 = 259.5 against 210 + 50 = 260.
constexpr int kColumnX[3] = {253, 353, 453}; // notification by e-mail, alert by e-mail, alert by SMS

} // namespace

CDlgSetHWUsr::CDlgSetHWUsr(CMailUsersPageModel& model, IPageHost* host, QWidget* parent)
    : CSettingsPage(nullptr, parent), m_model(model)
{
    SetHost(host);
    CreateControls();
    LayoutControls();
    Refresh();
}

void CDlgSetHWUsr::CreateControls()
{
    using M = CMailUsersPageModel;
    M& m = m_model;
    Place(Group(Caption("DMAUSERRECEIVERINFO"), {}), {15, 15, 590, 560});
    Place(Label(Caption("DMAUSERSELUSER"), {}), {30, 40, 165, 21});
    Place(Label(Caption("DMAUSEREMAIL"), {}), {30, 70, 165, 21});
    Place(Label(Caption("DMAUSERPASSWD"), {}), {30, 100, 165, 21});
    Place(Label(Caption("DMAUSERSMS"), {}), {30, 130, 165, 21});
    Place(Label(QStringLiteral("(1000~9999)"), {}), {320, 102, 110, 21});
    Place(Combo({}, &m.user, [this] { OnUserSelChange(); }), {200, 36, 110, 21});
    CQVEdit* email = Edit({}, &m.email, 8, M::kTextLimit);
    Place(email, {200, 68, 250, 21});
    Place(Edit({}, &m.sms, 4, M::kTextLimit), {200, 128, 110, 21});
    QLineEdit* password = Field({}, &m.password, M::kPasswordLimit, true);
    password->setEchoMode(QLineEdit::Password);
    password->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Place(password, {200, 98, 110, 21});
    Place(Check(Caption("DMAUSERDAILYREP"), {}, &m.dailyReport), {30, 155, 280, 21});

    Place(Group(Caption("DMAUSERALLOWREQ"), {}), {30, 185, 560, 105});
    const char* requests[3] = {"DMAUSERREQPREVIEW", "DMAUSERREQORIGINAL", "DMAUSERREQCONFIG"};
    for (int i = 0; i < 3; ++i)
        Place(Check(Caption(requests[i]), {}, &m.requests[i]), {45, 210 + 25 * i, 300, 21});

    Place(Group(Caption("DMAUSEREVENTNOTIFY"), {}), {30, 300, 560, 260});
    const char* headers[3] = {"DMAUSEREMAILNOTIFY", "DMAUSEREMAILALERT", "DMAUSERSMSALERT"};
    for (int i = 0; i < 3; ++i) {
        QLabel* header = Label(Caption(headers[i]), {});
        header->setAlignment(Qt::AlignCenter);
        Place(header, {210 + 100 * i, 315, 100, 21});
    }
    // A row: its label and a box in each column that has a field (null: none).
    const auto row = [this](const QString& label, int y, std::array<ConfigCheck*, 3> boxes) {
        Place(Label(label, {}), {45, y, 165, 21});
        for (int c = 0; c < 3; ++c)
            if (boxes[c])
                Place(Check(QString(), {}, boxes[c]), {kColumnX[c], y, 13, 13});
    };
    const char* alerts[M::AlertRows] = {"DMAUSERIGNITIONON", "DMAUSERSPEEDOVER", "DMAUSERSDERROR", "DMAUSERSDFULL"};
    // The alert rows have no notification box. With the four captions, they fall at 340, 361, 382
    // and 403, and the G-sensor row at 424 continues the same 21-pixel step.
    for (int i = 0; i < M::AlertRows; ++i)
        row(Caption(alerts[i]), kIgnitionRowY + 21 * i, {nullptr, &m.mailAlert[i], &m.smsAlert[i]});
    row(Caption("DMAUSERGSENSOR"), 424, {&m.notifyGSensor, nullptr, nullptr});
    row(Caption("DMAUSERMANUALREC"), 445, {&m.notifyManualRec, &m.mailManualRec, &m.smsManualRec});
    const QString alarm = Caption("DMAUSERALARM");
    for (int i = 0; i < M::kAlarmRows; ++i)
        row(alarm + QString::number(i + 1), kAlarmRowY + kAlarmRowStep * i,
            {&m.notifyAlarm[i], &m.mailAlarm[i], &m.smsAlarm[i]});

    // Attached after the password and address fields exist. Each check returns the model's message
    // string for the host to show.
    CheckOnFocusLoss(password, [this](bool closing) { return OnPasswordKillFocus(closing); });
    CheckOnFocusLoss(email, [this](bool closing) { return OnEmailKillFocus(closing); });
}

void CDlgSetHWUsr::LayoutControls()
{
    PlaceAll();
}

void CDlgSetHWUsr::ShowUser(int index)
{
    // Refresh follows, so the controls show the receiver the model has just loaded.
    m_model.ShowUser(index);
    Refresh();
}

void CDlgSetHWUsr::StoreUser(int index)
{
    // No Refresh here, because this only copies values into the receiver's storage.
    m_model.StoreUser(index);
}

void CDlgSetHWUsr::OnUserSelChange()
{
    // Passes the index currently selected in the user list.
    m_model.OnUserSelChange(m_model.user.selected);
}

QString CDlgSetHWUsr::OnPasswordKillFocus(bool closing)
{
    return m_model.OnPasswordKillFocus(closing);
}

QString CDlgSetHWUsr::OnEmailKillFocus(bool closing)
{
    return m_model.OnEmailKillFocus(closing);
}
