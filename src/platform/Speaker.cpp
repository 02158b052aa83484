#include "platform/Speaker.h"
#include "platform/RegistryStore.h"
#include <QTextToSpeech>

namespace platform {
namespace {

SpeakerMaker g_maker;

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

std::unique_ptr<Speaker> realSpeaker()
{
    if (GetSetting("Dalvo Module", "Settings", "MuteAssistants") == "1")
        return nullptr;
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

} // namespace

std::unique_ptr<Speaker> makeSpeaker() { return g_maker ? g_maker() : realSpeaker(); }

void setSpeakerMaker(SpeakerMaker maker) { g_maker = std::move(maker); }

} // namespace platform
