/*
 * Builds the network-service page and attaches range checks to three edit fields. It passes null
 * as the base page's model and ties each control directly to a field of the network-service model.
 * The host is set first. Edit returns a CQVEdit, and the port, interval and health-retry edits are
 * kept so their checks can be attached once all controls exist. Refresh at the end fills the
 * controls from the model.
 */
#include "CDlgSetHWKur.h"

#include "CQVEdit.h"
#include "common/card/config/CNetServicePageModel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

CDlgSetHWKur::CDlgSetHWKur(CNetServicePageModel& model, IPageHost* host, QWidget* parent)
    : CSettingsPage(nullptr, parent)
{
    using M = CNetServicePageModel;
    M& m = model;
    // Must come before the checks below are attached, since they report through the host.
    SetHost(host);
    const QString second = Caption("SECOND");

    Group(Caption("NETSERVICE"), {15, 15, 590, 370});
    Check(Caption("ENABLE"), {}, &m.enable);
    Label(Caption("URL"), {30, 40, 110, 21});
    Edit({175, 38, 250, 21}, &m.url, 2, 64);
    Label(Caption("PORT"), {});
    CQVEdit* port = Edit({}, &m.port, 3, 5);
    Label(QStringLiteral("(0~65535)"), {});
    Label(Caption("NOTICETIMING"), {30, 70, 110, 21});
    const char* notices[4] = {"INTERVAL", "EVENT", "RECBUTTON", "ENGINEOFF"};
    for (int i = 0; i < 4; ++i)
        Check(Caption(notices[i]), {175 + 100 * i, 68, 100, 21}, &m.notice[i]);
    Label(Caption("INTERVAL"), {30, 100, 140, 21});
    CQVEdit* interval = Edit({175, 98, 110, 21}, &m.interval, 3, 2);
    Label(QStringLiteral("%1 (1~60)").arg(Caption("MINUTE")), {290, 100, 110, 21});
    Label(Caption("UINTTRANSFERSIZE"), {});
    Edit({}, &m.transferSize, 3, 4);
    Label(QStringLiteral("(0~9999)"), {});
    Combo({}, &m.spareList);

    Group(Caption("IMAGETIMING"), {30, 130, 560, 85});
    TextLabel({45, 152, 140, 21}, &m.imageCount);
    for (int i = 0; i < M::kImagePositions; ++i) {
        // Positions are labelled by their offset from index 9: index 0 reads "-9", index 9 reads
        // "0" and index 12 reads "+3". Only positive offsets get an explicit plus sign, because
        // QString::number already writes the minus.
        const int offset = i - 9;
        QLabel* label = Label(offset > 0 ? QStringLiteral("+%1").arg(offset) : QString::number(offset),
                              {43 + 25 * i, 173, 21, 21});
        label->setAlignment(Qt::AlignCenter);
        // Each box sits 4 pixels right of its label so that the 13-pixel box centres under the
        // 21-pixel label: 47 + 6.5 = 43 + 10.5. A click calls the model's OnImageBoxClicked.
        Check(QString(), {47 + 25 * i, 190, 13, 13}, &m.imageBoxes[i], [&m] { m.OnImageBoxClicked(); });
    }
    Label(QStringLiteral("(%1)").arg(second), {543, 172, 40, 21});

    Label(Caption("TIMEOUT"), {30, 230, 140, 21});
    Edit({175, 228, 110, 21}, &m.timeout, 3, 4);
    Label(QStringLiteral("%1 (0~9999)").arg(second), {290, 230, 110, 21});
    Label(Caption("RETRYCOUNT"), {30, 260, 140, 21});
    Combo({175, 256, 110, 21}, &m.retryCount);
    Label(Caption("MAXSIZEK"), {30, 290, 140, 21});
    Edit({175, 288, 110, 21}, &m.maxSize, 3, 4);
    Label(QStringLiteral("MBytes (0~9999)"), {290, 290, 110, 21});
    Label(Caption("DRVINTERVAL"), {});
    Combo({}, &m.driveInterval);
    Label(second, {});
    Label(Caption("HEALTHINTERVAL"), {30, 320, 140, 21});
    Combo({175, 318, 110, 21}, &m.healthInterval);
    Label(second, {290, 320, 110, 21});
    Label(Caption("HEALTHRETRYINTERVAL"), {30, 350, 140, 21});
    CQVEdit* healthRetry = Edit({175, 348, 110, 21}, &m.healthRetry, 3, 4);
    Label(QStringLiteral("%1 (100~1200)").arg(second), {290, 350, 110, 21});

    // The port is checked only while typing, and the lambda ignores its argument. The interval and
    // health-retry fields are also checked on focus loss, where the closing flag goes to the
    // model's kill-focus handler together with the field's range constant.
    CheckOnEdit(port, [&m](bool) { return M::OnRangedFieldChanged(m.port, M::kPortRange); });
    CheckOnEdit(interval, [&m](bool) { return M::OnRangedFieldChanged(m.interval, M::kIntervalRange); });
    CheckOnFocusLoss(interval, [&m](bool closing) {
        return M::OnRangedFieldKillFocus(m.interval, M::kIntervalRange, closing);
    });
    CheckOnEdit(healthRetry, [&m](bool) { return M::OnRangedFieldChanged(m.healthRetry, M::kHealthRetryRange); });
    CheckOnFocusLoss(healthRetry, [&m](bool closing) {
        return M::OnRangedFieldKillFocus(m.healthRetry, M::kHealthRetryRange, closing);
    });

    // Fills the controls only after all checks are attached.
    Refresh();
}
