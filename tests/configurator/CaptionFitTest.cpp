// Captions on a settings page that do not fit their place: free room to the right first, then
// the condensed face, then smaller sizes; the layout table's place stays on the control, and
// the page asks for the room its controls take.
#include "configurator/pages/CSettingsPage.h"
#include "common/card/config/IConfigPage.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

class NoModel : public IConfigPage {
public:
    void LoadConfig(const QString&) override {}
    bool SaveConfig(const QString&) override { return true; }
};

// A page of one row: a caption placed 60 wide, and a field at `fieldX` unless 0.
class RowPage : public CSettingsPage {
public:
    RowPage(const QString& caption, int fieldX, NoModel& model) : CSettingsPage(&model, nullptr)
    {
        Group(QStringLiteral("Group"), {15, 15, 400, 60});
        label = Label(caption, {30, 40, 60, 21});
        if (fieldX > 0)
            Field({fieldX, 38, 80, 21}, &field);
        check = Check(caption, {30, 90, 60, 21}, &box);
        Refresh();
    }
    QLabel* label;
    QAbstractButton* check;
    ConfigField field;
    ConfigCheck box;
};

int TextWidth(const QWidget* w, const QString& text)
{
    return QFontMetrics(w->font()).horizontalAdvance(text);
}

} // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT
private slots:
    void captionsFit()
    {
        NoModel model;
        const QString longText = QStringLiteral("A caption far wider than sixty");

        // Free room to the right: widened, same face, same place in the table.
        RowPage open(longText, 0, model);
        QCOMPARE(open.label->font(), open.font());
        QVERIFY(open.label->width() >= TextWidth(open.label, longText));
        QCOMPARE(open.label->property(CSettingsPage::kPlaceProperty).toRect(), QRect(30, 40, 60, 21));
        QCOMPARE(open.label->pos(), QPoint(30, 40));
        // The check box outside every group takes the room the page's controls span.
        QVERIFY(open.check->width() > 60);

        // A field close on the right: the caption narrows (condensed, then smaller) to end
        // before it, and stays where the table puts it.
        RowPage blocked(longText, 150, model);
        QVERIFY(blocked.label->font() != blocked.font());
        QVERIFY(blocked.label->font().pointSizeF() <= blocked.font().pointSizeF());
        QVERIFY2(30 + TextWidth(blocked.label, longText) <= 150,
                 qPrintable(QString::number(TextWidth(blocked.label, longText))));
        QCOMPARE(blocked.label->pos(), QPoint(30, 40));

        // A short caption keeps its place and face.
        RowPage plain(QStringLiteral("Type"), 150, model);
        QCOMPARE(plain.label->geometry(), QRect(30, 40, 60, 21));
        QCOMPARE(plain.label->font(), plain.font());

        // The page holds its controls: the group box and the fields.
        QVERIFY(plain.minimumWidth() > 415 && plain.minimumHeight() > 111);

        // A text that fits again gets the table's place and the page's face back.
        blocked.label->setText(QStringLiteral("Type"));
        blocked.Refresh();
        QCOMPARE(blocked.label->geometry(), QRect(30, 40, 60, 21));
        QCOMPARE(blocked.label->font(), blocked.font());
    }
};

QTEST_MAIN(CaptionFitTest)
#include "CaptionFitTest.moc"
