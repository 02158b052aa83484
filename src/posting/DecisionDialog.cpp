/*
 * Builds a fixed dialog from a background picture and clickable option pictures. The constructor
 * watches the background for mouse moves, and each option reports hovering and clicks through
 * signals: hovering lights the option, a move over the background puts all of them out, and a
 * click runs the callback given to addOption(). Form_Load() runs whenever the program shows the
 * dialog.
 */
#include "posting/DecisionDialog.h"
#include "platform/AppError.h"
#include "platform/KeysTypedAhead.h"
#include "platform/Twips.h"
#include "posting/DialogPictures.h"
#include <QCloseEvent>
#include <QLabel>

namespace posting {

using platform::twipsToPixels;

DecisionDialog::DecisionDialog(const char* name, const QSize& twips, const QPixmap& background, QWidget* parent,
                               platform::AnsweredBy answeredBy)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_name(name)
    , m_background(new QLabel(this))
{
    setObjectName(name);
    setWindowTitle(" ");
    setFixedSize(twipsToPixels(twips.width()), twipsToPixels(twips.height()));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_background->setObjectName("picBackground");
    m_background->setPixmap(background);
    m_background->setGeometry(QRect(QPoint(0, 0), background.size()));
    // Without tracking, moves arrive only while a button is held, and a lit option would not go
    // out.
    m_background->setMouseTracking(true);
    m_background->installEventFilter(this);
    // Each of these warns or asks: it is answered only by keys typed once it could be seen.
    platform::takesOnlyKeysTypedAfterShown(*this, answeredBy);
}

OptionPictures* DecisionDialog::addOption(const QString& name, const QString& text, const QColor& color,
                                          const QRect& twips, std::function<void()> onClick)
{
    // Made after the background label, the option's labels are stacked above it.
    auto* option = new OptionPictures(this, name, text, color, twips);
    m_options.append(option);
    connect(option, &OptionPictures::hovered, this, [option] { option->setLit(true); });
    // The option "imgProceed" is guarded under the name "imgProceed_Click".
    const QByteArray routine = name.toLatin1() + "_Click";
    connect(option, &OptionPictures::clicked, this, [this, routine, onClick = std::move(onClick)] {
        platform::handlerGuard(m_name.constData(), routine.constData(), [&](platform::Line&) { onClick(); });
    });
    return option;
}

void DecisionDialog::allNormal()
{
    for (auto* option : m_options)
        option->setLit(false);
}

void DecisionDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not load the dialog again.
    if (!e->spontaneous())
        platform::handlerGuard(m_name.constData(), "Form_Load", [&](platform::Line&) { Form_Load(); });
}

void DecisionDialog::closeEvent(QCloseEvent* e)
{
    // No close box: only an answer closes the window.
    e->ignore();
}

bool DecisionDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_background && e->type() == QEvent::MouseMove)
        allNormal();
    return QDialog::eventFilter(watched, e);
}

} // namespace posting
