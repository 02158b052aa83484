#include "platform/Speaker.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTextToSpeech>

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

std::unique_ptr<Speaker> realVoice()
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

class Turn;

// The desk's one voice, made at the first line any assistant has to say and kept for the run.
// Qt's flite engine speaks in a thread of its own, and every flite engine of a process shares
// the same flite voice (the library keeps it in a global): two engines speaking at once, or one
// going away while the other speaks, corrupt it. So one engine speaks every assistant's lines,
// one at a time, and is never replaced while the program runs.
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
