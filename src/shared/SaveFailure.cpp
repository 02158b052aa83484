#include "shared/SaveFailure.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "db/AwaitedSaves.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>

namespace savefailure {
namespace {
// The entries of the windows now open, by serial: a serial is never given out twice, so a
// window closed since is not mistaken for another.
QHash<quint64, KeptEntry*>& entries()
{
    static QHash<quint64, KeptEntry*> open;
    return open;
}
quint64 g_lastSerial = 0;

// What the clerk is told of a transaction the server confirmed after the desk had said it could
// not: the document it saved and where it shows, else the entry or the work it was. The entry is
// named when its window is no longer there to show which it was.
QString wentThroughText(const db::UnconfirmedSave& save, bool named)
{
    if (!save.document.isEmpty())
        return "The earlier save" + (named && !save.label.isEmpty() ? " of " + save.label : QString()) +
               " went through: " + save.document + " is saved, and " + save.where + " shows it. It was not saved again.";
    if (save.work != QLatin1String("save"))
        return "The earlier " + save.work + " went through: it is saved.";
    if (!save.label.isEmpty())
        return "The earlier save of " + save.label + " went through: it is saved. It was not saved again.";
    return QStringLiteral("The earlier save went through: it is saved. It was not saved again.");
}

// When a save was made, by the workstation's clock, as the clerk reads a date and a time.
QString madeOn(const db::UnconfirmedSave& save)
{
    return save.when.isValid() ? save.when.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}
QString madeAt(const db::UnconfirmedSave& save)
{
    return save.when.isValid() ? save.when.toString(QStringLiteral("h:mm AP")) : QString();
}

// A save named by when it was made and what it held (" It was made on 11/14/2026 at 10:32 AM and
// held GAUZE PAD (4); COTTON BALLS (2)."), so that the clerk knows which entry it was; empty
// when neither is known.
QString madeAndHeld(const db::UnconfirmedSave& save)
{
    if (!save.when.isValid() && save.contents.isEmpty())
        return {};
    return QStringLiteral(" It was") + (save.when.isValid() ? " made on " + madeOn(save) + " at " + madeAt(save) : QString()) +
           (save.when.isValid() && !save.contents.isEmpty() ? QStringLiteral(" and") : QString()) +
           (save.contents.isEmpty() ? QString() : " held " + save.contents) + ".";
}

// A save the server confirmed after the desk had said it could not: told, and the window that
// kept its entry cleared as after its own save while it still holds that entry. Answers
// whether it was cleared.
bool settle(const db::UnconfirmedSave& save)
{
    KeptEntry* entry = save.carried ? nullptr : entries().value(save.entry);
    platform::msgBox(wentThroughText(save, !entry), platform::BoxIcon::Information);
    if (!entry)
        return false;
    entry->hold(false);
    if (entry->subject() != save.subject)
        return false;
    entry->saved(save.number);
    return true;
}

// A save of which nothing was saved: its entry, held meanwhile, is opened again; the clerk is
// told unless the entry is the one being saved now (its save goes on). A save whose window was
// closed meanwhile, or which kept no entry, is told all the same: what it was must be done
// again.
void reopen(const db::UnconfirmedSave& save, const KeptEntry* saving)
{
    KeptEntry* entry = save.entry && !save.carried ? entries().value(save.entry) : nullptr;
    if (!entry) {
        if (save.entry || !save.label.isEmpty())
            platform::msgBox(closedUnsavedText(save), platform::BoxIcon::Exclamation);
        else
            platform::msgBox("The earlier " + save.work + " did not go through: nothing of it was saved. Please " +
                                 (save.work == QLatin1String("save") ? "save it" : "do it") + " again.",
                             platform::BoxIcon::Exclamation);
        return;
    }
    if (!entry->held())
        return;
    entry->hold(false);
    if (entry != saving)
        platform::msgBox(kReopenedText, platform::BoxIcon::Information);
}

// A save the server can no longer answer for: told as unknown, never as not saved; its entry,
// if its window still holds it, is opened to the clerk, who checks first.
void tellUnanswerable(const db::UnconfirmedSave& save)
{
    if (KeptEntry* entry = save.entry && !save.carried ? entries().value(save.entry) : nullptr)
        entry->hold(false);
    platform::msgBox(unanswerableText(save), platform::BoxIcon::Exclamation);
}

void tellSettled(const db::SettledSave& s)
{
    if (s.outcome == db::Settled::Committed)
        settle(s.save);
    else if (s.outcome == db::Settled::Unanswerable)
        tellUnanswerable(s.save);
    else
        reopen(s.save, nullptr);
}

// The server's answers that come while a "did not confirm" box is still open (a polled check
// runs under it) wait until it is closed: shown over it, the answer would be read before the
// question it answers.
int g_unconfirmedBoxesOpen = 0;
QList<db::SettledSave> g_answersWaiting;

void showUnconfirmed(const QString& text)
{
    ++g_unconfirmedBoxesOpen;
    {
        const auto closed = qScopeGuard([] { --g_unconfirmedBoxesOpen; });
        platform::msgBox(text, platform::BoxIcon::Exclamation);
    }
    while (g_unconfirmedBoxesOpen == 0 && !g_answersWaiting.isEmpty())
        tellSettled(g_answersWaiting.takeFirst());
}

const bool g_settledTold = [] {
    db::setSettledListener([](const db::SettledSave& s) {
        if (g_unconfirmedBoxesOpen > 0)
            g_answersWaiting.append(s);
        else
            tellSettled(s);
    });
    db::awaitedsaves::setNoticeListener([](const QString& text) { platform::msgBox(text, platform::BoxIcon::Exclamation); });
    db::setUnconfirmedListener([](const db::UnconfirmedSave& save) {
        if (KeptEntry* entry = entries().value(save.entry))
            entry->hold(true);
    });
    platform::setOutsideFailureTeller(tellOutside);
    return true;
}();
}

void tellOutside(const platform::AppError& e)
{
    switch (db::failureOf(e.description())) {
    case db::Failure::Unconfirmed: {
        // A transaction of a window's handler (a shift change, a registration).
        QString what = e.description();
        const bool unkept = what.endsWith(db::kNotKeptText);
        if (unkept)
            what.chop(db::kNotKeptText.size() + 1);
        showUnconfirmed(what +
                        " The desk asks the server again at your next action, and tells you whether it went through." +
                        (unkept ? " " + db::kNotKeptText : QString()));
        return;
    }
    case db::Failure::ServerAway:
    case db::Failure::ConnectionLost:
        // A window that cannot read what it needs as it loads is not opened: no entry is kept.
        if (platform::windowLoading()) {
            platform::msgBox(e.description() + " The window was not opened; please try again in a moment.",
                             platform::BoxIcon::Exclamation);
            return;
        }
        // Met while reading (a look-up, a list, a refresh): nothing was being saved, so the
        // outage alone is told; a save tells its own outcome.
        break;
    case db::Failure::Busy:
        // Another session held a lock past the wait: nothing of this action was kept, and the
        // same action may pass once the lock is gone.
        platform::msgBox(platform::windowLoading()
                             ? QStringLiteral("The database is busy. The window was not opened; please try again in a moment.")
                             : db::kBusyText,
                         platform::BoxIcon::Exclamation);
        return;
    case db::Failure::Statement:
        break;
    }
    platform::msgBox(e.description() + " Please try again in a moment.", platform::BoxIcon::Exclamation);
}

KeptEntry::KeptEntry(Subject subject, Saved saved, Held held, Label label)
    : m_subject(std::move(subject))
    , m_label(std::move(label))
    , m_saved(std::move(saved))
    , m_onHeld(std::move(held))
    , m_serial(++g_lastSerial)
{
    entries().insert(m_serial, this);
}

KeptEntry::~KeptEntry() { entries().remove(m_serial); }

QString KeptEntry::label() const
{
    if (m_label) {
        const QString named = m_label().simplified();
        if (!named.isEmpty())
            return named;
    }
    const QString key = subject().simplified();
    return key.isEmpty() ? QStringLiteral("the entry") : "the entry of " + key;
}

QString nameAndNumber(const QString& name, const QString& number)
{
    const QString n = name.simplified();
    const QString k = number.simplified();
    if (n.isEmpty() || k.isEmpty())
        return n.isEmpty() ? k : n;
    return n + " (" + k + ")";
}

QString awaitedAnswersText()
{
    if (!mdlMain::SessionUser || !mdlMain::SessionUser->hasConnection())
        return {};
    QStringList names;
    QStringList kept, unkept; // unkept: told by this desk alone
    for (const db::UnconfirmedSave& save : mdlMain::conn().unconfirmedSaves()) {
        QString name;
        if (!save.label.isEmpty())
            name = save.label;
        else if (save.work != QLatin1String("save"))
            name = "the " + save.work;
        else
            name = save.document.isEmpty() ? QStringLiteral("a save") : save.document;
        names << name;
        (save.kept ? kept : unkept) << name;
    }
    if (names.isEmpty())
        return {};
    QString text = "The database server has not yet answered whether " +
                   (names.size() == 1 ? QStringLiteral("this was") : QStringLiteral("these were")) + " saved: " +
                   names.join("; ") + ".";
    if (unkept.isEmpty())
        return text + " The answer is kept on this workstation and told at the next sign-in here.";
    if (!kept.isEmpty())
        text += " The answer on " + kept.join("; ") + " is kept on this workstation and told at the next sign-in here.";
    return text + " The answer on " + unkept.join("; ") +
           " could not be kept on this workstation's disk and will not outlive the desk: check whether it went "
           "through before the desk is closed.";
}

QString unanswerableText(const db::UnconfirmedSave& save)
{
    const bool isSave = save.work == QLatin1String("save");
    QString what = isSave ? QStringLiteral("the earlier save") : "the earlier " + save.work;
    if (isSave && !save.label.isEmpty())
        what += " of " + save.label;
    QString text = "The database server can no longer tell whether " + what +
                   " went through: it keeps its record of a save for a month only." + madeAndHeld(save);
    const QString date = madeOn(save);
    const QString time = madeAt(save);
    QString look = save.where.isEmpty() ? (isSave ? QStringLiteral("check whether it was saved")
                                                  : QStringLiteral("check whether it was done"))
                                        : "check " + save.where;
    const QString entry = save.when.isValid()
        ? " an entry of " + date + " about " + time + (save.contents.isEmpty() ? QString() : QStringLiteral(" with those items"))
        : save.contents.isEmpty() ? QString()
                                  : QStringLiteral(" an entry with those items");
    if (!entry.isEmpty())
        look += (save.where.isEmpty() ? QStringLiteral(": look for") : QStringLiteral(" for")) + entry;
    text += " Before " + (isSave ? QStringLiteral("it is entered again, ") : QStringLiteral("it is done again, ")) + look + ".";
    // The number it took, if it went through, was given back to a later save if it did not.
    if (!save.document.isEmpty())
        text += " Its number is not enough to tell: a later save may have taken it.";
    return text;
}

QString linesHeld(const QList<std::pair<QString, double>>& lines)
{
    constexpr int kNamed = 5;
    QStringList named;
    for (const auto& [item, quantity] : lines) {
        if (named.size() == kNamed)
            break;
        named << item.simplified() + " (" + QLocale::c().toString(quantity, 'g', 12) + ")";
    }
    if (const qsizetype more = lines.size() - kNamed; more > 0)
        named << "and " + QString::number(more) + (more == 1 ? " more line" : " more lines");
    return named.join(QStringLiteral("; "));
}

QString closedUnsavedText(const db::UnconfirmedSave& save)
{
    return "The earlier save of " + (save.label.isEmpty() ? QStringLiteral("an entry") : save.label) +
           " did not go through: nothing of it was saved." + madeAndHeld(save) +
           " Its window was closed meanwhile, so it must be entered again.";
}

void KeptEntry::hold(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    if (m_onHeld)
        m_onHeld(held);
}

bool KeptEntry::refuseChange() const
{
    if (!m_held)
        return false;
    platform::msgBox(kHeldText, platform::BoxIcon::Exclamation);
    return true;
}

HeldNote::HeldNote(QWidget* over)
    : QObject(over)
    , m_over(over)
{
    over->installEventFilter(this);
}

void HeldNote::show(bool shown)
{
    if (!m_over || !m_over->parentWidget())
        return;
    if (!shown) {
        if (m_note)
            m_note->hide();
        return;
    }
    if (!m_note) {
        m_note = new QLabel(kHeldText, m_over->parentWidget());
        m_note->setObjectName("lblHeld");
        m_note->setWordWrap(true);
        m_note->setMargin(4);
        m_note->setStyleSheet("QLabel { background-color: rgb(255, 255, 192); color: rgb(128, 0, 0); "
                              "border: 1px solid rgb(128, 0, 0); }");
    }
    place();
    m_note->show();
    m_note->raise();
}

bool HeldNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_over && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return false;
}

