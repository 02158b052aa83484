#pragma once
// The desk's date box: "MM/dd/yyyy" with its calendar and arrows, and a date typed as a clerk
// types it. Every window takes its date boxes from here.
#include <QDateEdit>
#include <memory>

class QInputMethodEvent;
class QValidator;

namespace platform {

class DateWords;
class PlainText;

// Typed digits are gathered, not applied one at a time: a month, day or year half typed
// would pass through dates the box refuses (the 1 of a 10 in a box whose latest day is the
// 9th). The date is taken whole when the clerk leaves the box, presses Enter or a shortcut, or
// clicks anywhere (a button that takes no focus too); until then the box shows what was typed,
// its year as well, to be mended.
// - The whole box selected (as Tab, Shift+Tab and Enter leave it): the date is typed from its month, "10152026", "10/15/2026" or
//   "1/5/2026" alike (a section of one digit ends at its separator; a month from 2 and a day
//   from 4 are whole at one digit).
// - One section selected (or the cursor in it): the typing starts there and goes on into the
//   sections after it; the sections not typed keep the box's date.
// A separator typed (a slash, dash, dot or space) always ends a section: "1/45/2026" is day 45,
// refused whole, never day 4 with the 5 run into the year. A text that can be no date (a letter
// among its digits, a section too long, a fourth section, a key typed on past its year) is
// refused whole when the typing ends; every character of it is shown as typed until then, and
// no key after a slip starts a date of its own. Shift held for a capital is no act of its own.
// Backspace or Delete starts the typing too, with nothing typed yet. Out of the typing the box
// shows the date it holds, and nothing else.
// Within a typing every key that moves or edits (the arrows, Home, End, Backspace, Delete, with
// Shift or Ctrl, Ctrl+A, Ctrl+C, Ctrl+X) acts exactly as in a plain box showing the same text,
// the slash the box put after a section that ended by itself included, and the typing goes on:
// from then on the text shown is the typing, edited as a plain box edits it, and when the
// typing ends it is read whole. So a date just typed is mended as in a plain box: Backspace
// takes off its last digit. Escape and Ctrl+Z give the typing up, the box keeping its date; the
// up and down keys and the keys that do nothing in a text leave it as it is. Only the keys that
// end it (Tab, Enter, a shortcut, a function key, the calendar's) read it, as leaving the box
// does. A character an input method or a dead key commits is typed as a key is; spaces before
// and after a date (and a stray separator) are passed over, however the typing was edited.
// A date past the box's latest (today, in most) is held at the latest and told; one that is no
// date (02/30/2026, a year of two digits) or before the box's earliest is told and the box keeps
// its date. A refusal's words quote the text the box shows as the clerk leaves it. A pasted text (the keys, the text's menu, the middle button) is read as the same
// text typed, without the characters a screen shows as nothing. The words stand near the box
// where they cover no control and stay, however the clerk leaves the box and whatever the clerk
// clicks, until the clerk types in the box again, another refusal's words take their place, or a
// few seconds pass.
// Only keys, the arrow and its calendar change the date: a press anywhere else in the box (its
// frame too, which the spin box would read as its up button) is a click into the text.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    ~DateBox() override;

    // The display format every date box of the desk shows.
    static QString displayFormat();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool typing() const { return m_section >= 0; }
    void begin();
    // A key that types a character: a digit or separator, the keys a date is typed with, or any
    // other (a letter), which makes the text typed no date.
    static bool textKey(const QKeyEvent* e);
    void type(const QString& keys);
    // Characters typed, by a key or an input method's commit; false when they are a separator
    // before any digit, which no typing starts with.
    bool typeCharacters(const QString& text);
    // A key within a typing that moves or edits, or gives the typing up; false when the key
    // ends the typing.
    bool editTyping(QKeyEvent* e);
    // The typing is from now on the text shown, with the box's cursor and selection, edited as a
    // plain box edits.
    void showAsTyped();
    void takeInputMethod(QInputMethodEvent* e);
    // The text typed read into its sections.
    void read();
    void showTyped();
    void cancel();
    // Typing is over: the date edit has its text back.
    void end();
    // Takes the typed date; false when it is no date (told, the box keeps its date).
    bool finish();
    // A pasted text, read as the same characters typed: digits for the one section selected go
    // into it, anything else is a date typed from the month. A text no clerk could type as a
    // date is refused whole, and the box keeps its date.
    void readPasted(const QString& pasted);
    void tell(const QString& words);
    // Words that begin with a text the clerk gave: a long one is told by its start, cut between
    // whole characters.
    void tell(const QString& quoted, const QString& rest);
    // Whether a point of the box is on its arrow (the calendar's, or the spin box's own).
    bool onArrow(QPoint at) const;
    // A press, move or release the box had, handed to its text at the nearest point of it.
    void toText(QMouseEvent* e);
    // Holds the date and shows it.
    void hold(QDate d);
    // The whole text selected, the cursor at its end.
    void selectWhole();

    QString m_sections[3];    // month, day, year as typed
    int m_section = -1;       // the section being typed, -1: not typing
    int m_start = 0;          // the section the typing started in
    QString m_typed;          // the keys typed, as typed (shown as typed: the text shown)
    bool m_wrong = false;     // what was typed can be no date
    bool m_fromStart = false; // the whole box was selected: the typed text stands alone
    // The clerk moved or edited in the typing: it is the text shown, its cursor and selection.
    std::unique_ptr<PlainText> m_asTyped;
    // While typing, watches the whole desk for a click, which ends the typing.
    std::unique_ptr<QObject> m_clicks;
    const QValidator* m_dateValidator = nullptr; // the date edit's, set aside while typing
    bool m_pressInText = false; // the press under way was handed to the text
    bool m_pasting = false;     // the date being taken was pasted, not typed
    DateWords* m_words = nullptr;
};

} // namespace platform
