/*
 * Drives three dialogs, for over stock, over quantity and a change of price, with simulated keys
 * and clicks and checks the answer each leaves behind. The first two go through the modal display:
 * answer() sets a handler for the dialog's class, the handler acts on the shown window, and the
 * test then reads Choice() from the default instance. The price dialog is filled in by its
 * fixture's SetUp and driven through whatever holds the focus. The default instance keeps its
 * values between showings, so their order within a test matters.
 */
#include "posting/DefaultInstance.h"
#include "posting/DialogPictures.h"
#include "posting/frmOverQty.h"
#include "posting/frmOverStock.h"
#include "posting/frmPriceInOut.h"
#include "support/DeskFixture.h"
#include "support/OnCharacter.h"
#include "support/XServer.h"
#include "Driving.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using platform::BoxAnswer;
using platform::BoxIcon;
using posting::defaultInstance;

namespace {

class DecisionDialogsTest : public testsupport::DeskFixture {
protected:
    // Shows a dialog through the modal display with a handler that acts on it as the clerk
    // would, and reads what it answered.
    template <class Dialog, class Act>
    void answer(Act act)
    {
        // The handler holds act by reference, so it is good only for the showing made in this
        // call. A dialog that act leaves open fails the test here, before its result is handed
        // back.
        platform::setModalHandler(Dialog::staticMetaObject.className(), [&](QDialog& d) {
            d.show();
            act(static_cast<Dialog&>(d));
            EXPECT_FALSE(d.isVisible()) << "the dialog is still open";
            return d.result();
        });
        platform::showModal(defaultInstance<Dialog>());
    }

    // Picture 0 is the unlit one, 1 the lit one.
    static void click(posting::OptionPictures* option, int index)
    {
        QTest::mouseClick(option->picture(index), Qt::LeftButton);
    }
};

// The options form a ring: from proceed, Down reaches find and Up goes round to cancel. So Up, Up,
// Return gives "2", and three Downs come back to "1". Escape answers "X" wherever the highlight
// stands; A and Space change nothing.
TEST_F(DecisionDialogsTest, OverStockKeys)
{
    struct Case {
        QList<Qt::Key> keys;
        QString choice;
    };
    const Case cases[] = {
        {{Qt::Key_Return}, "1"},
        {{Qt::Key_Up, Qt::Key_Return}, "X"},
        {{Qt::Key_Down, Qt::Key_Enter}, "2"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "1"},
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, "1"},
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, "2"},
        {{Qt::Key_A, Qt::Key_Space, Qt::Key_Return}, "1"},
        {{Qt::Key_Down, Qt::Key_Escape}, "X"},
    };
    EXPECT_EQ(defaultInstance<frmOverStock>().Choice(), "");
    for (const Case& c : cases) {
        // One instance serves the whole loop, so the highlight must not carry over: the second
        // case leaves it on cancel, yet the third gets "2" after a single Down.
        answer<frmOverStock>([&](frmOverStock& d) {
            // Proceed is highlighted at every showing.
            EXPECT_EQ(d.highlighted(), 1);
            EXPECT_TRUE(d.imgProceed->picture(1)->isVisible());
            EXPECT_FALSE(d.imgProceed->picture(0)->isVisible());
            for (Qt::Key k : c.keys)
                QTest::keyClick(&d, k);
        });
        EXPECT_EQ(defaultInstance<frmOverStock>().Choice(), c.choice);
    }
}

