// Every box with a length limit counts characters as the clerk sees them: a character typed or
// pasted at the limit goes in whole or not at all, and what the window then searches or keeps
// is what the box shows.
#include "ListsFixture.h"
#include "cash/frmPatientList.h"
#include "company/frmEntryMarkUp.h"
#include "components/Session.h"
#include "components/clsListDrugs.h"
#include "lists/PostedList.h"
#include "lists/frmListPosted.h"
#include "lists/frmPostedDrugs.h"
#include "lists/frmStockCard.h"
#include "mainwindow/frmClearPatient.h"
#include "oxygen/frmOxygenEntry.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "posting/EntryGrid.h"
#include "printing/frmChargeSlip.h"
#include "printing/frmVerification.h"
#include "requests/RequestEntry.h"
#include "requests/frmCommEntry.h"
#include "shared/frmLogOff.h"
#include "shared/frmShift.h"
#include "support/CostInStep.h"
#include "support/WholeCharacters.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

using testsupport::halfACharacter;
using testsupport::typeCharacter;

// What a box takes of a character when it has room for it.
enum class Takes {
    Anything,
    Digits, // typed or pasted, only digits: a paste with anything else is refused whole
    Shown, // a box the window fills: what it sets there is shown whole
};

enum Letters { AsTyped, Upper };

struct Opened {
    std::shared_ptr<QWidget> window;
    QLineEdit* box;
    // Runs the window's search, or keeps what was typed, and gives what it searched for or
    // kept; empty where the box only limits.
    std::function<QStringList()> search;
};

struct LimitedBox {
    const char* name;
    int limit;
    Takes takes;
    Letters letters;
    std::function<Opened()> open;
};

template <class W, class... Args>
std::shared_ptr<W> shown(Args&&... args)
{
    auto w = std::make_shared<W>(std::forward<Args>(args)...);
    w->show();
    QApplication::processEvents();
    return w;
}

// The entry grid's editor takes Home and End as moves in the grid: the caret goes there by its
// arrows instead. It takes only printable characters, so no joiner.
bool isTheGrid(const LimitedBox& b) { return b.name == std::string("entry grid's code editor"); }
QString withoutHomeAndEnd(const QString& keys)
{
    QString arrows;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] == '_')
            arrows += keys.mid(i++, 2);
        else
            arrows += keys[i] == 'h' ? QString(20, '<') : keys[i] == 'e' ? QString(20, '>') : QString(keys[i]);
    }
    return arrows;
}

