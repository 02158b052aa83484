#include "platform/AppError.h"
#include "platform/Assistant.h"
#include "platform/AssistantWidget.h"
#include "platform/Speaker.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what it is asked to say and finishes at once.
class RecordedSpeaker : public Speaker {
public:
    explicit RecordedSpeaker(QStringList& said)
        : m_said(said)
    {
    }
    bool say(const QString& text) override
    {
        m_said << text;
        emit finished();
        return true;
    }
    void stop() override { m_said << "(stop)"; }

private:
    QStringList& m_said;
};

// The desk's voice as a recorder that finishes a line only when told, noting a line begun while
// another is still being spoken.
class HeldVoice : public Speaker {
public:
    bool say(const QString& text) override
    {
        overlapped = overlapped || !speaking.isEmpty();
        speaking = text;
        said << text;
        return true;
    }
    void stop() override
    {
        said << "(stop)";
        speaking.clear();
    }
    void finishLine()
    {
        speaking.clear();
        emit finished();
    }
    QStringList said;
    QString speaking;
    bool overlapped = false;
};

AssistantWidget* characterWindow(const QString& id)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == id)
            return qobject_cast<AssistantWidget*>(w);
    return nullptr;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class AssistantTest : public ::testing::Test {
protected:
    void TearDown() override { setSpeakerMaker([]() -> std::unique_ptr<Speaker> { return nullptr; }); }
};

TEST_F(AssistantTest, ACharacterIsAFramelessWindowThatSpeaksItsLinesInOrder)
{
    QStringList said;
    setSpeakerMaker([&]() -> std::unique_ptr<Speaker> { return std::make_unique<RecordedSpeaker>(said); });
    std::unique_ptr<Assistant> peedy = loadAssistant("peedy");
    AssistantWidget* w = characterWindow("peedy");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    // Kept above no window: none of the desk's windows is ever under it.
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));

    peedy->Show();
    EXPECT_TRUE(w->isVisible());
    peedy->Play("announce");
    peedy->Speak("Hi i'm Peedy. You have pending requests!");
    peedy->Speak("To process requests, double click me!");
    peedy->Play("idle1_1");
    EXPECT_EQ(w->queued(), 4);
    w->finishQueue();
    EXPECT_EQ(said.size(), 2);
    EXPECT_EQ(said, (QStringList{"Hi i'm Peedy. You have pending requests!", "To process requests, double click me!"}));
    EXPECT_EQ(w->queued(), 0);

    // Stop drops what is queued; Hide takes the character away.
    peedy->Play("announce");
    peedy->Speak("never heard");
    peedy->Stop();
    EXPECT_EQ(w->queued(), 0);
    peedy->Hide();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(said.contains("never heard"));

    int doubleClicks = 0;
    QObject::connect(peedy.get(), &Assistant::doubleClicked, [&] { ++doubleClicks; });
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(200, 250));
    EXPECT_EQ(doubleClicks, 1);
}

// However many assistants the desk shows, sign-in after sign-in, one voice is made and it speaks
// every line, one at a time: the speech engine is never driven by two voices at once, nor made
// again while the program runs. A character stopped or gone takes its lines with it.
TEST_F(AssistantTest, TheDeskHasOneVoiceForAllItsAssistants)
{
    int made = 0;
    HeldVoice* voice = nullptr;
    setSpeakerMaker([&]() -> std::unique_ptr<Speaker> {
        ++made;
        auto v = std::make_unique<HeldVoice>();
        voice = v.get();
        return v;
    });
    for (int signIn = 1; signIn <= 3; ++signIn) {
        SCOPED_TRACE(signIn);
        std::unique_ptr<Assistant> merlin = loadAssistant("merlin");
        std::unique_ptr<Assistant> peedy = loadAssistant("peedy");
        ASSERT_TRUE(voice);
        voice->said.clear();
        merlin->Speak("You have a discharge notice!");
        peedy->Speak("You have pending requests!");
        merlin->Speak("Double Click on the wizard.");
        peedy->Speak("To process requests, double click me!");
        EXPECT_EQ(voice->speaking, "You have a discharge notice!");
        for (int line = 0; line < 4; ++line)
            voice->finishLine();
        EXPECT_EQ(voice->said, (QStringList{"You have a discharge notice!", "You have pending requests!",
                                            "Double Click on the wizard.", "To process requests, double click me!"}));
        // Stopped while speaking, Peedy is cut off and Merlin's waiting line is heard next.
        EXPECT_EQ(voice->speaking, "");
        merlin->Speak("Merlin waits");
        peedy->Speak("Peedy is stopped");
        voice->finishLine();
        EXPECT_EQ(voice->speaking, "Peedy is stopped");
        merlin->Speak("Merlin goes on");
        peedy->Stop();
        EXPECT_EQ(voice->said.mid(4), (QStringList{"Merlin waits", "Peedy is stopped", "(stop)", "Merlin goes on"}));
        // The sign-in ends with lines still waiting: they go with their characters.
        peedy->Speak("never heard");
        peedy.reset();
        merlin.reset();
        EXPECT_FALSE(voice->said.contains("never heard"));
    }
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(voice->overlapped);
}

