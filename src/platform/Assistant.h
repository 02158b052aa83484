#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// One assistant character on the desktop. Show, Play and Speak are queued and played in order;
// the caller never waits for them. Hide takes the character off the screen and Stop drops what
// is still queued.
class Assistant : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Show() = 0;
    virtual void Play(const QString& animation) = 0;
    virtual void Speak(const QString& text) = 0;
    virtual void Hide() = 0;
    virtual void Stop() = 0;
signals:
    void doubleClicked();
};

// Loads a character by its id ("merlin", "peedy"), to stand in `host` (the desk's main window's
// work area); an unknown id is an error.
std::unique_ptr<Assistant> loadAssistant(const QString& characterId, QWidget* host = nullptr);

using AssistantMaker = std::function<std::unique_ptr<Assistant>(const QString& characterId)>;
// Tests replace the characters with recorders (an empty maker returns to the real ones).
void setAssistantMaker(AssistantMaker maker);

} // namespace platform
