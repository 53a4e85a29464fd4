// A program's window icon: the installed icon theme's where it has one, else the pictures
// built into the program, at every size they come in.
#include "common/ProgramIcon.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <algorithm>

// Qt Test runs the _data slot first to build the theme, the built-in pictures and the rows. The
// test slot then runs once for each row.
class ProgramIconTest : public QObject {
    Q_OBJECT
private slots:
    void themeFirstThenBuiltIn_data();
    void themeFirstThenBuiltIn();

private:
    // Holds the theme and built-in folders for the whole run, and the theme search path points
    // into it.
    testenv::ScratchDir m_dir;
};

namespace {

// On a failed save, QVERIFY returns only from this helper, but the failure is still recorded
// against the running test.
void WritePicture(const QString& path, int size, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

void ProgramIconTest::themeFirstThenBuiltIn_data()
{
    // A theme that has one icon, and built-in pictures of the same name and of another.
    const QString themes = m_dir.File(QStringLiteral("themes"));
    QDir().mkpath(themes + QStringLiteral("/hicolor"));
    // The index lists one fixed-size 32x32/apps folder, so the theme offers rl-installed at 32
    // only.
    QVERIFY(testenv::WriteAll(themes + QStringLiteral("/hicolor/index.theme"),
                              "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                              "[32x32/apps]\nSize=32\nType=Fixed\n"));
    WritePicture(themes + QStringLiteral("/hicolor/32x32/apps/rl-installed.png"), 32, Qt::red);
    const QString builtIn = m_dir.File(QStringLiteral("built-in"));
    for (int size : {16, 48}) {
        for (const char* name : {"rl-installed", "rl-portable"})
            WritePicture(QStringLiteral("%1/%2x%2/apps/%3.png").arg(builtIn).arg(size).arg(QLatin1String(name)), size,
                         Qt::blue);
    }
    // Theme path and name are process-wide QIcon settings, so they are set here, before any row
    // runs.
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("builtIn");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QColor>("colour");
    // The installed name must come from the theme alone: its built-in 16 and 48 pictures must not
    // be added.
    QTest::newRow("installed: the theme's") << "rl-installed" << builtIn << QList<int>{32} << QColor(Qt::red);
    QTest::newRow("not installed: built in") << "rl-portable" << builtIn << QList<int>{16, 48} << QColor(Qt::blue);
    // A built-in folder that does not exist gives a null icon with no sizes.
    QTest::newRow("neither: none") << "rl-portable" << m_dir.File(QStringLiteral("nothing")) << QList<int>{}
                                   << QColor();
}

void ProgramIconTest::themeFirstThenBuiltIn()
{
    QFETCH(QString, name);
    QFETCH(QString, builtIn);
    QFETCH(QList<int>, sizes);
    QFETCH(QColor, colour);
    const QIcon icon = ProgramIcon(name, builtIn);
    QList<int> found;
    for (const QSize& size : icon.availableSizes())
        found << size.width();
    // Sorting keeps the comparison from depending on the order availableSizes lists the sizes in.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, sizes);
    QCOMPARE(icon.isNull(), sizes.isEmpty());
    if (!sizes.isEmpty())
        QCOMPARE(icon.pixmap(sizes.first()).toImage().pixelColor(4, 4), colour);
}

QTEST_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
