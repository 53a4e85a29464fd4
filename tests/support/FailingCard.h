#pragma once
// A small ext4 card on a loop device that fails as a worn card does: a folder whose directory
// block is damaged (listing it gives "Bad message" or "Structure needs cleaning") and files
// whose reads fail with EIO from a given byte on (the image is cut short there and the loop
// device shrunk, so every block past the cut fails; those files are written last, so that all
// else lies before it). Make() checks its own result: every staged file still reads, every
// failing file fails where asked, every damaged folder fails to list.
//
// Root only. Tests that use it run in a private mount namespace (rl_test's MOUNTS), so a mount
// vanishes with the process; the destructor unmounts and detaches anyway.
//
//     FailingCard card;
//     card.Put("config/setting.ini", bytes);
//     card.Damage("DCIM/2024_0101/00");
//     card.Fail("config/vehicleid.ini", bytes);
//     MAKE_FAILING_CARD_OR_SKIP(card);
//     ... card.Path("config/vehicleid.ini") ...

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

class FailingCard {
public:
    static constexpr int kBlock = 4096;

    explicit FailingCard(qint64 imageBytes = 16 << 20);
    ~FailingCard();
    FailingCard(const FailingCard&) = delete;
    FailingCard& operator=(const FailingCard&) = delete;

    // Before Make: the folder that becomes the card's root (the test may fill it directly; modes
    // and times are kept), and a file written into it, its folders made.
    QString Staging() const;
    bool Put(const QString& relative, const QByteArray& bytes);
    // A folder (made if need be) whose first directory block is overwritten.
    void Damage(const QString& folder);
    // A file written last through the mounted card; reads of it from `readableBytes` on fail
    // with EIO, the bytes before (rounded down to a block) read. Its folder must be staged. Only
    // one failing file can keep a readable head: every block after the first failing one fails.
    void Fail(const QString& file, const QByteArray& bytes, qint64 readableBytes = 0);

    enum class When { Now, Later };
    // Builds, attaches and mounts the card; with When::Now the failing files fail at once,
    // with When::Later they read until StartFailing(). False with Why() when it could not be
    // made: NotHere() tells an environment that cannot (not root, no loop device, a tool or
    // mount refused: skip) from a card that did not come out as asked (a fault: fail).
    bool Make(When when = When::Now);
    bool StartFailing();
    bool NotHere() const { return m_notHere; }
    QString Why() const { return m_why; }

    // The mount point (the card's root; it holds lost+found too) and a path on the card.
    QString Root() const;
    QString Path(const QString& relative) const;
    // What listing a damaged folder gives here: EBADMSG or EUCLEAN.
    int DamageError() const { return m_damageError; }
    // Pulls the card: the mount point stays, an empty folder, no card mounted on it.
    bool Pull();

private:
    struct Failing {
        QString relative;
        QByteArray bytes;
        qint64 readable = 0;
    };
    bool Refuse(const QString& why, bool notHere);
    bool CanHere();
    bool BuildImage();
    bool Attach();
    bool Mount();
    bool WriteFailing();
    bool Check();

    QTemporaryDir m_dir;
    qint64 m_imageBytes;
    QVector<QString> m_damaged;
    QVector<Failing> m_failing;
    int m_loopFd = -1;
    QString m_device;
    bool m_mounted = false;
    bool m_failingNow = false;
    bool m_notHere = false;
    QString m_why;
    int m_damageError = 0;
};

// In a GoogleTest test (include gtest first): makes the card, skips where it cannot be made
// here, fails where it came out wrong.
#ifdef GTEST_SKIP
#define MAKE_FAILING_CARD_OR_SKIP(card, ...)                                                  \
    if (!(card).Make(__VA_ARGS__)) {                                                          \
        if ((card).NotHere())                                                                 \
            GTEST_SKIP() << (card).Why().toStdString();                                       \
        FAIL() << (card).Why().toStdString();                                                 \
    }
#endif
// The same in a Qt Test slot (include QTest first).
#ifdef QSKIP
#define QMAKE_FAILING_CARD_OR_SKIP(card, ...)                                                 \
    if (!(card).Make(__VA_ARGS__)) {                                                          \
        if ((card).NotHere())                                                                 \
            QSKIP(qPrintable((card).Why()));                                                  \
        QFAIL(qPrintable((card).Why()));                                                      \
    }
#endif
