/*
 * Stands in for the card's format system in tests: each device call is recorded in order under a
 * mutex, and a format empties the folder given at construction instead of touching a device. Mount
 * returns that same folder, so callers see the emptied folder as the freshly formatted card.
 */
#pragma once
// A card "formatted" in a plain folder: udisks2's format empties the folder that stands for
// the card; each device action is logged. The device is never written to.

#include "common/cardprep/CCardFormatter.h"

#include <QDir>
#include <QMutex>
#include <QStringList>

class FakeFormatSystem : public sdcard::IFormatSystem {
public:
    explicit FakeFormatSystem(QString cardFolder) : m_folder(std::move(cardFolder)) {}

    QStringList Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    bool CanWriteDevice(const QString&) const override { return false; }
    platform::VolumeResult Unmount(const QString& device) override { return Log("Unmount " + device); }
    QString Mount(const QString& device, QString*) override
    {
        Log("Mount " + device);
        return m_folder;
    }
    platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                      const std::function<bool(int)>& progress) override
    {
        Log(QStringLiteral("Format %1 %2%3").arg(device, label, erase ? " erase" : ""));
        // A progress callback returning false at 50 cancels before anything is removed, so the
        // folder keeps its contents.
        if (progress && !progress(50))
            return {false, "cancelled"};
        QDir folder(m_folder);
        // Hidden entries are included so nothing survives the format; "." and ".." are excluded so
        // the folder itself and its parent are never removed.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        return {true, {}};
    }
    platform::VolumeResult SetLabel(const QString& device, const QString& label) override
    {
        return Log("SetLabel " + device + " " + label);
    }
    platform::ProcessResult Run(const QString& program, const QStringList&) override
    {
        Log("Run " + program);
        return {false, -1, false, "not here"};
    }

private:
    platform::VolumeResult Log(const QString& call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
        return {true, {}};
    }

    QString m_folder;
    // Mutable so the const Calls can lock it too; it guards m_calls for both readers and Log.
    mutable QMutex m_mutex;
    QStringList m_calls;
};