class LimitedBoxes : public lists_test::ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        mdlMain::StockLocationID = "21";
        mdlMain::ItemListComponent = testsupport::connected<Marquel::clsListDrugs>();
    }
    void TearDown() override
    {
        platform::clearModalHandlers();
        ListsFixture::TearDown();
    }

    // Runs `check` on every box with a limit the clerk can type in, on its window shown and
    // active.
    void forEveryEditableBox(const std::function<void(const LimitedBox&, QLineEdit&)>& check)
    {
        for (const LimitedBox& b : limitedBoxes()) {
            SCOPED_TRACE(b.name);
            const Opened opened = b.open();
            if (opened.box->isReadOnly())
                continue;
            opened.window->show();
            opened.window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window.get()));
            check(b, *opened.box);
        }
    }

    // Every box of the desk with a limit, on its window shown.
    std::vector<LimitedBox> limitedBoxes()
    {
        platform::setModalHandler("frmItemLookup", [](QDialog&) { return 0; });
        platform::setModalHandler("Marquel::frmListDrugs", [](QDialog&) { return 0; });
        // What a window's search binds in its statements.
        const auto bound = [this](std::function<void()> run) {
            return [this, run] {
                QStringList values;
                conn().watchStatements([&](const QString&, const QVariantList& bound) {
                    for (const QVariant& v : bound)
                        values << v.toString();
                });
                run();
                conn().watchStatements({});
                return values;
            };
        };
        const auto leave = [](QLineEdit* box) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &out);
        };
        const LimitedBox boxes[] = {
            {"cash patient search", 20, Takes::Anything, Upper, [bound] {
                 auto w = shown<frmPatientList>();
                 w->chkAuto->setChecked(false);
                 return Opened{w, w->txtSearch, bound([w] { QTest::keyClick(w->txtSearch, Qt::Key_Return); })};
             }},
            {"stock card's item code", 20, Takes::Anything, Upper, [bound] {
                 auto w = shown<frmStockCard>();
                 return Opened{w, w->txtProdCode, bound([w] { w->txtProdCode_Validate(); })};
             }},
            {"verification's reference number", 10, Takes::Anything, Upper, [leave, bound] {
                 auto w = shown<frmVerification>();
                 return Opened{w, w->txtRefNum, bound([w, leave] { leave(w->txtRefNum); })};
             }},
            {"slip verification's slip number", 20, Takes::Anything, AsTyped, [bound] {
                 auto w = shown<frmListPosted>(lists::slipVerification());
                 return Opened{w, w->txtChargeSlip, bound([w] { w->txtChargeSlip_Enter(); })};
             }},
            {"posted items' find box", 10, Takes::Anything, Upper, [bound] {
                 auto w = shown<frmPostedDrugs>();
                 return Opened{w, w->txtFind, bound([w] { w->cmdFind_Click(); })};
             }},
            {"sign-in's employee code", 15, Takes::Anything, AsTyped, [this, bound] {
                 auto w = shown<Kelmor_User::SignInDialog>(conn(), "CSR", "Dalvo");
                 w->txtPassword->setText("X");
                 return Opened{w, w->txtEmployeeCode, bound([w] { w->cmdOK_Click(); })};
             }},
            {"sign-in's password", 15, Takes::Anything, AsTyped, [this] {
                 auto w = shown<Kelmor_User::SignInDialog>(conn(), "CSR", "Dalvo");
                 return Opened{w, w->txtPassword, {}};
             }},
            {"re-sign-in's employee code", 15, Takes::Anything, Upper, [bound] {
                 auto w = std::make_shared<frmLogOff>();
                 w->txtPassword->setText("X");
                 return Opened{w, w->txtEmplNo, bound([w] { w->Image1_Click(); })};
             }},
            {"re-sign-in's password", 15, Takes::Anything, Upper, [] {
                 auto w = std::make_shared<frmLogOff>();
                 return Opened{w, w->txtPassword, {}};
             }},
            {"entry grid's code editor", 20, Takes::Anything, Upper, [] {
                 auto frame = shown<QWidget>();
                 frame->resize(900, 300);
                 auto* grid = new EntryGrid(frame.get(), "LimitedBoxes");
                 grid->setTable(posting::manualPostingTable());
                 grid->flexMSEntry->resize(880, 280);
                 grid->flexMSEntry->setCurrentCell(1, posting::kCode);
                 grid->flexMSEntry_Click();
                 // Enter puts the code in its cell; a click opens the editor on it again.
                 return Opened{frame, grid->txtEntry, [grid] {
                                   QTest::keyClick(grid->txtEntry, Qt::Key_Return);
                                   const QString kept = grid->flexMSEntry->TextMatrix(1, posting::kCode);
                                   grid->flexMSEntry_Click();
                                   return QStringList{kept};
                               }};
             }},
            {"shift's slip number", 10, Takes::Digits, AsTyped, [] {
                 auto w = shown<frmShift>();
                 return Opened{w, w->txtChargeslip, {}};
             }},
            {"charge slip's copies", 2, Takes::Anything, AsTyped, [] {
                 auto w = shown<frmChargeSlip>();
                 return Opened{w, w->txtCopies, {}};
             }},
            {"company entry's mark-up", 5, Takes::Digits, AsTyped, [] {
                 auto w = shown<frmEntryMarkUp>(company::Twin::InPatient);
                 return Opened{w, w->txtMarkUp, {}};
             }},
            {"ward request's discount", 3, Takes::Digits, AsTyped, [] {
                 auto w = shown<frmCommEntry>(requests::inPatientForm());
                 return Opened{w, w->txtDiscount, {}};
             }},
            {"walk-in's name", 12, Takes::Anything, AsTyped, [] {
                 auto w = shown<frmOxygenEntry>(oxygen::OxygenEntry::Kind::Cash);
                 w->Option1->click();
                 return Opened{w, w->txtPxName, {}};
             }},
            {"notice's last name", 30, Takes::Shown, AsTyped, [] {
                 auto w = shown<frmClearPatient>();
                 return Opened{w, w->txtSname, {}};
             }},
        };
        return std::vector<LimitedBox>(std::begin(boxes), std::end(boxes));
    }
};


