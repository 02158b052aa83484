#pragma once
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace testsupport {

// A character typed with one key: the keyboard hands over the whole of it, two UTF-16 units
// beyond U+FFFF or a letter with its accent.
inline void typeCharacter(QLineEdit& box, const QString& character)
{
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, character, Qt::NoModifier);
}

// True when the text holds half of a character beyond U+FFFF.
inline bool halfACharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace testsupport