TEST_F(AssistantTest, WithoutSpeechTheBalloonAloneShowsTheLine)
{
    std::unique_ptr<Assistant> merlin = loadAssistant("merlin");
    AssistantWidget* w = characterWindow("merlin");
    ASSERT_TRUE(w);
    merlin->Show();
    merlin->Speak("You have a discharge notice!");
    ASSERT_TRUE(waitFor([&] { return w->animation() == "speak"; }, 30000));
    EXPECT_EQ(w->balloonText(), "You have a discharge notice!");
    // The line stays up for its reading time (at least a second), then the queue goes on.
    EXPECT_FALSE(waitFor([&] { return w->animation().isEmpty(); }, 1000));
    EXPECT_TRUE(waitFor([&] { return w->animation().isEmpty(); }, 30000));
}

TEST_F(AssistantTest, CharactersAreDrawnAndMove)
{
    const auto opaque = [](const QPixmap& pm) {
        const QImage img = pm.toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    for (auto c : {AssistantWidget::Character::Peedy, AssistantWidget::Character::Merlin}) {
        const QPixmap rest = drawCharacter(c, {}, 0, 0);
        EXPECT_GT(opaque(rest), 5000);
        EXPECT_NE(drawCharacter(c, "announce", 8, 16).toImage(), rest.toImage()); // the announcement moves
        EXPECT_NE(drawCharacter(c, "speak", 0, 4).toImage(), rest.toImage());     // and so does speaking
    }
    EXPECT_NE(drawCharacter(AssistantWidget::Character::Peedy, {}, 0, 0).toImage(),
              drawCharacter(AssistantWidget::Character::Merlin, {}, 0, 0).toImage());
    EXPECT_THROW(loadAssistant("genie"), AppError);
}

// Given the desk's main window to stand in, a character is part of it, in its lower right corner
// however it is resized: every window the desk opens stands over it under any window manager or
// none. A click on the character or its balloon is its own, never a click on the control under
// it.
TEST_F(AssistantTest, ACharacterStandsInTheDesksCornerAndTakesTheClicksOnIt)
{
    QWidget desk;
    desk.resize(1000, 700);
    auto* under = new QPushButton("Clear All", &desk);
    int clicked = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++clicked; });
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    std::unique_ptr<Assistant> merlin = loadAssistant("merlin", &desk);
    auto* w = desk.findChild<AssistantWidget*>("merlin");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isWindow());
    EXPECT_FALSE(characterWindow("merlin"));
    merlin->Show();
    merlin->Speak("You have a discharge notice!");
    ASSERT_TRUE(waitFor([&] { return !w->balloonText().isEmpty(); }, 30000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(desk.rect().contains(w->geometry()));
    const QPoint fromCorner = desk.rect().bottomRight() - w->geometry().bottomRight();
    desk.resize(1200, 760);
    QApplication::processEvents();
    EXPECT_EQ(desk.rect().bottomRight() - w->geometry().bottomRight(), fromCorner);

    // A button under the balloon, and one under the character.
    for (const QPoint inCharacter : {QPoint(w->width() / 2, 40), QPoint(w->width() / 2 + 40, 220)}) {
        SCOPED_TRACE(inCharacter.y());
        under->setGeometry(QRect(w->mapToParent(inCharacter) - QPoint(30, 10), QSize(60, 20)));
        under->show();
        QApplication::processEvents();
        ASSERT_EQ(desk.childAt(w->mapToParent(inCharacter)), w);
        QTest::mouseClick(desk.windowHandle(), Qt::LeftButton, {}, w->mapToParent(inCharacter));
        QApplication::processEvents();
        EXPECT_EQ(clicked, 0);
    }
}

} // namespace
