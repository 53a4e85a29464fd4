// The judgement and point settings dialogs offscreen: texts and limits, the checks with their
// messages and focus, the sums, the hidden klaxon row, miles, what Cancel leaves, Export and
// Import with their messages, and the point dialog opened from the judgement dialog.
#include "roadlens/EDR/CDlgSetJudge.h"
#include "roadlens/EDR/CDlgSetPoint.h"
#include "roadlens/EDR/JudgementFile.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "roadlens/app/CInfoSetting.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Language lookups with an empty default, so a key missing from the file compares as an empty
// string.
QString Msg(const char* key)
{
    return GetLangString(QStringLiteral("Message"), QLatin1String(key), QString());
}

QString Gui(const char* key)
{
    return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QString());
}

// Builds the same text the order faults use: the JUDSETTINGERROR text, " \n " and the row-type
// hint.
QString OrderMessage(const char* hint)
{
    return Msg("JUDSETTINGERROR") + QStringLiteral(" \n ") + Gui(hint);
}

// Records each message instead of showing a box, and answers the file dialogs with preset paths.
// This lets OK, Export and Import run without blocking.
class TestJudge : public CDlgSetJudge {
public:
    using CDlgSetJudge::CDlgSetJudge;
    QStringList messages;
    std::optional<QString> exportPath, importPath; // nothing: the file dialog was cancelled

protected:
    void ShowMessage(const QString& text) override { messages << text; }
    std::optional<QString> ChooseExportPath() override { return exportPath; }
    std::optional<QString> ChooseImportPath() override { return importPath; }
};

// Records messages the same way. The point dialog asks for no paths.
class TestPoint : public CDlgSetPoint {
public:
    using CDlgSetPoint::CDlgSetPoint;
    QStringList messages;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
};

// Settings in a scratch home; nothing is written until a dialog saves.
struct Home {
    testenv::ScratchDir dir;
    // The program, Documents and appdata folders all lie in the scratch dir, so userFile points
    // inside it and tests can check whether it was ever created.
    CInfoSetting settings{{dir.File(QStringLiteral("program")), dir.File(QStringLiteral("Documents")),
                           dir.File(QStringLiteral("appdata"))}};
    QString File(const char* name) const { return dir.File(QLatin1String(name)); }
    // Reads a key back from the [EDR] section of the user file, giving an empty string when it is
    // absent.
    QString Saved(const char* key) const
    {
        return platform::GetPrivateProfileString(QStringLiteral("EDR"), QLatin1String(key), QString(), settings.userFile);
    }
};

// Waits until the window is active, because the focus checks need a window that can hold focus.
template <typename Dialog>
bool ShowActive(Dialog& dialog)
{
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog);
}

// Snapshot of all 13×4 judgement edits, hidden row included, used to show that a refused import
// changed no text.
QStringList Texts(const CDlgSetJudge& dialog)
{
    QStringList texts;
    for (int row = 0; row < 13; ++row)
        for (int c = 0; c < 4; ++c)
            texts << dialog.Edit(row, c)->text();
    return texts;
}

// Places the text directly, without key events, so a test can put in text that typing might refuse
// and still reach the checks.
void SetText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
}

// Compares only the scoring fields, so fields such as userFile or gridSpeed never affect the
// result.
bool SameScoring(const EdrSettings& a, const EdrSettings& b)
{
    return a.judge == b.judge && a.topSpeedG == b.topSpeedG && a.avgSpeed == b.avgSpeed && a.points == b.points
        && a.pointWeights == b.pointWeights && a.pointJudgment == b.pointJudgment;
}

