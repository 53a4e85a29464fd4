#pragma once
// Typing a time ("HH:mm:ss") into a time field the ways users type one, through keys only.
// The field's window must be active.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace testenv {

enum class TimeTyping {
    WholeWithColons,   // the whole field selected (Ctrl+A), "08:59:58", Enter
    DigitsAlone,       // entered with Tab (its first section selected), "085958", left with Tab
    SectionBySection,  // each section chosen with Home and Right, then its two digits; Enter
};

inline const char* TimeTypingName(TimeTyping how)
{
    switch (how) {
    case TimeTyping::WholeWithColons: return "whole field with colons";
    case TimeTyping::DigitsAlone: return "digits alone";
    case TimeTyping::SectionBySection: return "section by section";
    }
    return "";
}

inline void TypeTime(QWidget* field, TimeTyping how, const QString& time)
{
    switch (how) {
    case TimeTyping::WholeWithColons:
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, time);
        QTest::keyClick(field, Qt::Key_Return);
        break;
    case TimeTyping::DigitsAlone: {
        field->setFocus(Qt::TabFocusReason);
        QString digits = time;
        digits.remove(QLatin1Char(':'));
        QTest::keyClicks(field, digits);
        QTest::keyClick(field, Qt::Key_Tab);
        break;
    }
    case TimeTyping::SectionBySection:
    {
        field->setFocus(Qt::MouseFocusReason);
        const QStringList sections = time.split(QLatin1Char(':'));
        for (int i = 0; i < sections.size(); ++i) {
            QTest::keyClick(field, Qt::Key_Home);
            for (int step = 0; step < i; ++step)
                QTest::keyClick(field, Qt::Key_Right);
            QTest::keyClicks(field, sections[i]);
        }
        QTest::keyClick(field, Qt::Key_Return);
    }
        break;
    }
}

} // namespace testenv
