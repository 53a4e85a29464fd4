/*
 * Calls functions on a held page and waits for them. Evaluate runs a script and spins a nested
 * event loop until the answer arrives or `kAnswerWaitMs` passes. CallJScript first relists the
 * page's functions through GetJScript, then wraps the call in the same try/catch form the views
 * use. The static helpers are text tools: JsString quotes, GetNextToken splits off one token, and
 * ScanJScript uses it to find the first function definition and its parameters.
 */
#include "CWebPage.h"

#include "common/core/TraceLog.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>

QString CWebPage::JsString(const QString& text)
{
    // A JSON string literal is a valid script string literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool CWebPage::SetDocument(QWebEnginePage* page)
{
    // A null page leaves the previously held page in place.
    if (!page)
        return false;
    m_page = page;
    return true;
}

QVariant CWebPage::Evaluate(const QString& script, bool* answered) const
{
    QVariant value;
    *answered = false;
    QEventLoop loop;
    bool done = false;
    m_page->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerWaitMs, &loop, &QEventLoop::quit);
    // Checked in case the answer came before the loop started; after a timeout the value is an
    // empty QVariant.
    if (!done)
        loop.exec();
    *answered = done;
    return value;
}

bool CWebPage::GetJScript(QStringList& functions) const
{
    // Cleared even when false is returned.
    functions.clear();
    if (!m_page)
        return false;
    bool answered = false;
    const QVariant names = Evaluate(QStringLiteral("(function(){var n=[];for(var k in window){try{if(typeof "
                                                   "window[k]==='function')n.push(k);}catch(e){}}return n;})()"),
                                    &answered);
    functions = names.toStringList();
    // False on a timeout or an empty list.
    return answered && !functions.isEmpty();
}

bool CWebPage::GetJScripts(QStringList& scripts) const
{
    scripts.clear();
    if (!m_page)
        return false;
    bool answered = false;
    const QVariant texts = Evaluate(
        QStringLiteral("Array.prototype.map.call(document.scripts,function(s){return s.text;})"), &answered);
    scripts = texts.toStringList();
    // True on an answer even when the page has no scripts.
    return answered;
}

bool CWebPage::CallJScript(const QString& name, const QStringList& args, QVariant* result) const
{
    QStringList functions;
    // Each call first lists the functions in a separate wait, so a call with `result` can wait up
    // to twice `kAnswerWaitMs`.
    if (!GetJScript(functions)) {
        TraceLog(LogLocation(__LINE__, __FILE__), "Cannot GetScript");
        return false;
    }
    if (!functions.contains(name))
        return false;
    QStringList literals;
    for (const QString& a : args)
        literals << JsString(a);
    const QString script = QStringLiteral("(function(){try{return {v:window[%1](%2)};}catch(e){return {e:String(e)};}})()")
                               .arg(JsString(name), literals.join(QLatin1Char(',')));
    if (!result) {
        // Not waited for and not checked for errors.
        m_page->runJavaScript(script);
        return true;
    }
    bool answered = false;
    const QVariantMap answer = Evaluate(script, &answered).toMap();
    // On a timeout or a thrown error, `result` is left untouched.
    if (!answered || answer.contains(QStringLiteral("e")))
        return false;
    *result = answer.value(QStringLiteral("v"));
    return true;
}

QString CWebPage::GetNextToken(QString& text, const QString& delim, bool trim, bool anyOf)
{
    qsizetype at = -1;
    // With `anyOf`, the first character found in `delim` ends the token; otherwise the whole
    // `delim` must match. An empty text gives `at` of -1.
    if (anyOf) {
        for (qsizetype i = 0; i < text.size() && at < 0; ++i)
            if (delim.contains(text.at(i)))
                at = i;
    } else if (!text.isEmpty()) {
        at = text.indexOf(delim);
    }
    QString token;
    if (at < 0) {
        token = text;
        text.clear();
    } else {
        token = text.left(at);
        // Drops just one character after the token; for example "x, y" split on "," gives "x" and
        // leaves " y".
        text = text.mid(at + 1);
    }
    return trim ? token.trimmed() : token;
}

QString CWebPage::ScanJScript(const QString& code, QStringList& params)
{
    params.clear();
    const QString blanks = QStringLiteral(" \n\r\t");
    QString rest = code;
    while (!rest.isEmpty()) {
        const QString token = GetNextToken(rest, blanks, false, true);
        if (token == QLatin1String("/*")) {
            while (!rest.isEmpty() && GetNextToken(rest, blanks, false, true) != QLatin1String("*/")) {
            }
            continue;
        }
        if (token != QLatin1String("function"))
            continue;
        // For example, "function f(a, b) {}" gives the name "f" and then the list "a, b", which
        // splits into the parameters a and b.
        const QString name = GetNextToken(rest, QStringLiteral("("), true);
        QString list = GetNextToken(rest, QStringLiteral(")"));
        while (!list.isEmpty()) {
            const QString param = GetNextToken(list, QStringLiteral(","), true);
            if (!param.isEmpty())
                params << param;
        }
        return name;
    }
    return QString();
}
