#pragma once
#include <QString>
#include <optional>

namespace platform {

enum class BoxIcon { None, Information, Critical, Warning, Exclamation, Question };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class BoxAnswer { Ok, Cancel, Yes, No, Retry };

// The program's title, shown by every box that names no title of its own.
inline const QString kProgramTitle = QStringLiteral("Dalvo Vuzerevoze");

// Every message and input box of the desk goes through the one installed prompter, so that
// tests can see the exact texts and answer them.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual BoxAnswer box(const QString& text, const QString& title, BoxIcon icon, BoxButtons buttons) = 0;
    // Returns nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
};

Prompter& prompter();
// Installs a prompter (nullptr restores the real one). The caller keeps ownership.
void setPrompter(Prompter* p);

// Short forms.
BoxAnswer msgBox(const QString& text, BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok,
                 const QString& title = kProgramTitle);
std::optional<QString> inputBox(const QString& prompt, const QString& title = kProgramTitle,
                                const QString& defaultText = {});

// The real prompter, on QMessageBox and QInputDialog.
class QtPrompter : public Prompter {
public:
    BoxAnswer box(const QString& text, const QString& title, BoxIcon icon, BoxButtons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
};

} // namespace platform
