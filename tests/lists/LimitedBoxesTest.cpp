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
#include "support/WholeCharacters.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using testsupport::halfACharacter;
using testsupport::typeCharacter;

// What a box takes of a character when it has room for it.
enum class Takes {
    Anything,
    Digits, // typed or pasted, only digits: a paste with anything else is refused whole
    Shown, // a box the window fills: what it sets there is shown whole
};

struct Opened {
    std::shared_ptr<QWidget> window;
    QLineEdit* box;
    // Runs the window's search, or keeps what was typed, and gives what it searched for or
    // kept; empty where the box only limits.
    std::function<QStringList()> search;
};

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
};

template <class W, class... Args>
std::shared_ptr<W> shown(Args&&... args)
{
    auto w = std::make_shared<W>(std::forward<Args>(args)...);
    w->show();
    QApplication::processEvents();
    return w;
}

// An emoji, an N with a combining tilde, U+111E1 (which Qt's grapheme tables break in two) and
// a sharp s (two letters once a box upper-cases it) typed and pasted into each box one short of
// its limit: the character goes in whole where the box takes it, a second one is left out
// whole, and the window's search (or the cell the entry grid keeps) takes the text shown. A
// text the window sets is shown whole. In each
// box that takes letters, Qt's cursor inside a character and flags pasted over a lone regional
// indicator never leave half a character.
TEST_F(LimitedBoxes, ACharacterAtTheLimitGoesInWholeAndIsWhatTheWindowSearches)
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
    enum Letters { AsTyped, Upper };
    const struct {
        const char* name;
        int limit;
        Takes takes;
        Letters letters;
        std::function<Opened()> open;
    } boxes[] = {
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
                typed = filler;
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

} // namespace