// An emoji, an N with a combining tilde, U+111E1 (which Qt's grapheme tables break in two) and
// a sharp s (two letters once a box upper-cases it) typed and pasted into each box one short of
// its limit: the character goes in whole where the box takes it, a second one is left out
// whole, and the window's search (or the cell the entry grid keeps) takes the text shown; a
// text the window sets is shown whole. In each box that takes letters, Qt's cursor inside a
// character and flags pasted over a lone regional indicator never leave half a character.
TEST_F(LimitedBoxes, ACharacterAtTheLimitGoesInWholeAndIsWhatTheWindowSearches)
{
    const std::vector<LimitedBox> boxes = limitedBoxes();
    const struct {
        const char* name;
        QString character;
        QString upper; // as a box that upper-cases keeps it in its last place
    } characters[] = {
        {"an emoji", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
        {"N and a combining tilde", QStringLiteral("N\u0303"), QStringLiteral("N\u0303")},
        {"U+111E1", QStringLiteral("\U000111E1"), QStringLiteral("\U000111E1")},
        {"sharp s", QStringLiteral("\u00DF"), ""}, // "SS" once upper-cased: it does not fit
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        const Opened opened = b.open();
        QLineEdit& box = *opened.box;
        ASSERT_FALSE(box.isReadOnly() && b.takes != Takes::Shown);
        const QString filler(b.limit - 1, b.takes == Takes::Digits ? QChar('1') : QChar('A'));
        for (const auto& c : characters) {
            SCOPED_TRACE(c.name);
            const QString kept = b.letters == Upper ? c.upper : c.character;
            QString typed = filler + kept, pasted = filler + kept;
            switch (b.takes) {
            case Takes::Anything:
            case Takes::Shown:
                break;
            case Takes::Digits:
                // A box that takes a number refuses the whole typing a letter ends, in words;
                // one that takes digits leaves the letter out.
                typed = QString(b.name).contains("mark-up") || QString(b.name).contains("discount") ? "" : filler;
                pasted = "";
                break;
            }
            if (b.takes == Takes::Shown) {
                box.setText(filler + c.character + c.character);
                EXPECT_EQ(box.text().toStdString(), (filler + c.character + c.character).toStdString());
                continue;
            }

            box.clear();
            box.setFocus();
            QTest::keyClicks(&box, filler);
            typeCharacter(box, c.character);
            EXPECT_EQ(box.text().toStdString(), typed.toStdString()) << "typed";
            typeCharacter(box, c.character);
            EXPECT_EQ(box.text().toStdString(), typed.toStdString()) << "typed past the limit";
            EXPECT_FALSE(halfACharacter(box.text()));
            EXPECT_LE(platform::visibleCharacters(box.text()), b.limit);
            if (opened.search) {
                const QStringList searched = opened.search();
                EXPECT_TRUE(std::any_of(searched.begin(), searched.end(), [&](const QString& v) { return v.contains(typed); }))
                    << searched.join(" | ").toStdString();
                for (const QString& value : searched)
                    EXPECT_FALSE(halfACharacter(value)) << value.toStdString();
            }

            box.clear();
            QApplication::clipboard()->setText(filler + c.character + c.character);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box.text().toStdString(), pasted.toStdString()) << "pasted";
            EXPECT_FALSE(halfACharacter(box.text()));
        }
        if (b.takes == Takes::Shown || b.takes == Takes::Digits)
            continue;

        // Next to a Devanagari letter Qt's cursor stops inside a character beyond U+FFFF and its
        // Delete takes half of one: a key typed after Right goes in beside the character, Delete
        // takes it whole.
        const QString ka = QStringLiteral("\u0915");
        const QString some(std::max(0, b.limit - 3), QChar('A'));
        for (const QString& beyond : {QStringLiteral("\U0001F600"), QStringLiteral("\U00011FC0")}) {
            for (const bool del : {false, true}) {
                SCOPED_TRACE(std::string(del ? "Delete" : "Right and a key") + " after a Devanagari letter and "
                             + beyond.toUtf8().toHex().toStdString());
                box.clear();
                box.setFocus();
                QTest::keyClicks(&box, some);
                typeCharacter(box, ka);
                typeCharacter(box, beyond);
                const QString held = box.text();
                ASSERT_EQ(held.toStdString(), (some + ka + beyond).left(held.size()).toStdString());
                box.setCursorPosition(int(some.size() + ka.size()));
                if (del) {
                    QTest::keyClick(&box, Qt::Key_Delete);
                } else {
                    QTest::keyClick(&box, Qt::Key_Right);
                    typeCharacter(box, "X");
                }
                const QString text = box.text();
                EXPECT_FALSE(halfACharacter(text)) << text.toUtf8().toHex().toStdString();
                EXPECT_LE(platform::visibleCharacters(text), b.limit);
                if (del)
                    EXPECT_EQ(text.toStdString(), held.left(held.indexOf(beyond)).toStdString());
                else
                    EXPECT_TRUE(text == held || text == held + "X") << text.toUtf8().toHex().toStdString();
            }
        }

        // Flags pasted over a lone regional indicator selected in a full box: as many go in whole
        // as fit, counted with what stands beside them, where the box takes them.
        const QString flags = QStringLiteral("\U0001F1F5\U0001F1ED\U0001F1EF\U0001F1F5");
        const QString full(b.limit - 1, QChar('A'));
        SCOPED_TRACE("flags pasted over a lone indicator");
        box.clear();
        QTest::keyClicks(&box, full);
        typeCharacter(box, flags.mid(4, 2));
        ASSERT_EQ(box.text().toStdString(), (full + flags.mid(4, 2)).toStdString());
        box.setSelection(int(full.size()), 2);
        QApplication::clipboard()->setText(flags);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text().toStdString(), (full + flags.left(4)).toStdString());
    }
}



