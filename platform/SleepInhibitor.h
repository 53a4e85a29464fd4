#pragma once
// Keeping the machine awake during a long task: a logind inhibitor of sleep and idle.

#include <QDBusConnection>
#include <QString>
#include <memory>

namespace platform {

// Takes a blocking "sleep:idle" inhibitor from logind on `bus` (the system bus in real use);
// it holds while the result lives. Nothing when logind is not there or refuses: the caller
// goes on without it.
std::shared_ptr<void> InhibitSleep(const QDBusConnection& bus, const QString& who, const QString& why);

} // namespace platform
