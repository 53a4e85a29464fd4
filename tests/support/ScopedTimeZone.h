#pragma once
// Runs a test in a fixed time zone. POSIX rule strings need no zone database:
// "KST-9" is UTC+9 without daylight saving, "EST5EDT,M3.2.0,M11.1.0" is New York's rule.
#include <QByteArray>
#include <cstdlib>
#include <ctime>

inline constexpr const char* kZoneEast = "KST-9";
inline constexpr const char* kZoneWestDst = "EST5EDT,M3.2.0,M11.1.0";

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadOld = false;
    QByteArray m_old;
};
