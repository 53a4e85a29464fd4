/*
 * Starts a throwaway dbus-daemon for each test and gives the fixture its address, then can start
 * the fake udisks2 service on that bus and read back the calls it logged. SetUp writes the bus
 * configuration into the scratch folder, starts the daemon and reads its address. Client and
 * StartFake need that address, so they only work after SetUp. TearDown drops the client connection
 * first, then signals the service and then the daemon, each only if it was started.
 */
#pragma once
// A private D-Bus for tests, with the fake udisks2 service (tests/platform/FakeUDisks2Service.cpp)
// on it; the test target defines RL_FAKE_UDISKS2 as the fake's path.
#include "TestEnv.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

// A private bus: dbus-daemon started here and stopped by its process id.
class PrivateBus : public ::testing::Test {
protected:
    // The bus configuration, the daemon's socket and the fake's calls.log all live in this folder
    // and are removed with the fixture.
    testenv::ScratchDir dir;
    QProcess daemon;
    QString address;

    void SetUp() override
    {
        // A session bus that listens on a socket in the scratch folder and lets every connection
        // send, receive and own any name, so the fake can take the udisks2 name.
        const QByteArray config =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
            "<listen>unix:dir=" + QFile::encodeName(dir.Path()) + "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
            "<allow own=\"*\"/><allow user=\"*\"/></policy></busconfig>\n";
        ASSERT_TRUE(testenv::WriteAll(dir.File(QStringLiteral("bus.conf")), config));
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + dir.File(QStringLiteral("bus.conf")),
                                                     QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted(10000)) << "dbus-daemon: " << daemon.errorString().toStdString();
        // With --print-address the daemon's first line of output is its address. This waits for a
        // whole line and gives up once a 10 s wait brings nothing; an empty address then fails the
        // assertion below.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }

    void TearDown() override
    {
        // The named connection is dropped while the daemon still runs; Client() hands back this
        // same named connection on every call.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        // The service goes first so it does not outlive its bus. A process id of 0 means the
        // process was never started, and nothing is signalled.
        for (QProcess* p : {&service, &daemon})
            if (p->processId() > 0) {
                ::kill(pid_t(p->processId()), SIGTERM);
                p->waitForFinished(10000);
            }
    }

    QDBusConnection Client() { return QDBusConnection::connectToBus(address, QStringLiteral("client")); }

    QProcess service;
    QString Log() const { return QString::fromUtf8(testenv::ReadAll(dir.File(QStringLiteral("calls.log")))); }

    // Starts the fake udisks2 service and waits until it owns its name.
    void StartFake(const QStringList& options)
    {
        // The fake gets the bus address and the log path as its first two arguments, followed by
        // the caller's options.
        service.start(QStringLiteral(RL_FAKE_UDISKS2), QStringList{address, dir.File(QStringLiteral("calls.log"))} + options);
        ASSERT_TRUE(service.waitForStarted(10000));
        QDBusConnection bus = Client();
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms for up to 10 s. On timeout it returns without an assertion, and the
        // test's own calls then find no service.
        while (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UDisks2")).value()
               && t.elapsed() < 10000)
            QThread::msleep(20);
    }
};
