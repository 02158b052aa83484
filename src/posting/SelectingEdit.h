#pragma once
#include <QFocusEvent>
#include <QLineEdit>

namespace posting {

// A text box that selects its whole text whenever it gets the focus, so typing replaces it.
class SelectingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        selectAll();
    }
};

} // namespace posting