// Saves a grab of the widget into the artifacts folder. A failed save is recorded as a test
// failure.
void SaveShot(QWidget& w, const char* name)
{
    const QString folder = testenv::ArtifactsFolder();
    QDir().mkpath(folder);
    QVERIFY(w.grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
}

class SettingsDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void TextsLimitsAndTheHiddenRows()
    {
        Home h;
        // This row appears as row 7 in the dialog, which hides it yet still shows its value, 0.10,
        // in its edit.
        h.settings.edr.judge[kJudKlaxon] = {0.1f, 0.2f, 0.3f, 0.4f};
        TestJudge judge(h.settings);
        QVERIFY(ShowActive(judge));
        QCOMPARE(judge.windowTitle(), Gui("JUDGESETUP"));
        QCOMPARE(judge.RowLabel(0)->text(), Gui("STARTCOUNT"));
        QCOMPARE(judge.RowLabel(12)->text(), Gui("IDLINGCOUNT"));
        QCOMPARE(judge.SetPointButton()->text(), Gui("SETPOINT"));
        QCOMPARE(judge.ExportButton()->text(), Gui("EXPORT"));
        QCOMPARE(judge.ImportButton()->text(), Gui("IMPORT"));
        QCOMPARE(judge.CancelButton()->text(), Gui("CANCEL"));
        QVERIFY(judge.OkButton()->isDefault());
        // Thresholds show two decimals, as 0.40 and the percent 50.00 do. The speed rows 5 and 6
        // show whole numbers.
        QCOMPARE(judge.Edit(0, 0)->text(), QStringLiteral("0.40"));
        QCOMPARE(judge.Edit(4, 3)->text(), QStringLiteral("50.00"));
        QCOMPARE(judge.Edit(5, 0)->text(), QStringLiteral("10"));
        QCOMPARE(judge.Edit(6, 0)->text(), QStringLiteral("-50"));
        for (int row = 0; row < 13; ++row) {
            QCOMPARE(judge.RowLabel(row)->isVisible(), row != 7);
            for (int c = 0; c < 4; ++c) {
                // Every edit takes at most five characters, which is why typing six characters
                // leaves five.
                QCOMPARE(judge.Edit(row, c)->maxLength(), 5);
                QCOMPARE(judge.Edit(row, c)->isVisible(), row != 7);
            }
        }
        QCOMPARE(judge.Edit(7, 0)->text(), QStringLiteral("0.10"));
        QTest::keyClicks(judge.Edit(0, 0), QStringLiteral("123456"));
        QCOMPARE(judge.Edit(0, 0)->text().size(), 5);
        SaveShot(judge, "judgement-settings.png");

        EdrSettings scoring;
        scoring.pointWeights[kWtSKlaxon] = 5;
        TestPoint point(scoring);
        QVERIFY(ShowActive(point));
        QCOMPARE(point.windowTitle(), Gui("SETPOINT"));
        QCOMPARE(point.GradeGroup()->title(), Gui("SAFETY") + QLatin1Char(',') + Gui("ECONOMIC") + QLatin1Char(',') + Gui("TOTALSCORE"));
        QCOMPARE(point.RowLabel(2)->text(), Gui("BRAKECOUNT"));
        QCOMPARE(point.RowLabel(15)->text(), Gui("IDLINGCOUNT"));
        for (int row = 0; row < 16; ++row) {
            // Weights take three characters. Point edits keep Qt's default length, so they rely on
            // a digits-only filter instead.
            QCOMPARE(point.WeightEdit(row)->maxLength(), 3);
            QCOMPARE(point.PointEdit(row, 0)->maxLength(), 32767);
            QCOMPARE(point.WeightEdit(row)->isVisible(), row != 7);
        }
        // The hidden klaxon weight is read-only yet still shows its value.
        QVERIFY(point.WeightEdit(7)->isReadOnly());
        QCOMPARE(point.WeightEdit(7)->text(), QStringLiteral("5"));
        QCOMPARE(point.SafetySum()->text(), QStringLiteral("105")); // "the hidden klaxon weight is summed"
        QCOMPARE(point.EconomicSum()->text(), QStringLiteral("100"));
        QTest::keyClicks(point.PointEdit(0, 4), QStringLiteral("-x"));
        QCOMPARE(point.PointEdit(0, 4)->text(), QStringLiteral("50")); // "digits only"
        SaveShot(point, "point-settings.png");
        // The sum of 105 is refused: the message is recorded, the settings object is left as it
        // was, and the dialog stays open.
        point.OkButton()->click();
        QCOMPARE(point.messages, QStringList{Msg("SAFETYWEIGHTSUMERROR")});
        QCOMPARE(scoring.pointWeights[kWtSKlaxon], 5);
        QVERIFY(point.isVisible());
    }

    // Each case edits one dialog and presses OK: the message, where the focus is, nothing stored.
    void JudgementChecksShowTheirMessageAndFocus()
    {
        // Focus goes to column 0 of the failing row, whatever column broke it. Row 1 is reported
        // before row 12. "abc" counts as 0, so D in row 10 falls below C.
        const struct {
            const char* name;
            std::function<void(CDlgSetJudge&)> edit;
            QString message;
            int row;
        } cases[] = {
            {"order", [](CDlgSetJudge& d) { SetText(d.Edit(3, 0), QStringLiteral("0.6")); SetText(d.Edit(3, 1), QStringLiteral("0.4")); },
             OrderMessage("JUDFORM1"), 3},
            {"rows 1 and 12: row 1", [](CDlgSetJudge& d) { SetText(d.Edit(1, 0), QStringLiteral("9")); SetText(d.Edit(12, 0), QStringLiteral("-1")); },
             OrderMessage("JUDFORM1"), 1},
            {"below 0", [](CDlgSetJudge& d) { SetText(d.Edit(12, 2), QStringLiteral("-0.5")); }, Msg("BELOW0"), 12},
            {"over 100", [](CDlgSetJudge& d) { SetText(d.Edit(9, 3), QStringLiteral("101")); }, Msg("OVER100"), 9},
            {"letters are 0", [](CDlgSetJudge& d) { SetText(d.Edit(10, 3), QStringLiteral("abc")); }, OrderMessage("JUDFORM1"), 10},
        };
        for (const auto& c : cases) {
            Home h;
            TestJudge d(h.settings);
            QVERIFY(ShowActive(d));
            c.edit(d);
            // Focus is put on Cancel first, so the focus check proves that the dialog itself moved
            // it.
            d.CancelButton()->setFocus();
            d.OkButton()->click();
            QVERIFY2(d.isVisible(), c.name);
            QCOMPARE(d.messages, QStringList{c.message});
            QVERIFY2(d.focusWidget() == d.Edit(c.row, 0), c.name);
            // No user file and default scoring show that a failed check stores and saves nothing.
            QVERIFY2(!QFileInfo::exists(h.settings.userFile), c.name);
            QVERIFY2(SameScoring(h.settings.edr, EdrSettings()), c.name);
        }
    }

    void PointChecksShowTheirMessageAndFocus()
    {
        const struct {
            const char* name;
            std::function<void(CDlgSetPoint&)> edit;
            QString message;
            // For a range fault the focus goes to A of that row. For an order fault it goes to the
            // first edit of the pair that breaks: B when C rises above it, A when A is empty, the
            // first grade when two grades are equal. Weight faults leave focus on OK, and a weight
            // of 101 is Over100 even though it also spoils the sum.
            std::function<QWidget*(CDlgSetPoint&)> focus; // null: the focus stays on OK
        } cases[] = {
            {"S1 over 100", [](CDlgSetPoint& d) { SetText(d.PointEdit(0, 3), QStringLiteral("101")); }, Msg("OVER100"),
             [](CDlgSetPoint& d) { return d.PointEdit(0, 0); }},
            {"S3 order: edit B", [](CDlgSetPoint& d) { SetText(d.PointEdit(2, 2), QStringLiteral("85")); },
             OrderMessage("JUDFORM2"), [](CDlgSetPoint& d) { return d.PointEdit(2, 1); }},
            {"empty A", [](CDlgSetPoint& d) { SetText(d.PointEdit(9, 0), QString()); }, OrderMessage("JUDFORM2"),
             [](CDlgSetPoint& d) { return d.PointEdit(9, 0); }},
            {"economic sum 99", [](CDlgSetPoint& d) { SetText(d.WeightEdit(15), QStringLiteral("11")); },
             Msg("ECOWEIGHTSUMERROR"), nullptr},
            {"weight of 101 first", [](CDlgSetPoint& d) { SetText(d.WeightEdit(0), QStringLiteral("101")); },
             Msg("OVER100"), nullptr},
            {"grades equal", [](CDlgSetPoint& d) { SetText(d.GradeEdit(1), QStringLiteral("90")); },
             Msg("JUDSETTINGERROR") + QStringLiteral(" \n A > B > C > D"), [](CDlgSetPoint& d) { return d.GradeEdit(0); }},
        };
        for (const auto& c : cases) {
            EdrSettings scoring;
            TestPoint d(scoring);
            QVERIFY(ShowActive(d));
            c.edit(d);
            d.OkButton()->setFocus();
            d.OkButton()->click();
            QVERIFY2(d.isVisible(), c.name);
            QCOMPARE(d.messages, QStringList{c.message});
            QVERIFY2(d.focusWidget() == (c.focus ? c.focus(d) : d.OkButton()), c.name);
            QVERIFY2(SameScoring(scoring, EdrSettings()), c.name);
        }
    }

    // A sum changes only when focus leaves a weight. Typing 20 into weight 8 leaves 100 until
    // focus moves; then it shows 107, which is 100 − 13 + 20. Typing 5 into weight 0 gives 91, so
    // that weight started at 14.
    void SumsFollowTheWeightsOnFocusLoss()
    {
        EdrSettings scoring;
        TestPoint d(scoring);
        QVERIFY(ShowActive(d));
        d.WeightEdit(8)->setFocus();
        d.WeightEdit(8)->selectAll();
        QTest::keyClicks(d.WeightEdit(8), QStringLiteral("20"));
        QCOMPARE(d.EconomicSum()->text(), QStringLiteral("100"));
        d.WeightEdit(0)->setFocus();
        QCOMPARE(d.EconomicSum()->text(), QStringLiteral("107"));
        d.WeightEdit(0)->selectAll();
        QTest::keyClicks(d.WeightEdit(0), QStringLiteral("5"));
        QCOMPARE(d.SafetySum()->text(), QStringLiteral("100"));
        d.PointEdit(0, 0)->setFocus();
        QCOMPARE(d.SafetySum()->text(), QStringLiteral("91"));
        QCOMPARE(d.EconomicSum()->text(), QStringLiteral("107"));
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(SameScoring(scoring, EdrSettings())); // Esc stores nothing
    }

    void OkStoresAndSavesWithTheHiddenRow()
    {
        Home h;
        h.settings.edr.judge[kJudKlaxon] = {0.1f, 0.2f, 0.3f, 0.4f};
        TestJudge d(h.settings);
        QVERIFY(ShowActive(d));
        // In memory the typed 0.456 is kept, but the file gets 0.46. " 1x" reads as 1 and is saved
        // as 1.00. The hidden klaxon row is saved too, and top speed A, 10 km/h, is saved as 1010
        // with the 1000 offset.
        SetText(d.Edit(0, 0), QStringLiteral("0.456"));
        SetText(d.Edit(0, 3), QStringLiteral(" 1x"));
        d.OkButton()->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(h.settings.edr.judge[kJudStart][0], 0.456f);
        QCOMPARE(h.Saved("JUD_STARTA"), QStringLiteral("0.46"));
        QCOMPARE(h.Saved("JUD_STARTD"), QStringLiteral("1.00"));
        QCOMPARE(h.Saved("JUD_KLAXONA"), QStringLiteral("0.10"));
        QCOMPARE(h.Saved("JUD_TOPSPEED_GA"), QStringLiteral("1010"));
    }

    void MilesShowAndStoreKmh()
    {
        Home h;
        // With useMile the speed rows show miles cut toward zero: 10 becomes 6, 40 becomes 24, -50
        // becomes -31 and 1 becomes 0.
        h.settings.useMile = 1;
        h.settings.edr.avgSpeed = {-50, -20, -10, 1};
        TestJudge d(h.settings);
        QVERIFY(ShowActive(d));
        QCOMPARE(d.Edit(5, 0)->text(), QStringLiteral("6"));
        QCOMPARE(d.Edit(5, 3)->text(), QStringLiteral("24"));
        QCOMPARE(d.Edit(6, 0)->text(), QStringLiteral("-31"));
        QCOMPARE(d.Edit(6, 3)->text(), QStringLiteral("0"));
        // Edits left untouched keep their stored km/h rather than a value converted back; 24 mph
        // converted back is 38.6 km/h, not 40.
        QVERIFY(d.ApplyValues());
        QCOMPARE(h.settings.edr.topSpeedG, (std::array<int32_t, 4>{10, 20, 30, 40}));
        QCOMPARE(h.settings.edr.avgSpeed, (std::array<int32_t, 4>{-50, -20, -10, 1}));
        // 30 mph is 48.28 km/h. It is stored as 48 and saved as 1048.
        SetText(d.Edit(5, 3), QStringLiteral("30"));
        QVERIFY(d.ApplyValues());
        QCOMPARE(h.settings.edr.topSpeedG, (std::array<int32_t, 4>{10, 20, 30, 48}));
        QCOMPARE(h.Saved("JUD_TOPSPEED_GD"), QStringLiteral("1048"));
        QVERIFY(d.ApplyValues()); // "a second OK keeps it"
        QCOMPARE(h.settings.edr.topSpeedG[3], 48);
    }

    // Cancel discards everything the dialog took in, both the values imported from a file and the
    // points confirmed with OK in the nested point dialog.
    void CancelLeavesTheSettingsAsTheyWere()
    {
        Home h;
        EdrSettings other;
        other.judge[kJudAccel] = {1, 2, 3, 4};
        other.points[kPtEIdling] = {90, 80, 70, 60, 40};
        const QString file = h.File("other.ini");
        QVERIFY(ExportJudgementFile(file, other));

        TestJudge d(h.settings);
        QVERIFY(ShowActive(d));
        d.importPath = file;
        d.ImportButton()->click();
        QCOMPARE(d.messages, QStringList{Msg("IMPORTSUCCESS")});
        QCOMPARE(d.Edit(1, 3)->text(), QStringLiteral("4.00"));
        // SetPointButton opens the point dialog modally and blocks. The work inside it is
        // therefore queued on a zero timer, which runs in that dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* point = qobject_cast<CDlgSetPoint*>(QApplication::activeModalWidget());
            QVERIFY(point);
            QCOMPARE(point->PointEdit(15, 4)->text(), QStringLiteral("40")); // "the imported points"
            SetText(point->PointEdit(0, 4), QStringLiteral("10"));
            point->OkButton()->click();
            QVERIFY(!point->isVisible());
        });
        d.SetPointButton()->click();
        d.CancelButton()->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Neither the import nor the point dialog's OK reached the settings, and no user file was
        // written.
        QVERIFY(SameScoring(h.settings.edr, EdrSettings()));
        QVERIFY(!QFileInfo::exists(h.settings.userFile));

        // The same steps with OK store and save both.
        TestJudge again(h.settings);
        QVERIFY(ShowActive(again));
        again.importPath = file;
        again.ImportButton()->click();
        QTimer::singleShot(0, [&] {
            auto* point = qobject_cast<CDlgSetPoint*>(QApplication::activeModalWidget());
            QVERIFY(point);
            SetText(point->PointEdit(0, 4), QStringLiteral("10"));
            point->OkButton()->click();
        });
        again.SetPointButton()->click();
        again.OkButton()->click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // Accel comes from the imported file. POINT_EIDLINGE keeps the imported 40, and
        // POINT_SSTARTE holds the 10 typed in the point dialog.
        QCOMPARE(h.settings.edr.judge[kJudAccel], (std::array<float, 4>{1, 2, 3, 4}));
        QCOMPARE(h.settings.edr.points[kPtSStart][4], 10);
        QCOMPARE(h.Saved("POINT_SSTARTE"), QStringLiteral("10"));
        QCOMPARE(h.Saved("POINT_EIDLINGE"), QStringLiteral("40"));
    }

    // Export applies and saves the current edits before asking for a path, so 0.50 is saved even
    // when the file dialog is cancelled. A path under a plain file fails, and a free path
    // succeeds.
    void ExportSavesFirstAndNamesItsResult()
    {
        Home h;
        TestJudge d(h.settings);
        QVERIFY(ShowActive(d));
        SetText(d.Edit(0, 0), QStringLiteral("0.5"));
        d.ExportButton()->click(); // the file dialog is cancelled
        QCOMPARE(d.messages, QStringList{Msg("EXPORTFAIL")});
        QCOMPARE(h.Saved("JUD_STARTA"), QStringLiteral("0.50"));

        d.messages.clear();
        d.exportPath = h.File("plain/Judgment.ini");
        QVERIFY(testenv::WriteAll(h.File("plain"), "a file"));
        d.ExportButton()->click();
        QCOMPARE(d.messages, QStringList{Msg("EXPORTFAIL")});

        d.messages.clear();
        d.exportPath = h.File("Judgment.ini");
        d.ExportButton()->click();
        QCOMPARE(d.messages, QStringList{Msg("EXPORTSUCCESS")});
        QCOMPARE(platform::GetPrivateProfileString(QStringLiteral("GUI"), QStringLiteral("JUD_STARTA"), {}, *d.exportPath),
                 QStringLiteral("0.50"));

        d.messages.clear();
        // 7 in A of row 2 rises above B and breaks the order.
        SetText(d.Edit(2, 0), QStringLiteral("7"));
        d.ExportButton()->click();
        QCOMPARE(d.messages, QStringList{OrderMessage("JUDFORM1")}); // "a failed check opens no file dialog"
    }

    void ImportTable()
    {
        Home own;
        // Saving first makes the program's own user file exist for the last check below.
        QVERIFY(own.settings.SaveOptions());
        QVERIFY(own.settings.SaveEDRSettings());
        // An import needs POINTWEIGHT_SACCEL in [GUI], and 9999 there is refused. An accepted file
        // replaces values even for keys it lacks: row 1 held 0.5 and top speed D held 4, and they
        // come back as 0.40 and 40. Letters read as 0 and a trailing suffix is ignored. A file
        // that fails any check, the hidden row included, is refused whole and leaves every edit as
        // it was. Imports work on a dialog that was never shown.
        const struct {
            const char* name;
            const char* content; // null: no such file
            bool accepted;
            std::function<void(const CDlgSetJudge&)> check;
        } cases[] = {
            {"weight alone", "[GUI]\r\nPOINTWEIGHT_SACCEL=15\r\n", true,
             [](const CDlgSetJudge& d) {
                 QCOMPARE(d.Edit(1, 0)->text(), QStringLiteral("0.40"));
                 QCOMPARE(d.Edit(5, 3)->text(), QStringLiteral("40"));
             }},
            {"numbers with letters", "[GUI]\r\nPOINTWEIGHT_SACCEL=15\r\nJUD_STARTA=abc\r\nJUD_STARTB=0.5abc\r\n", true,
             [](const CDlgSetJudge& d) {
                 QCOMPARE(d.Edit(0, 0)->text(), QStringLiteral("0.00"));
                 QCOMPARE(d.Edit(0, 1)->text(), QStringLiteral("0.50"));
             }},
            {"no sentinel", "[GUI]\r\nJUD_STARTA=0.1\r\n[EDR]\r\nPOINTWEIGHT_SACCEL=15\r\n", false, nullptr},
            {"sentinel 9999", "[GUI]\r\nPOINTWEIGHT_SACCEL=9999\r\n", false, nullptr},
            {"no such file", nullptr, false, nullptr},
            {"fails a threshold check", "[GUI]\r\nPOINTWEIGHT_SACCEL=15\r\nJUD_ACCELA=0.9\r\n", false, nullptr},
            {"hidden klaxon row", "[GUI]\r\nPOINTWEIGHT_SACCEL=15\r\nJUD_KLAXONB=0.1\r\n", false, nullptr},
            {"weights", "[GUI]\r\nPOINTWEIGHT_SACCEL=16\r\n", false, nullptr},
            {"negative point", "[GUI]\r\nPOINTWEIGHT_SACCEL=15\r\nPOINT_EIDLINGE=-5\r\n", false, nullptr},
        };
        for (const auto& c : cases) {
            Home h;
            h.settings.edr.judge[kJudAccel] = {0.5f, 0.6f, 0.7f, 0.8f};
            h.settings.edr.topSpeedG = {1, 2, 3, 4};
            TestJudge d(h.settings);
            d.importPath = h.File("Judgment.ini");
            if (c.content)
                QVERIFY(testenv::WriteAll(*d.importPath, c.content));
            const QStringList before = Texts(d);
            d.ImportButton()->click();
            QCOMPARE(d.messages, QStringList{Msg(c.accepted ? "IMPORTSUCCESS" : "IMPORTFAIL")});
            if (c.check)
                c.check(d);
            else
                QVERIFY2(Texts(d) == before, c.name);
        }
        // A cancelled file dialog and the program's own user file both end in IMPORTFAIL.
        for (const std::optional<QString>& path : {std::optional<QString>(), std::optional<QString>(own.settings.userFile)}) {
            Home h;
            TestJudge d(h.settings);
            d.importPath = path;
            d.ImportButton()->click();
            QCOMPARE(d.messages, QStringList{Msg("IMPORTFAIL")});
        }
    }

    // userFile lies under a plain file, so the save fails. The message is SAVESETTINGFAIL, the
    // dialog stays open and the in-memory scoring stays at its defaults.
    void AFailedSaveKeepsTheDialogOpen()
    {
        Home h;
        QVERIFY(testenv::WriteAll(h.File("plain"), "a file"));
        h.settings.userFile = h.File("plain/roadlens.ini");
        TestJudge d(h.settings);
        QVERIFY(ShowActive(d));
        SetText(d.Edit(0, 0), QStringLiteral("0.5"));
        d.OkButton()->click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.messages, QStringList{Msg("SAVESETTINGFAIL")});
        QVERIFY(SameScoring(h.settings.edr, EdrSettings()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The home is isolated before QApplication exists. The offscreen platform is used unless the
    // environment names one, and the English file stays active for the whole run, since every
    // expected message is an English text.
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
    SettingsDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsDialogsTest.moc"
