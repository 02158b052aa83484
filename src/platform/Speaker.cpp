#include "platform/Speaker.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTextToSpeech>
#include <cstdio>
#include <unistd.h>

namespace platform {
namespace {

class TextToSpeechSpeaker : public Speaker {
public:
    explicit TextToSpeechSpeaker(QTextToSpeech* engine)
        : m_engine(engine)
    {
        m_engine->setParent(this);
        connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) {
            if (m_speaking && (s == QTextToSpeech::Ready || s == QTextToSpeech::Error)) {
                m_speaking = false;
                emit finished();
            }
        });
    }
    bool say(const QString& text) override
    {
        if (m_engine->state() == QTextToSpeech::Error)
            return false;
        m_speaking = true;
        m_engine->say(text);
        return true;
    }
    void stop() override
    {
        m_speaking = false;
        m_engine->stop();
    }

private:
    QTextToSpeech* m_engine;
    bool m_speaking = false;
};

// The engine in this process (the voice process's own).
std::unique_ptr<Speaker> engineHere()
{
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty())
        return nullptr;
    // The offline engine first: it needs no speech service running in the session.
    const QString engine = engines.contains("flite") ? QStringLiteral("flite") : engines.first();
    auto* tts = new QTextToSpeech(engine);
    if (tts->state() == QTextToSpeech::Error) {
        delete tts;
        return nullptr;
    }
    return std::make_unique<TextToSpeechSpeaker>(tts);
}

const char kVoiceArgument[] = "--assistants-voice";

// The speech engine in a process of its own, this program started again: a fault of the engine
// ends that process and never the desk, and the next line starts another. Lines go to it one a
// line on its input ("say ...", "stop"); it answers "ready" or "none" once started, then "done"
// after each line spoken.
class VoiceProcess : public Speaker {
public:
    bool start()
    {
        if (m_process && m_process->state() != QProcess::NotRunning)
            return true;
        // One that never became ready is not tried again: there is no voice here.
        if (m_unable)
            return false;
        // The one that ended may be telling so right now: it goes once that is over.
        if (m_process) {
            m_process->disconnect(this);
            m_process->deleteLater();
        }
        m_process = new QProcess(this);
        m_process->setStandardErrorFile(QProcess::nullDevice());
        connect(m_process, &QProcess::readyReadStandardOutput, this, &VoiceProcess::read);
        connect(m_process, &QProcess::finished, this, [this](int, QProcess::ExitStatus status) {
            // Only the voice is lost: its line ends, and the next line starts another.
            if (status == QProcess::CrashExit)
                qWarning("The assistants' voice process ended by a fault.");
            lineOver();
        });
        m_ready = false;
        m_process->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kVoiceArgument)});
        // The engine loads in a moment; the first line waits for it, as it did in this process.
        QElapsedTimer waited;
        waited.start();
        while (!m_ready && m_process->state() != QProcess::NotRunning && waited.elapsed() < 5000)
            m_process->waitForReadyRead(int(5000 - waited.elapsed()));
        if (!m_ready) {
            m_process->kill();
            m_process->waitForFinished(1000);
            m_unable = true;
        }
        return m_ready;
    }
    bool say(const QString& text) override
    {
        if (!start())
            return false;
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        m_speaking = true;
        m_process->write("say " + line.toUtf8() + "\n");
        return true;
    }
    void stop() override
    {
        m_speaking = false;
        if (m_process && m_process->state() == QProcess::Running)
            m_process->write("stop\n");
    }
    ~VoiceProcess() override
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            // Its input closed, the voice process ends by itself; one still speaking is ended.
            m_process->disconnect(this);
            m_process->closeWriteChannel();
            if (!m_process->waitForFinished(1000))
                m_process->kill();
        }
    }

private:
    void read()
    {
        while (m_process->canReadLine()) {
            const QByteArray answer = m_process->readLine().trimmed();
            if (answer == "ready")
                m_ready = true;
            else if (answer == "done")
                lineOver();
        }
    }
    void lineOver()
    {
        if (std::exchange(m_speaking, false))
            emit finished();
    }

    QProcess* m_process = nullptr;
    bool m_unable = false;
    bool m_ready = false;
    bool m_speaking = false;
};

std::unique_ptr<Speaker> realVoice()
{
    auto voice = std::make_unique<VoiceProcess>();
    return voice->start() ? std::move(voice) : nullptr;
}

class Turn;