// Keys of the clerk's (testsupport::pressKeys) in every box with a limit, on its window shown and
// active: each sequence leaves what a plain box holds where that is whole, and the whole
// character where a plain box would leave part of one, never more than the limit and nothing
// of what the box held that the clerk did not take out. Undo and then redo return each text
// exactly; a password box's undo only empties it, as Qt's does. A box that takes digits only
// takes none of it.
TEST_F(LimitedBoxes, TheClerksKeysLeaveWholeCharacters)
{
    const QString ph = QStringLiteral("\U0001F1F5\U0001F1ED"), jp = QStringLiteral("\U0001F1EF\U0001F1F5");
    const QString man = QStringLiteral("\U0001F468"), woman = QStringLiteral("\U0001F469"), girl = QStringLiteral("\U0001F467");
    const QString zwj = QStringLiteral("\u200D"), acute = QStringLiteral("\u0301");
    const QString ka = QStringLiteral("\u0915"), ma = QStringLiteral("\u092E"), vowelI = QStringLiteral("\u093F");
    const QString taa = QStringLiteral("\u0924\u093E"), ba = QStringLiteral("\u092C");
    const QString thumb = QStringLiteral("\U0001F44D"), tone = QStringLiteral("\U0001F3FD");
    const struct {
        const char* name;
        QString pasted; // on the clipboard
        QString keys;
        QString held;
        std::optional<QString> heldByAPassword; // where a password box holds something else
        int room; // the characters the sequence needs
    } sequences[] = {
        {"Backspace after a flag another follows", "", ph + jp + "h>b", jp, {}, 2},
        {"Backspace after the first of two same flags", "", ph + ph + "e<b", ph, {}, 2},
        {"Backspace after a family", "", man + zwj + woman + girl + "e<b", girl, {}, 2},
        {"Delete before a decomposed accent", "", "A_e" + acute + "h>d", "A", {}, 2},
        {"Backspace after a flag behind an Indic letter", "", ka + ph + jp + "h>>b", ka + jp, {}, 3},
        {"a vowel sign typed, undone", "", ka + ma + "<>" + vowelI + "z", ka + ma, "", 2},
        {"a vowel sign typed, undone, redone", "", ka + ma + "<>" + vowelI + "zy", ka + ma + vowelI, "", 2},
        {"an accent typed, undone", "", "AB<>" + acute + "z", "AB", "", 2},
        {"an accent typed, undone, redone", "", "AB<>" + acute + "zy", "AB" + acute, "", 2},
        {"a letter over a decomposed accent", "Jose" + acute, "v[_e", "Jose", {}, 4},
        {"a letter over an Indic syllable", ka + vowelI + taa + ba, "vh]" + ka, ka + taa + ba, {}, 3},
        {"an emoji over itself with a skin tone", "", thumb + tone + "a" + thumb, thumb, {}, 1},
        {"a key after a redo", "", "AB#e<[Xz>yY", "AXY#", "Y", 4},
        {"Backspace after a vowel sign", "", ka + vowelI + "b", ka, {}, 1},
    };
    forEveryEditableBox([&](const LimitedBox& b, QLineEdit& box) {
        const bool password = box.echoMode() != QLineEdit::Normal;
        for (const auto& s : sequences) {
            const bool grid = isTheGrid(b);
            if (s.room > b.limit || (grid && s.keys.contains(zwj)))
                continue;
            SCOPED_TRACE(s.name);
            box.setFocus(Qt::OtherFocusReason);
            box.setText("");
            QApplication::clipboard()->setText(s.pasted);
            testsupport::pressKeys(box, grid ? withoutHomeAndEnd(s.keys) : s.keys);
            QString held = password && s.heldByAPassword ? *s.heldByAPassword : s.held;
            if (b.letters == Upper)
                held = held.toUpper();
            if (b.takes == Takes::Digits)
                held.clear();
            EXPECT_EQ(box.text().toUtf8().toHex().toStdString(), held.toUtf8().toHex().toStdString());
            EXPECT_LE(platform::visibleCharacters(box.text()), b.limit);
            if (password)
                continue;
            testsupport::pressKeys(box, "zy");
            EXPECT_EQ(box.text().toUtf8().toHex().toStdString(), held.toUtf8().toHex().toStdString()) << "undone and redone";
        }
    });
}

