/*
 * Asks logind over D-Bus for a blocking inhibitor of sleep and idle. The hold lasts as long as the
 * descriptor in the reply stays open, kept in the shared object returned.
 */
#include "SleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace platform {

std::shared_ptr<void> InhibitSleep(const QDBusConnection& bus, const QString& who, const QString& why)
{
    if (!bus.isConnected())
        return nullptr;
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                          QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QStringLiteral("Inhibit"));
    // The arguments go in the order Inhibit takes them: what, who, why, mode.
    message << QStringLiteral("sleep:idle") << who << why << QStringLiteral("block");
    // Blocks for up to ten seconds; an error reply or a time-out gives nothing.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return nullptr;
    const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().first());
    if (!fd.isValid())
        return nullptr;
    // logind lets go when the last copy of the descriptor is closed, with this object.
    return std::make_shared<QDBusUnixFileDescriptor>(fd);
}

} // namespace platform
