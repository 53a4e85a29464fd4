#pragma once
// Calls global functions of a loaded page's script by name with text arguments, and scans
// script text for function definitions. Holds a page it does not own; interface thread only.
// A call with a result waits for the page's answer for at most a few seconds.

#include <QString>
#include <QStringList>
#include <QVariant>

class QWebEnginePage;

class CWebPage {
public:
    virtual ~CWebPage() = default;

    // True when the page replaced the held one; null keeps nothing and returns false.
    bool SetDocument(QWebEnginePage* page);
    // The names of the page's global functions; false without a page or a loaded script.
    bool GetJScript(QStringList& functions) const;
    // The texts of the page's script elements; false without a page.
    bool GetJScripts(QStringList& scripts) const;

    // False without a script, for a name the script does not define, or when the call failed
    // or did not answer in time (a call without `result` does not wait).
    bool CallJScript(const QString& name, const QStringList& args, QVariant* result = nullptr) const;
    bool CallJScript(const QString& name) const { return CallJScript(name, QStringList()); }
    bool CallJScript(const QString& name, const QString& a) const { return CallJScript(name, QStringList{a}); }
    bool CallJScript(const QString& name, const QString& a, const QString& b) const
    {
        return CallJScript(name, QStringList{a, b});
    }
    bool CallJScript(const QString& name, const QString& a, const QString& b, const QString& c) const
    {
        return CallJScript(name, QStringList{a, b, c});
    }
    bool CallJScript(const QString& name, const QString& a, const QString& b, const QString& c,
                     const QString& d) const
    {
        return CallJScript(name, QStringList{a, b, c, d});
    }
    bool CallJScript(const QString& name, const QString& a, const QString& b, const QString& c, const QString& d,
                     const QString& e) const
    {
        return CallJScript(name, QStringList{a, b, c, d, e});
    }

    // The name of the first function the text defines, its parameter names in `params`.
    static QString ScanJScript(const QString& code, QStringList& params);
    // The token before `delim` (any character of it with `anyOf`); `text` keeps what follows,
    // less the one character after the token.
    static QString GetNextToken(QString& text, const QString& delim, bool trim = false, bool anyOf = false);
    // The text as a script string literal.
    static QString JsString(const QString& text);

    static constexpr int kAnswerWaitMs = 5000;

private:
    QVariant Evaluate(const QString& script, bool* answered) const;

    QWebEnginePage* m_page = nullptr;
};
