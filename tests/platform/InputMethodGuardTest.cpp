// A greyed or read-only box of any kind takes no character an input method or a dead key
// commits, and tells the input method so; an open box takes it.
#include "platform/CharacterLimit.h"
#include "platform/DateBox.h"
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One kind of box under test. The classes share no common way to read their text, so each kind
// brings its own reader beside its maker; the parent passed to make owns the box.
struct Kind {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    std::function<QString(QWidget*)> text;
};

QString lineText(QWidget* w) { return qobject_cast<QLineEdit*>(w)->text(); }

// Runs each kind through the three states, with a fresh window each time so that no text, focus or
// state carries over.
TEST(InputMethodGuard, AClosedBoxOfAnyKindTakesNoCommittedCharacter)
{
    const Kind kinds[] = {
        {"line edit", [](QWidget* p) { return new QLineEdit("004821", p); }, lineText},
        {"limited line edit",
         [](QWidget* p) {
             auto* b = new QLineEdit("004821", p);
             // The held text has six characters and the commit adds two, so a limit of 10 leaves
             // room: a refusal here comes from the closed state and not from the limit.
             platform::limitCharacters(b, 10);
             return b;
         },
         lineText},
        {"text edit", [](QWidget* p) { return new QTextEdit("004821", p); },
         [](QWidget* w) { return qobject_cast<QTextEdit*>(w)->toPlainText(); }},
        {"plain text edit", [](QWidget* p) { return new QPlainTextEdit("004821", p); },
         [](QWidget* w) { return qobject_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        {"spin box",
         [](QWidget* p) {
             auto* b = new QSpinBox(p);
             b->setValue(4);
             return b;
         },
         [](QWidget* w) { return qobject_cast<QSpinBox*>(w)->text(); }},
        {"date box",
         [](QWidget* p) {
             auto* b = new platform::DateBox(p);
             b->setDate(QDate(2026, 11, 20));
             return b;
         },
         [](QWidget* w) { return qobject_cast<QDateEdit*>(w)->text(); }},
    };
    enum State { Open, ReadOnly, Greyed };
    for (const Kind& kind : kinds) {
        for (const State state : {Open, ReadOnly, Greyed}) {
            SCOPED_TRACE(std::string(kind.name) + (state == Open ? " open" : state == ReadOnly ? " read-only" : " greyed"));
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            QWidget* box = kind.make(&window);
            layout->addWidget(box);
            // Set by property name, because these classes have no common base with a read-only
            // setter.
            if (state == ReadOnly)
                box->setProperty("readOnly", true);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            box->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(box->hasFocus());
            // Greyed only after it has had the focus: a disabled widget cannot take it, and the
            // check above would fail.
            if (state == Greyed)
                box->setEnabled(false);
            // Read back from the box rather than written out as a constant, since a date's text
            // depends on the display format.
            const QString held = kind.text(box);
            // Where the input method hands it: the focus object (a greyed box's stays its own).
            QObject* target = state == Greyed ? box : QGuiApplication::focusObject();
            // Asks what an input method would ask before it commits anything: whether the target
            // accepts input at all.
            QInputMethodQueryEvent asked(Qt::ImEnabled | Qt::ImHints);
            QCoreApplication::sendEvent(target, &asked);
            QInputMethodEvent committed;
            committed.setCommitString(QString::fromUtf8("¹é"));
            // Sent whatever the answer to the query was, so a closed box must refuse the
            // characters itself even when an input method ignores that answer.
            QCoreApplication::sendEvent(target, &committed);
            // Lets work the commit may have queued run before the text is compared.
            QApplication::processEvents();
            if (state == Open) {
                EXPECT_TRUE(asked.value(Qt::ImEnabled).toBool());
            } else {
                EXPECT_FALSE(asked.value(Qt::ImEnabled).toBool());
                EXPECT_EQ(kind.text(box).toStdString(), held.toStdString());
            }
        }
    }
}

} // namespace
