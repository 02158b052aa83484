#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Speaks the assistants' lines aloud. say() returns false when nothing will be heard, and
// finished() follows every say() that returned true.
class Speaker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool say(const QString& text) = 0;
    virtual void stop() = 0;
signals:
    void finished();
};

// An assistant's speaker. Every assistant speaks with the desk's one voice (Qt TextToSpeech,
// the offline flite engine when installed, run in a process of its own), made at the first
// speaker and kept for the run; the assistants' lines are spoken one at a time, in the order
// they were given. Null when no engine
// is installed or the workstation setting Settings/MuteAssistants is "1", in which case the
// balloon alone shows the text.
std::unique_ptr<Speaker> makeSpeaker();

using SpeakerMaker = std::function<std::unique_ptr<Speaker>()>;
// The voice's own process: this program started again with an argument of its own, which
// main() hands to runVoice() before anything else of the desk starts.
bool voiceAsked(int argc, char** argv);
int runVoice(int argc, char** argv);

// Tests replace the desk's voice (an empty maker returns to the real one); the maker is called
// once, at the next speaker made.
void setSpeakerMaker(SpeakerMaker maker);

} // namespace platform
