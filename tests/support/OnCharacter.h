#pragma once
#include <QLineEdit>
#include <QPoint>

namespace testsupport {

// A point on the character at `index` of the box's text, where a click lands on it (the left
// half of it, which the box reads as the place before it).
inline QPoint onCharacter(QLineEdit& box, int index)
{
    const int y = box.height() / 2;
    const auto firstAt = [&](int position) {
        for (int x = 0; x < box.width(); ++x)
            if (box.cursorPositionAt(QPoint(x, y)) >= position)
                return x;
        return box.width() - 1;
    };
    return QPoint((firstAt(index) + firstAt(index + 1)) / 2, y);
}

} // namespace testsupport