// Over the foot of the control, where it hides the fewest lines.
void HeldNote::place()
{
    if (!m_note || !m_over)
        return;
    const QRect g = m_over->geometry();
    const int height = std::min(g.height(), m_note->heightForWidth(g.width()));
    m_note->setGeometry(g.x(), g.bottom() + 1 - height, g.width(), height);
}

HeldControls::HeldControls(QWidget* window, QList<QWidget*> open)
    : m_window(window)
{
    for (QWidget* w : open)
        m_open << w;
}

void HeldControls::hold(bool held)
{
    if (!held) {
        for (const QPointer<QWidget>& w : std::as_const(m_closed))
            if (w)
                w->setEnabled(true);
        m_closed.clear();
        return;
    }
    if (!m_window || !m_closed.isEmpty())
        return;
    const auto kept = [this](const QWidget* w) {
        for (const QPointer<QWidget>& o : std::as_const(m_open))
            if (o && (o == w || o->isAncestorOf(w)))
                return true;
        return false;
    };
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        const bool entry = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
        // Only what the window itself left open is closed, and given back.
        if (entry && !kept(w) && !w->testAttribute(Qt::WA_ForceDisabled)) {
            w->setEnabled(false);
            m_closed << w;
        }
    }
}

void tell(const platform::AppError& e, const QString& kept)
{
    using platform::BoxIcon;
    switch (db::failureOf(e.description())) {
    case db::Failure::ServerAway:
        platform::msgBox(db::awayWords(e.description()) + " " + kept, BoxIcon::Critical);
        return;
    case db::Failure::ConnectionLost:
        platform::msgBox(db::kConnectionLostText + " " + kept, BoxIcon::Critical);
        return;
    case db::Failure::Unconfirmed:
        showUnconfirmed(db::kUnconfirmedText +
                        " The desk asks the server again at your next action and before the next save, and tells you "
                        "whether it went through. The entry is kept meanwhile." +
                        (e.description().endsWith(db::kNotKeptText) ? " " + db::kNotKeptText : QString()));
        return;
    case db::Failure::Busy: // a save keeps its own words for a lock wait
    case db::Failure::Statement:
        break;
    }
    // A refusal the clerk cannot mend, whatever reason it names: what became of the entry, then
    // whom to tell.
    const QString lead = db::refusedSentence(QStringLiteral("save")).chopped(1);
    const QString advice = " " + db::kRefusedAdvice;
    const QString& said = e.description();
    if (said.startsWith(lead) && said.size() > lead.size() && (said[lead.size()] == u'.' || said[lead.size()] == u':') &&
        said.endsWith(advice)) {
        platform::msgBox(said.chopped(advice.size()) + " " + kept + advice, BoxIcon::Critical);
        return;
    }
    platform::msgBox(e.description() + "\n\n" + kept, BoxIcon::Critical);
}