TEST_F(DecisionDialogsTest, OverStockMouse)
{
    struct Case {
        int option; // 0 proceed, 1 find, 2 cancel
        int picture;
        QString choice;
    };
    const Case cases[] = {{0, 0, "1"}, {1, 0, "2"}, {2, 0, "X"}, {2, 1, "X"}, {1, 1, "2"}};
    for (const Case& c : cases) {
        answer<frmOverStock>([&](frmOverStock& d) {
            posting::OptionPictures* options[] = {d.imgProceed, d.imgFind, d.imgCancel};
            // The option is first put in the state that the clicked picture belongs to; either
            // picture answers the same.
            options[c.option]->setLit(c.picture == 1);
            click(options[c.option], c.picture);
        });
        EXPECT_EQ(defaultInstance<frmOverStock>().Choice(), c.choice);
    }

    // Hovering lights an option without moving the keyboard highlight.
    answer<frmOverStock>([&](frmOverStock& d) {
        drive::mouseMove(d.imgFind->picture(0));
        EXPECT_TRUE(d.imgFind->isLit());
        EXPECT_EQ(d.highlighted(), 1);
        drive::mouseMove(d.findChild<QLabel*>("picBackground"), QPoint(5, 150));
        EXPECT_FALSE(d.imgFind->isLit());
        // Unlit, proceed still has the keyboard highlight: Return below answers "1" even with find
        // lit again.
        EXPECT_FALSE(d.imgProceed->isLit());
        drive::mouseMove(d.imgFind->picture(0));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(defaultInstance<frmOverStock>().Choice(), "1");
}

TEST_F(DecisionDialogsTest, OverStockAnswerIsKeptUntilAnsweredAgain)
{
    answer<frmOverStock>([](frmOverStock& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    // This reference ends with resetGlobals below, which drops the instance; the last check
    // therefore fetches it anew.
    auto& d = defaultInstance<frmOverStock>();
    EXPECT_EQ(d.Choice(), "X");
    // Closing by the window frame is not an answer.
    d.show();
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Choice(), "X");
    QTest::keyClick(&d, Qt::Key_Down);
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.Choice(), "2");
    // The globals' reset drops the instance: the next one starts empty.
    mdlMain::resetGlobals();
    EXPECT_EQ(defaultInstance<frmOverStock>().Choice(), "");
}

TEST_F(DecisionDialogsTest, OverQuantityShowsTheLine)
{
    struct Case {
        double quantity, price;
        QString quantityText, priceText, totalText;
    };
    // The total comes from the price as given, not as shown: 2.5 x 1000.125 is 2500.3125, shown as
    // 2500.31, while the rounded 1000.13 would give 2500.325. A price under one has no zero before
    // the point.
    const Case cases[] = {
        {3, 0.5, "3", ".50", "1.50"},
        {150, 12, "150", "12.00", "1800.00"},
        {2.5, 1000.125, "2.5", "1000.13", "2500.31"},
    };
    auto& d = defaultInstance<frmOverQty>();
    for (const Case& c : cases) {
        d.setDrugName("SURGICAL GLOVES SIZE 7");
        d.setQuantity(c.quantity);
        d.setUnitPrice(c.price);
        answer<frmOverQty>([&](frmOverQty& shown) {
            EXPECT_EQ(shown.lblLabel[0]->text(), "SURGICAL GLOVES SIZE 7");
            EXPECT_EQ(shown.lblLabel[1]->text(), "Quantity       :");
            EXPECT_EQ(shown.lblLabel[4]->text(), c.quantityText);
            EXPECT_EQ(shown.lblLabel[5]->text(), c.priceText);
            EXPECT_EQ(shown.lblLabel[6]->text(), c.totalText);
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
    }
}

TEST_F(DecisionDialogsTest, OverQuantityAnswers)
{
    answer<frmOverQty>([](frmOverQty& d) {
        // Enter does nothing here; only a click or Esc answers.
        QTest::keyClick(&d, Qt::Key_Return);
        QTest::keyClick(&d, Qt::Key_Y);
        EXPECT_TRUE(d.isVisible());
        click(d.imgYes, 0);
    });
    EXPECT_EQ(defaultInstance<frmOverQty>().Choice(), 1);
    answer<frmOverQty>([](frmOverQty& d) {
        EXPECT_EQ(d.Choice(), 1);
        drive::mouseMove(d.imgNo->picture(0));
        EXPECT_TRUE(d.imgNo->isLit());
        click(d.imgNo, 1);
    });
    EXPECT_EQ(defaultInstance<frmOverQty>().Choice(), 2);
    // Yes comes first so that the 2 read after Escape is Escape's own and not left from the click
    // on No.
    answer<frmOverQty>([](frmOverQty& d) { click(d.imgYes, 0); });
    answer<frmOverQty>([](frmOverQty& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(defaultInstance<frmOverQty>().Choice(), 2);
}

class PriceDialogTest : public DecisionDialogsTest {
protected:
    void SetUp() override
    {
        DecisionDialogsTest::SetUp();
        auto& d = defaultInstance<frmPriceInOut>();
        d.setItemDesc("IV CANNULA GAUGE 22");
        d.setItemQuantity(3);
        d.setItemPrice(5);
        d.setTotalAmount(15);
    }
    // Shows the dialog without a modal loop, so the test goes on while it is open. It must be
    // active first: drive::key and drive::type send to the focus widget, which is null while the
    // program has no focus.
    frmPriceInOut& open()
    {
        auto& d = defaultInstance<frmPriceInOut>();
        EXPECT_TRUE(drive::showActive(d));
        return d;
    }
};

TEST_F(PriceDialogTest, ShowsTheLineAndTakesANewPrice)
{
    auto& d = open();
    EXPECT_EQ(d.lblCaption->text(), "Change In-Patient Price");
    EXPECT_EQ(d.lblDesc->text(), "IV CANNULA GAUGE 22");
    EXPECT_EQ(d.lblOldPrice->text(), "05.00");
    EXPECT_EQ(d.lblQuantity->text(), "3");
    EXPECT_EQ(d.txtNewPrice->text(), "0.00"); // no caller proposed a price yet
    EXPECT_EQ(d.txtTotalAmount->text(), "15.00");
    EXPECT_EQ(drive::focus(), d.txtNewPrice);
    EXPECT_EQ(d.txtNewPrice->selectedText(), "0.00");

    drive::type("2.5");
    // The first Enter checks the price, works out 3 x 2.5 = 7.50 and moves on to the total; the
    // second confirms, closes and rewrites the total box as a plain 7.5.
    drive::key(Qt::Key_Return);
    EXPECT_EQ(d.txtTotalAmount->text(), "07.50");
    EXPECT_EQ(drive::focus(), d.txtTotalAmount);
    drive::key(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.ItemPrice(), 2.5);
    EXPECT_EQ(d.TotalAmount(), 7.5);
    EXPECT_EQ(d.txtTotalAmount->text(), "7.5");
}

// A price of 800.00 double-clicked on its digits and 750.25 typed: the price taken is 750.25,
// never the figure run into the old decimals.
TEST_F(PriceDialogTest, APriceTypedAfterADoubleClickIsThePriceTaken)
{
    auto& d = open();
    d.txtNewPrice->setText("800.00");
    QTest::mouseDClick(d.txtNewPrice, Qt::LeftButton, {}, testsupport::onCharacter(*d.txtNewPrice, 1));
    EXPECT_EQ(d.txtNewPrice->selectedText(), "800.00");
    drive::type("750.25");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(d.txtTotalAmount->text(), "2250.75");
    drive::key(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.ItemPrice(), 750.25);
}

// The test below is named here in full, so renaming it means changing this string too; on other
// platforms it skips itself.
TEST(PriceDialogOnAnXScreen, Passes)
{
    testsupport::expectPassOnAnXScreen({"PriceDialogTest.APriceTypedAtAClerksPaceOnceSeenIsTheNewPrice"});
}

// The dialog read a second, then the new price and two Enters typed at 100 ms a key, on an X screen
// of the test's own: the dialog is filled in, so the whole run is its, and it takes that price.
TEST_F(PriceDialogTest, APriceTypedAtAClerksPaceOnceSeenIsTheNewPrice)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (PriceDialogOnAnXScreen)";
    auto& d = defaultInstance<frmPriceInOut>();
    bool answered = false;
    // showModal returns only once the dialog is closed, so it is started from the event loop that
    // qWaitFor runs below; answered turns true after that return.
    QTimer::singleShot(0, [&] {
        platform::showModal(d);
        answered = true;
    });
    QElapsedTimer seen;
    std::vector<testsupport::Typist::Step> steps = testsupport::Typist::eachKey("2.5\n\n", 100);
    // Holds back the first key until 1000 ms after the dialog was first found active. A later call
    // that finds it inactive returns false but does not restart the clock.
    steps.front().when = [&] {
        if (!d.isActiveWindow())
            return false;
        if (!seen.isValid())
            seen.start();
        return seen.elapsed() >= 1000;
    };
    testsupport::Typist typist(steps);
    // A dialog the keys left open is closed from its own loop, so that the test fails rather than hangs.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        ADD_FAILURE() << "left open";
        d.reject();
    });
    // Shorter than the 30 s wait below, so a dialog left open is rejected, and showModal can
    // return, while that wait still runs.
    limit.start(20000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
    EXPECT_EQ(d.ItemPrice(), 2.5);
    EXPECT_EQ(d.TotalAmount(), 7.5);
}

TEST_F(PriceDialogTest, RefusesAnInvalidPrice)
{
    // Prices are plain decimal numbers, and the price and the line's amount (3 of them) stay
    // within a money column's range.
    const QString refused[] = {"0",   "-4", "abc", "12abc", "", "1e308", "1E3", "2d2", "922337203685478",
                               "400000000000000", "1,250.00", "2.505", "0x10", "NaN"};
    // 400000000000000 is within range as a price but not as an amount, since 3 x it is
    // 1200000000000000; 922337203685478 is over the limit by itself. A third decimal, a thousands
    // comma and exponent or hex notation are refused as well.
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        auto& d = open();
        prompts->answer(BoxAnswer::Ok);
        d.txtNewPrice->setText(text);
        drive::key(Qt::Key_Return);
        EXPECT_EQ(prompts->last().text, "Please enter valid amount.");
        EXPECT_EQ(prompts->last().title, "Message");
        EXPECT_EQ(prompts->last().icon, BoxIcon::Information);
        // The refused text gives way to the actual price, 5, and the focus stays for another try.
        EXPECT_EQ(d.txtNewPrice->text(), "05.00");
        EXPECT_EQ(drive::focus(), d.txtNewPrice);
        // Confirming with the picture refuses the same way and keeps the dialog open.
        prompts->answer(BoxAnswer::Ok);
        d.txtNewPrice->setText(text);
        click(d.imgProceed, 0);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ItemPrice(), 5);
        EXPECT_EQ(d.TotalAmount(), 15);
        // Esc cancels nothing; the actual price put back confirms.
        drive::key(Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        // The second refusal put 05.00 back too, so this click passes and leaves 5 and 15 for the
        // next text.
        click(d.imgProceed, 0);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.ItemPrice(), 5);
        EXPECT_EQ(d.TotalAmount(), 15);
    }
}

TEST_F(PriceDialogTest, LeavingTheBoxValidatesIt)
{
    auto& d = open();
    d.txtNewPrice->setText("300000000000000");
    QTest::keyClick(d.txtNewPrice, Qt::Key_Tab);
    EXPECT_EQ(d.txtTotalAmount->text(), "900000000000000.00");
    d.txtNewPrice->setFocus();
    d.txtNewPrice->setText("1250.00");
    QTest::keyClick(d.txtNewPrice, Qt::Key_Tab);
    EXPECT_EQ(d.txtTotalAmount->text(), "3750.00");
    prompts->answer(BoxAnswer::Ok);
    d.txtNewPrice->setFocus();
    d.txtNewPrice->setText("x");
    QTest::keyClick(d.txtNewPrice, Qt::Key_Tab);
    // One message only: putting the focus back in the box does not check the text a second time.
    EXPECT_EQ(prompts->texts(), QStringList{"Please enter valid amount."});
    EXPECT_EQ(drive::focus(), d.txtNewPrice);
    d.txtNewPrice->setText("1250.00");
    click(d.imgProceed, 1);
    EXPECT_EQ(d.ItemPrice(), 1250);
    EXPECT_EQ(d.TotalAmount(), 3750);
}

TEST_F(PriceDialogTest, KeepsAProposedPriceUntilSetAgain)
{
    auto& d = defaultInstance<frmPriceInOut>();
    d.setNewItemPrice(7.25);
    open();
    EXPECT_EQ(d.txtNewPrice->text(), "7.25");
    click(d.imgProceed, 0);
    EXPECT_EQ(d.ItemPrice(), 7.25);
    d.setItemQuantity(1);
    open();
    // The proposal outlives its own confirmation, and a new quantity does not clear it. The old
    // price reads 07.25 because the confirmed price became the item's.
    EXPECT_EQ(d.txtNewPrice->text(), "7.25");
    EXPECT_EQ(d.lblOldPrice->text(), "07.25");
}

} // namespace
