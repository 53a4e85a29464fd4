// The real program started the way a user starts it: no sandbox switch from the test runner,
// a generated card named on the command line, and settings that show the map and G-sensor
// windows. The browser engine refuses to run as root without its sandbox switch and ends the
// whole process, so as root this checks that the program sets the switch itself.
#include "tools/cardgen/CCardGenerator.h"
#include "platform/PrivateProfile.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/CRoadlensApp.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <unistd.h>

class RootStartTest : public QObject {
    Q_OBJECT
private slots:
    void sandboxSwitchOnlyForRoot_data();
    void sandboxSwitchOnlyForRoot();
    void staysUpWithTheMapShown();
};

void RootStartTest::sandboxSwitchOnlyForRoot_data()
{
    QTest::addColumn<unsigned>("uid");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("wanted");
    QTest::newRow("user, none") << 1000u << QByteArray() << QByteArray();
    QTest::newRow("user, own flags") << 1000u << QByteArray("--disable-gpu") << QByteArray("--disable-gpu");
    QTest::newRow("root, none") << 0u << QByteArray() << QByteArray("--no-sandbox");
    QTest::newRow("root, own flags kept") << 0u << QByteArray("--disable-gpu ") << QByteArray("--disable-gpu --no-sandbox");
    QTest::newRow("root, already there") << 0u << QByteArray("--no-sandbox --disable-gpu")
                                         << QByteArray("--no-sandbox --disable-gpu");
}

void RootStartTest::sandboxSwitchOnlyForRoot()
{
    QFETCH(unsigned, uid);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, wanted);
    QCOMPARE(CRoadlensApp::BrowserFlagsFor(uid, flags), wanted);
}

void RootStartTest::staysUpWithTheMapShown()
{
    testenv::ScratchDir dir;
    const QString home = dir.File(QStringLiteral("home"));
    const QString data = home + QStringLiteral("/.local/share");
    const QString runtime = dir.File(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    s.gop = 5;
    s.durationSeconds = 20;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString why;
    QVERIFY2(cardgen::GenerateCard(s, dir.File(QStringLiteral("card")), &why, &manifest), qPrintable(why));
    QVERIFY(!manifest.recordings.empty());

    // The per-user settings file where the program will look for it (its application name
    // under the data folder), showing both side windows at a saved place.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/roadlens");
    CInfoSetting located(CInfoSetting::Locations{QCoreApplication::applicationDirPath(), dir.File(QStringLiteral("docs")),
                                                 data + QStringLiteral("/Roadlens")});
    const QString ini = located.userFile;
    QVERIFY(!ini.isEmpty());
    const QString gui = QStringLiteral("GUI");
    for (const auto& [key, value] : {std::pair{"APPWIDTH", "1000"}, {"APPHEIGHT", "500"}, {"APPTOP", "0"},
                                     {"APPLEFT", "0"}, {"MAPVISIBLE", "1"}, {"GSENSORVISIBLE", "1"}})
        QVERIFY(platform::WritePrivateProfileString(gui, QString::fromLatin1(key), QString::fromLatin1(value), ini));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess roadlens;
    roadlens.setProcessEnvironment(env);
    roadlens.setProcessChannelMode(QProcess::MergedChannels);
    roadlens.start(program, {manifest.recordings[0].dataPath});
    QVERIFY2(roadlens.waitForStarted(10000), qPrintable(roadlens.errorString()));
    if (::getuid() == 0)
        qInfo("running as root");

    // Up for a few seconds: long enough for the engine to start its first page.
    const bool ended = roadlens.waitForFinished(6000);
    const QByteArray output = roadlens.readAll();
    QVERIFY2(!ended, qPrintable(QStringLiteral("ended with code %1:\n%2")
                                    .arg(roadlens.exitCode())
                                    .arg(QString::fromLocal8Bit(output.right(3000)))));
    // The map window was shown: its engine started (the settings file records it visible) from
    // the map module beside the program, which the program itself does not link.
    QCOMPARE(platform::GetPrivateProfileString(gui, QStringLiteral("MAPVISIBLE"), QString(), ini),
             QStringLiteral("1"));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(roadlens.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("/libroadlens_map.so"));
    QVERIFY(mapped.contains("/libQt6WebEngineCore.so"));
    // The codec module was loaded beside the program.
    QVERIFY(mapped.contains("/libroadlens_codec.so"));
    roadlens.terminate();
    if (!roadlens.waitForFinished(10000)) {
        roadlens.kill();
        roadlens.waitForFinished(5000);
    }
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QCoreApplication app(argc, argv);
    RootStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RootStartTest.moc"