// The desk's one voice, made at the first line any assistant has to say and kept for the run.
// Qt's flite engine speaks in a thread of its own, and every flite engine of a process shares
// the same flite voice (the library keeps it in a global): two engines speaking at once, or one
// going away while the other speaks, corrupt it. So one voice speaks every assistant's lines,
// one at a time. Its engine runs in a process of its own (VoiceProcess): one engine alone can
// still fault as its sound output stops, and that must not end the desk.
class DeskVoice : public QObject {
public:
    static DeskVoice& instance()
    {
        if (!g_voice)
            g_voice = new DeskVoice(QCoreApplication::instance());
        return *g_voice;
    }
    // The voice when there is one still (an assistant going away as the program ends).
    static DeskVoice* existing() { return g_voice; }
    // Made by `maker` at its first use; none made again once one was tried.
    void setMaker(SpeakerMaker maker)
    {
        m_maker = std::move(maker);
        m_queue.clear();
        m_speaking = nullptr;
        m_tried = false;
        m_engine.reset();
    }
    bool available()
    {
        if (!m_tried) {
            m_tried = true;
            m_engine = m_maker ? m_maker() : realVoice();
            if (m_engine)
                connect(m_engine.get(), &Speaker::finished, this, &DeskVoice::lineSpoken);
        }
        return m_engine != nullptr;
    }
    bool hasMaker() const { return bool(m_maker); }
    bool say(Turn* by, const QString& text);
    void stop(Turn* by);

private:
    using QObject::QObject;
    static inline QPointer<DeskVoice> g_voice;
    void next();
    void lineSpoken();

    struct Line {
        QPointer<Turn> by;
        QString text;
    };
    SpeakerMaker m_maker;
    std::unique_ptr<Speaker> m_engine;
    bool m_tried = false;
    QList<Line> m_queue;
    QPointer<Turn> m_speaking;
    bool m_starting = false;
};

// One assistant's speaker: its lines wait their turn on the desk's voice.
class Turn : public Speaker {
public:
    ~Turn() override
    {
        if (DeskVoice* voice = DeskVoice::existing())
            voice->stop(this);
    }
    bool say(const QString& text) override { return DeskVoice::instance().say(this, text); }
    void stop() override { DeskVoice::instance().stop(this); }
    void spoken() { emit finished(); }
};

bool DeskVoice::say(Turn* by, const QString& text)
{
    if (!m_engine)
        return false;
    m_queue.append({by, text});
    next();
    return true;
}

void DeskVoice::stop(Turn* by)
{
    m_queue.removeIf([by](const Line& l) { return l.by == by || !l.by; });
    if (m_speaking == by && m_engine) {
        m_speaking = nullptr;
        m_engine->stop();
        next();
    }
}

void DeskVoice::next()
{
    // A voice that finishes within say() comes back here; the loop below takes the next line.
    if (m_starting || m_speaking || !m_engine)
        return;
    m_starting = true;
    while (!m_speaking && !m_queue.isEmpty()) {
        const Line l = m_queue.takeFirst();
        if (!l.by)
            continue;
        m_speaking = l.by;
        if (!m_engine->say(l.text)) {
            m_speaking = nullptr;
            l.by->spoken();
        }
    }
    m_starting = false;
}

void DeskVoice::lineSpoken()
{
    if (Turn* by = std::exchange(m_speaking, nullptr))
        by->spoken();
    next();
}

} // namespace

bool voiceAsked(int argc, char** argv) { return argc > 1 && qstrcmp(argv[1], kVoiceArgument) == 0; }

int runVoice(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each answer goes to the desk at once: a pipe is not a terminal, and stdio would keep it.
    QFile out;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const auto answer = [&out](const char* word) {
        out.write(word);
        out.write("\n");
    };
    std::unique_ptr<Speaker> engine = engineHere();
    if (!engine) {
        answer("none");
        return 0;
    }
    QObject::connect(engine.get(), &Speaker::finished, [&] { answer("done"); });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            // The desk is gone.
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("say ")) {
                // An engine in its error state stays there: this process ends, and the next
                // line starts a fresh one.
                if (!engine->say(QString::fromUtf8(line.mid(4)))) {
                    answer("done");
                    app.quit();
                }
            } else if (line == "stop") {
                engine->stop();
            }
        }
    });
    answer("ready");
    return app.exec();
}

std::unique_ptr<Speaker> makeSpeaker()
{
    // Muted, nothing of the engine is made or run.
    if (!DeskVoice::instance().hasMaker() && GetSetting("Dalvo Module", "Settings", "MuteAssistants") == "1")
        return nullptr;
    if (!DeskVoice::instance().available())
        return nullptr;
    return std::make_unique<Turn>();
}

void setSpeakerMaker(SpeakerMaker maker) { DeskVoice::instance().setMaker(std::move(maker)); }

} // namespace platform