// Keys of the clerk's with a paste, a cut or a drop among them, in every box with a limit and in
// a plain QLineEdit of the same echo mode: after each Ctrl+Z and each Ctrl+Y the box holds what
// the plain box holds. A key that replaces a selection starts a step the keys typed right after
// it join; a paste, a cut and a drop each start one, a paste into a box just emptied too; runs
// of typed keys, of Backspaces and of Deletes undo together. Digits, which every box takes as
// they are.
TEST_F(LimitedBoxes, UndoTakesBackTheStepsAPlainBoxTakesBack)
{
    const struct {
        const char* name;
        QString pasted; // on the clipboard, and what ^ drops at the box's start
        QString keys;
        int room; // the characters the sequence needs
    } sequences[] = {
        {"keys over a selection", "", "123456789hh>>]]777zzyy", 10},
        {"keys over a selection in a small box", "", "1h]23zzyy", 2},
        {"Backspace after keys over a selection", "", "12[34bzzzyyy", 3},
        {"keys after Backspace over a selection", "", "12[b3zzyy", 2},
        {"a paste over a selection, then a key", "9", "12[v3zzzyyy", 3},
        {"a paste, then keys", "9", "1v23zzzyyy", 4},
        {"a cut, then a key", "", "12[x3zzyy", 2},
        {"keys, Backspaces, keys", "", "123bb4zzzyyy", 3},
        {"Deletes, then a key", "", "123<<dd4zzyy", 3},
        {"a drop, then a key", "9", "12^3zzzyyy", 4},
        {"a paste into the box Backspace emptied", "9", "12abvzzyy", 2},
        {"a paste into the box Delete emptied", "9", "12advzzyy", 2},
        {"a paste into the box a cut emptied", "9", "12axvzzyy", 2},
    };
    forEveryEditableBox([&](const LimitedBox& b, QLineEdit& box) {
        QWidget plainWindow;
        auto* plain = new QLineEdit(&plainWindow);
        plain->setEchoMode(box.echoMode());
        plainWindow.show();
        for (const auto& s : sequences) {
            if (s.room > b.limit)
                continue;
            SCOPED_TRACE(s.name);
            box.setFocus(Qt::OtherFocusReason);
            box.setText("");
            plain->setText("");
            QApplication::clipboard()->setText(s.pasted);
            for (const QChar k : s.keys) {
                for (QLineEdit* on : {&box, plain}) {
                    if (k == '^')
                        testsupport::dropText(*on, s.pasted, QPoint(1, on->height() / 2));
                    else
                        testsupport::pressKeys(*on, on == &box && isTheGrid(b) ? withoutHomeAndEnd(QString(k)) : QString(k));
                }
                if (k == 'z' || k == 'y') {
                    EXPECT_EQ(box.text().toStdString(), plain->text().toStdString()) << "after " << (k == 'z' ? "Ctrl+Z" : "Ctrl+Y");
                }
            }
        }
    });
}