namespace {
bool connected() { return mdlMain::SessionUser && mdlMain::SessionUser->hasConnection(); }
}

namespace {
bool settleBefore(KeptEntry* entry, bool reachFirst);
}

bool mayRepeat(KeptEntry* entry)
{
    // The save's own transaction tells a server that cannot be reached.
    if (!settleBefore(entry, false))
        return false;
    if (entry && connected())
        mdlMain::conn().noteEntry(entry->serial(), entry->subject(), entry->label());
    return true;
}

bool settleFirst(KeptEntry* entry) { return settleBefore(entry, true); }

namespace {
bool settleBefore(KeptEntry* entry, bool reachFirst)
{
    // Without a connection the save itself tells the clerk.
    if (!connected())
        return true;
    db::Connection& c = mdlMain::conn();
    db::Settled pending = db::Settled::Nothing;
    // At the start of a save a server that cannot be reached is told here, in a save's words,
    // before the save's own checks meet it; one that refused the connection, as what it refused.
    QString away = db::kServerAwayText;
    try {
        if (reachFirst)
            c.reachServer();
    } catch (const platform::AppError& e) {
        if (!db::serverOutOfReach(e))
            throw;
        pending = db::Settled::Away;
        away = db::awayWords(e.description());
    }
    bool goOn = true;
    const QList<db::SettledSave> settled =
        pending == db::Settled::Away ? QList<db::SettledSave>() : c.settleUnconfirmedSaves(&pending);
    for (const db::SettledSave& s : settled) {
        if (s.outcome == db::Settled::Aborted) {
            reopen(s.save, entry);
            continue;
        }
        if (s.outcome == db::Settled::Unanswerable) {
            tellUnanswerable(s.save);
            // This entry may be that save's: the clerk checks before saving it.
            if (entry ? entry->serial() == s.save.entry && !s.save.carried : s.save.entry == 0 && !s.save.carried)
                goOn = false;
            continue;
        }
        const bool cleared = settle(s.save);
        // This entry was that save's: it is cleared, not saved again. A save that names no
        // entry, after one that named none, may be the same: it posts nothing either.
        if (entry ? cleared && entry->serial() == s.save.entry : s.save.entry == 0 && !s.save.carried)
            goOn = false;
    }
    if (!goOn)
        return false;
    // A held entry's own earlier save may have gone through: nothing here says that it did not.
    const bool held = entry && entry->held();
    switch (pending) {
    case db::Settled::Away:
        platform::msgBox(held ? (away == db::kServerAwayText ? kHeldAwayText : away + " " + kHeldRefusedText)
                              : away + " " + kEntryKept,
                         platform::BoxIcon::Critical);
        return false;
    case db::Settled::Unknown:
        platform::msgBox(held ? kHeldUnknownText
                              : "The database server cannot tell yet whether the earlier save went through. " + kEntryKept,
                         platform::BoxIcon::Exclamation);
        return false;
    default:
        break;
    }
    return true;
}

} // namespace

} // namespace savefailure
