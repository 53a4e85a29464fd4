#pragma once
// A script run in a web page, waited for: what the map tests read the page's state with.
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

namespace testenv {

// The script's value; an invalid value (and a warning) when the page did not answer in 10 s.
inline QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant value;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("page script did not answer");
    return value;
}

} // namespace testenv