// Backspace and Delete with AltGr, Meta, Alt or Ctrl among their modifiers, after flags, a family
// joined by ZWJs and a keycap, in every box with a limit that holds them: each does what Qt's
// own box does with those modifiers (a plain QLineEdit shows which), in whole characters: AltGr
// and Meta with Backspace a Backspace, Ctrl a word, Alt an undo.
TEST_F(LimitedBoxes, ModifiedBackspaceAndDeleteLeaveWholeCharacters)
{
    const QString ph = QStringLiteral("\U0001F1F5\U0001F1ED"), jp = QStringLiteral("\U0001F1EF\U0001F1F5");
    const QString family = QStringLiteral("A\U0001F468\u200D\U0001F469\u200D\U0001F467"), keycap = QStringLiteral("A1\uFE0F\u20E3");
    const struct {
        const char* name;
        QString text;
        int cursor;
        Qt::Key key;
        QString after; // what the key leaves without a modifier
    } edits[] = {
        {"Backspace after the first of two flags", ph + jp, 4, Qt::Key_Backspace, jp},
        {"Backspace after a family", family, int(family.size()), Qt::Key_Backspace, "A"},
        {"Backspace after a keycap", keycap, int(keycap.size()), Qt::Key_Backspace, "A"},
        {"Delete before the first of two flags", ph + jp, 0, Qt::Key_Delete, jp},
        {"Delete before a family", family, 1, Qt::Key_Delete, "A"},
        {"Delete before a keycap", keycap, 1, Qt::Key_Delete, "A"},
    };
    using M = Qt::KeyboardModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        std::optional<Qt::KeyboardModifiers> backspace, del; // the same key with these; none: nothing
        bool undoes = false; // Backspace is Ctrl+Z
    } modifiers[] = {
        {"AltGr", M::GroupSwitchModifier, none, none},
        {"Meta", M::MetaModifier, none, {}},
        {"Meta and Alt", M::MetaModifier | M::AltModifier, none, {}},
        {"Shift", M::ShiftModifier, none, {}},
        {"Ctrl and Shift", M::ControlModifier | M::ShiftModifier, ctrl, {}},
        {"Ctrl and AltGr", M::ControlModifier | M::GroupSwitchModifier, ctrl, ctrl},
        {"Ctrl and Alt", M::ControlModifier | M::AltModifier, ctrl, {}},
        {"Ctrl and Meta", M::ControlModifier | M::MetaModifier, ctrl, {}},
        {"Alt", M::AltModifier, {}, {}, true},
    };
    // The table is Qt's: a plain box on a text of words does with each what it does with the
    // same key unmodified, with Ctrl, or with nothing; with Alt, Backspace undoes.
    const auto onAPlainBox = [](Qt::Key key, std::optional<Qt::KeyboardModifiers> with, bool undo) {
        QLineEdit plain;
        QTest::keyClicks(&plain, "AB CD EF");
        plain.setCursorPosition(5);
        if (undo)
            QTest::keySequence(&plain, QKeySequence::Undo);
        else if (with)
            QTest::keyClick(&plain, key, *with);
        return plain.text();
    };
    for (const auto& m : modifiers)
        for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
            const bool backspace = key == Qt::Key_Backspace;
            EXPECT_EQ(onAPlainBox(key, m.modifiers, false),
                      onAPlainBox(key, backspace ? m.backspace : m.del, backspace && m.undoes))
                << m.name << (backspace ? " Backspace" : " Delete");
        }

    forEveryEditableBox([&](const LimitedBox& b, QLineEdit& box) {
        if (b.takes == Takes::Digits)
            return;
        box.setFocus(Qt::OtherFocusReason);
        // From the edit's text and cursor, with these modifiers (none: no key at all).
        const auto pressed = [&](const auto& e, std::optional<Qt::KeyboardModifiers> with, bool undo) {
            box.setText(e.text);
            box.setCursorPosition(e.cursor);
            if (undo)
                QTest::keySequence(&box, QKeySequence::Undo);
            else if (with)
                QTest::keyClick(&box, e.key, *with);
            return box.text().toUtf8().toHex().toStdString();
        };
        for (const auto& e : edits) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(pressed(e, none, false), e.after.toUtf8().toHex().toStdString());
            for (const auto& m : modifiers) {
                SCOPED_TRACE(m.name);
                const bool backspace = e.key == Qt::Key_Backspace;
                const std::string as = pressed(e, backspace ? m.backspace : m.del, backspace && m.undoes);
                EXPECT_EQ(pressed(e, m.modifiers, false), as);
                EXPECT_FALSE(halfACharacter(box.text()));
            }
        }
    });
}

