// An error a handler lets out, unguarded, never passes through Qt's event loop: the application
// tells it once as the desk tells errors, and the desk goes on where its rules say it does.
#include "platform/Prompter.h"
#include "support/DeskFixture.h"
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A window made for this test: its button's handler runs `handler` with no guard of its own.
class TrialWindow : public QDialog {
public:
    explicit TrialWindow(std::function<void()> handler)
        : m_handler(std::move(handler))
    {
        setObjectName("frmTrial");
        button = new QPushButton("&Go", this);
        button->setObjectName("cmdGo");
        connect(button, &QPushButton::clicked, this, [this] { m_handler(); });
    }
    QPushButton* button;

private:
    std::function<void()> m_handler;
};

// Qt's own code is built without clean-ups for an error that passes through it: the copies of a
// click it made on the way to the handler, and its watch on the window, are never freed. Only this test lets an error out of a
// handler on purpose, so only here are those allowed to stay.
struct QtLeaksOfAnErrorPassingThrough {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler off;
#endif
};

class EventLoopGuard : public testsupport::DeskFixture {};

TEST_F(EventLoopGuard, AnErrorLeftOutOfAHandlerIsToldOnceAsTheDeskTellsIt)
{
    conn().setCommandTimeout(1);
    // Another session's write lock on the items, until the case lets go of it.
    std::unique_ptr<db::Connection> holder;
    bool worked = false;
    const auto lockItems = [&] {
        holder = testsupport::secondConnection(conn());
        if (conn().isServer()) {
            holder->execute("BEGIN");
            holder->execute("LOCK TABLE inventory.tbinvent IN ACCESS EXCLUSIVE MODE");
        } else {
            holder->execute("BEGIN EXCLUSIVE");
        }
    };
    const struct {
        const char* kind;
        std::function<void()> handler;
        QString told;
        QString title;
        int ends; // the program's ends: the desk's own, never Qt's
    } cases[] = {
        {"a busy database", [&] {
             conn().scalar("SELECT COUNT(*) FROM tbInvent");
             worked = true;
         },
         "The database is busy. Please try again.", platform::kProgramTitle, 0},
        {"anything else", [] { throw std::runtime_error("The list came back cut short."); },
         "The list came back cut short.\nin prjDalvoRuzoderodu.frmTrial.cmdGo at line 0", "Application Error", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        programEnds = 0;
        prompts->shown.clear();
        prompts->allowUnscriptedOk();
        worked = false;
        std::optional<QtLeaksOfAnErrorPassingThrough> allowed(std::in_place);
        TrialWindow w(c.handler);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (c.ends == 0)
            lockItems();
        QTest::mouseClick(w.button, Qt::LeftButton);
        allowed.reset();
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(prompts->last().text.toStdString(), c.told.toStdString());
        EXPECT_EQ(prompts->last().title.toStdString(), c.title.toStdString());
        EXPECT_EQ(programEnds, c.ends);
        if (c.ends != 0)
            continue;
        // The desk went on: the same press works once the lock is gone.
        EXPECT_TRUE(w.isVisible());
        holder->execute("ROLLBACK");
        holder.reset();
        prompts->shown.clear();
        QTest::mouseClick(w.button, Qt::LeftButton);
        EXPECT_TRUE(worked);
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
    }
}

} // namespace