// An input method's commit with a replacement start, in every box with a limit and in a plain
// QLineEdit of the same echo mode: it lands where the plain box puts it.
TEST_F(LimitedBoxes, ACommitLandsWhereAPlainBoxPutsIt)
{
    const struct {
        int start, length;
    } commits[] = {{-1, 0}, {-1, 1}, {-2, 0}};
    forEveryEditableBox([&](const LimitedBox&, QLineEdit& box) {
        QLineEdit plain;
        plain.setEchoMode(box.echoMode());
        for (const auto& c : commits) {
            SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.length));
            for (QLineEdit* on : {&box, &plain}) {
                on->setText("1");
                on->setCursorPosition(1);
                QInputMethodEvent commit;
                commit.setCommitString("9", c.start, c.length);
                QApplication::sendEvent(on, &commit);
            }
            EXPECT_EQ(box.text().toStdString(), plain.text().toStdString());
            EXPECT_EQ(box.cursorPosition(), plain.cursorPosition());
        }
    });
}

// 100,000 characters pasted into every box with a limit: the window answers at once (the paste
// costs no more than five times its share of 1,000 characters pasted alike), and the box keeps
// what fits of them whole.
TEST_F(LimitedBoxes, ALongPasteAnswersAtOnce)
{
    const auto textOf = [](int length) {
        QString pasted;
        for (int i = 0; pasted.size() < length; ++i)
            pasted += i % 9 == 0 ? QStringLiteral("\U0001F600") : QString(QChar('0' + i % 10));
        return pasted;
    };
    const QString pasted = textOf(100000);
    const QString shortPaste = textOf(1000);
    forEveryEditableBox([&](const LimitedBox& b, QLineEdit& box) {
        box.setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(testsupport::costsInStep(
            [&](int length) {
                box.setText("");
                QApplication::clipboard()->setText(length == pasted.size() ? pasted : shortPaste);
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                QApplication::processEvents();
            },
            int(shortPaste.size()), int(pasted.size()), 5));
        EXPECT_FALSE(halfACharacter(box.text()));
        EXPECT_LE(platform::visibleCharacters(box.text()), b.limit);
        if (b.takes == Takes::Anything) {
            EXPECT_TRUE(!box.text().isEmpty() && pasted.startsWith(box.text())) << box.text().toStdString();
        }
    });
}

} // namespace
