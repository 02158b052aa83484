/*
 * Shows a frameless lock screen that takes an employee number and a password and, on a match,
 * makes that employee the desk's current user. The event filter turns Enter in the password box or
 * a click on the painted OK picture into Image1_Click, which relies on AllowEntry to check the
 * entry and write the user into mdlMain. The other way out is reject, which asks first and then
 * marks the program for exit. Both ways record the outcome in g_entered, which outlives the
 * window. The remaining code paints the background, the padlock and the OK pictures.
 */
#include "shared/frmLogOff.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "components/modEncryption.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/ScramblerSettings.h"
#include "platform/CharacterLimit.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

using platform::BoxButtons;
using platform::BoxIcon;
using platform::twipsRect;

namespace {
bool g_entered = false;
void resetEntered() { g_entered = false; }
// Initialising this constant registers the hook at start-up; its value is never read.
const bool g_resetRegistered = (mdlMain::addResetHook(&resetEntered), true);

const QString kMessageTitle = QStringLiteral("MESSAGE");
// The desk's department code in the password system.
const QString kDeptCode = QStringLiteral("76");

// Fills a rectangle with a gradient from its top-left corner towards `towards`.
void fillGradient(QPainter& p, const QRectF& r, const QPointF& towards, const QColor& from, const QColor& to)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The second point sets the direction: the bottom-left corner gives a vertical gradient, the
    // bottom-right corner a diagonal one.
    QLinearGradient g(r.topLeft(), towards);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(r, g);
}

// The lock screen's animation: a padlock with a light running along a row of dots. It runs
// by itself while shown.
class LockAnimation : public QWidget {
public:
    // The timer is connected to a lambda and the class declares no signals or slots, so it needs
    // no Q_OBJECT.
    explicit LockAnimation(QWidget* parent)
        : QWidget(parent)
    {
        m_timer.setInterval(90);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Both movements in paintEvent repeat every 24 frames, about 2.2 seconds at 90 ms
            // each. The wrap must stay a multiple of 24, as 48 is, or the picture would jump when
            // the counter returns to 0.
            m_frame = (m_frame + 1) % 48;
            update();
        });
        // The hand shows that the animation can be clicked; eventFilter turns that click into
        // reject().
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRectF r = rect();
        fillGradient(p, r, r.bottomLeft(), QColor(10, 30, 90), QColor(25, 60, 150));

        // The padlock, its shackle bobbing a little.
        const double h = r.height();
        // The sizes and positions below are mostly fractions of the height, so the drawing scales
        // with the widget.
        const double lockW = h * 0.55;
        const QRectF body(h * 0.25, h * 0.45, lockW, h * 0.42);
        // The shackle moves by up to 2 pixels either way: frame 6 gives +2 and raises it, frame 18
        // gives -2 and lowers it.
        const double lift = 2.0 * std::sin(m_frame * M_PI / 12.0);
        QPainterPath shackle;
        const QRectF arc(body.left() + lockW * 0.18, body.top() - h * 0.32 - lift, lockW * 0.64, h * 0.5);
        // Qt counts angles counter-clockwise from the right. Starting at 180 and sweeping -180
        // therefore runs from the left end over the top to the right end, which draws the upper
        // half only.
        shackle.arcMoveTo(arc, 180);
        shackle.arcTo(arc, 180, -180);
        p.setPen(QPen(QColor(200, 200, 210), h * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        QLinearGradient gold(body.topLeft(), body.bottomRight());
        gold.setColorAt(0, QColor(255, 220, 90));
        gold.setColorAt(1, QColor(190, 140, 20));
        p.setBrush(gold);
        p.drawRoundedRect(body, 4, 4);
        p.setBrush(QColor(60, 40, 0));
        p.drawEllipse(QPointF(body.center().x(), body.center().y() - 2), h * 0.05, h * 0.05);

        // A light running along a row of dots.
        const int dots = 8;
        const double left = body.right() + h * 0.35;
        const double step = (r.width() - left - h * 0.2) / dots;
        // The light's position is measured in dots and moves a third of a dot per frame: frame 12
        // gives 4.0, and frame 24 starts again at 0.
        const double lit = (m_frame % 24) * dots / 24.0;
        for (int i = 0; i < dots; ++i) {
            // Brightness falls off in a straight line and reaches zero 1.5 dots away. With the
            // light at 4.0, dot 4 gets 1 and dots 3 and 5 get about 0.33. The lower limit of 0
            // keeps distant dots at the base colour and the colour values in range.
            const double glow = std::max(0.0, 1.0 - std::abs(i - lit) / 1.5);
            p.setBrush(QColor(int(80 + 175 * glow), int(110 + 145 * glow), int(180 + 20 * glow)));
            p.drawEllipse(QPointF(left + step * (i + 0.5), h * 0.5), h * 0.07, h * 0.07);
        }
    }

private:
    QTimer m_timer;
    int m_frame = 0;
};

// The OK button's picture, plain or highlighted.
QPixmap okPicture(const QSize& size, bool highlighted)
{
    // The pixmap gets twice the pixels in each direction, while the ratio keeps the drawing
    // coordinates in widget units: a size of 70 by 45 is stored as 140 by 90. The ratio must be
    // set before the painter is opened.
    const qreal dpr = 2.0;
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, which would otherwise show outside the rounded corners.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 1.5 wide outline, which would be cut off at the pixmap's edge.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, highlighted ? QColor(255, 240, 140) : QColor(235, 235, 245));
    g.setColorAt(1, highlighted ? QColor(230, 170, 30) : QColor(150, 160, 190));
    p.setBrush(g);
    p.setPen(QPen(highlighted ? QColor(120, 70, 0) : QColor(40, 50, 90), 1.5));
    p.drawRoundedRect(r, 8, 8);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(r.height() * 0.5));
    p.setFont(f);
    p.setPen(highlighted ? QColor(90, 30, 0) : QColor(20, 30, 80));
    p.drawText(r, Qt::AlignCenter, "OK");
    return pm;
}
} // namespace

frmLogOff::frmLogOff(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmLogOff");
    setWindowTitle(platform::kProgramTitle);
    setFixedSize(twipsRect(0, 0, 6000, 2700).size());
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // needs them to bring the plain OK picture back.
    setMouseTracking(true);

    // Form_Load
    mdlMain::LockScreenShown = -1;

    auto makeBox = [this](const char* name, int top) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setGeometry(twipsRect(300, top, 2475, 375));
        // Every character is turned into upper case as it is typed.
        platform::limitCharacters(box, 15, platform::LetterCase::Upper);
        box->installEventFilter(this);
        return box;
    };
    txtEmplNo = makeBox("txtEmplNo", 780);
    txtPassword = makeBox("txtPassword", 1620);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet("lineedit-password-character: 42;");

    Animation1 = new LockAnimation(this);
    Animation1->setObjectName("Animation1");
    Animation1->setGeometry(twipsRect(3360, 300, 2295, 915));
    Animation1->installEventFilter(this);

    // Both labels share one rectangle, and index 1 gets the highlighted picture. Each needs the
    // event filter, since either may be the one under the mouse.
    for (int i = 0; i < 2; ++i) {
        Image1[i] = new QLabel(this);
        Image1[i]->setObjectName(QString("Image1_%1").arg(i));
        Image1[i]->setGeometry(twipsRect(3900, 1560, 1050, 675));
        Image1[i]->setPixmap(okPicture(Image1[i]->size(), i == 1));
        Image1[i]->setCursor(Qt::PointingHandCursor);
        Image1[i]->installEventFilter(this);
    }
    // The highlighted picture lies on the plain one, hidden until the mouse comes over it.
    Image1[1]->hide();
}

bool frmLogOff::Entered() { return g_entered; }
void frmLogOff::setEntered(bool v) { g_entered = v; }

void frmLogOff::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::centreOnScreen(*this);
    txtEmplNo->setFocus();
}

void frmLogOff::paintEvent(QPaintEvent*)
{
    // The background: a blue face with a raised edge carrying the two labels.
    QPainter p(this);
    const QRect r = rect();
    fillGradient(p, r, r.bottomRight(), QColor(30, 70, 170), QColor(10, 35, 110));
    // Light lines at the top and left and dark ones at the bottom and right make the face look
    // raised.
    p.setPen(QPen(QColor(140, 170, 240), 3));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(QPen(QColor(5, 15, 60), 3));
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));

    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(10);
    p.setFont(f);
    p.setPen(QColor(255, 230, 0));
    // The captions are painted, not widgets, so they must be moved together with the boxes. Each
    // ends 30 twips above its box: 420 + 330 = 750 against 780, and 1260 + 330 = 1590 against
    // 1620.
    p.drawText(twipsRect(300, 420, 2475, 330), Qt::AlignLeft | Qt::AlignBottom, "Employee No.");
    p.drawText(twipsRect(300, 1260, 2475, 330), Qt::AlignLeft | Qt::AlignBottom, "Password");
}

void frmLogOff::showOkPicture(bool highlighted)
{
    Image1[1]->setVisible(highlighted);
    Image1[0]->setVisible(!highlighted);
}

void frmLogOff::mouseMoveEvent(QMouseEvent* e)
{
    showOkPicture(false);
    QDialog::mouseMoveEvent(e);
}

bool frmLogOff::eventFilter(QObject* watched, QEvent* event)
{
    const bool onOk = watched == Image1[0] || watched == Image1[1];
    switch (event->type()) {
    case QEvent::Enter:
        if (onOk)
            showOkPicture(true);
        break;
    // A QLabel has no clicked signal, so the release of a mouse button over the picture serves as
    // the click.
    case QEvent::MouseButtonRelease:
        if (onOk) {
            Image1_Click();
            return true;
        }
        if (watched == Animation1) {
            reject();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == txtEmplNo || watched == txtPassword)) {
            if (watched == txtPassword) {
                Image1_Click();
                // After a successful sign-in the window is closed and the focus must not move. A
                // refused entry goes on to the focus change below.
                if (!isVisible() || result() == Accepted)
                    return true;
            }
            // Only the two boxes take the focus, so this leads from the employee number to the
            // password and, after a refused password, back to the employee number.
            focusNextChild();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogOff::Image1_Click()
{
    platform::handlerGuard("frmLogOff", "Image1_Click", [&](platform::Line& line) {
        line = 100;
        // The plain picture is restored first, because AllowEntry may open a message box over the
        // window.
        showOkPicture(false);
        if (AllowEntry()) {
            // Set before accept() ends the modal loop, after which the caller reads it.
            g_entered = true;
            accept();
        }
    });
}

void frmLogOff::reject()
{
    // Any answer but Yes leaves the window open and g_entered unchanged. QDialog also calls
    // reject() for a close request and ignores the request if the window is still visible
    // afterwards.
    if (platform::msgBox("Are you sure to exit this program?", BoxIcon::Question, BoxButtons::YesNo, kMessageTitle) !=
        platform::BoxAnswer::Yes)
        return;
    // Both flags are set before the base class closes the window, so they are ready when the
    // caller continues.
    mdlMain::ExitConfirmed = true;
    g_entered = false;
    QDialog::reject();
}

bool frmLogOff::AllowEntry()
{
    const QString employeeNo = txtEmplNo->text().trimmed().toUpper();
    const QString password = txtPassword->text().trimmed();
    if (employeeNo.isEmpty()) {
        platform::msgBox("You have not entered your Employee # yet.", BoxIcon::Information, BoxButtons::Ok, kMessageTitle);
        return false;
    }
    if (password.isEmpty()) {
        platform::msgBox("You have not entered your password.", BoxIcon::Information, BoxButtons::Ok, kMessageTitle);
        return false;
    }
    // Without the key the stored password cannot be unscrambled, so the entry is refused before
    // the database is asked.
    const auto key = passwords::scramblerKeyOrRefuse(false);
    if (!key)
        return false;

    // A look-up that fails, like a stored password that is null, only refuses this entry: the
    // desk stays locked instead of ending the program. A busy database or a server away is told
    // in its own words, not as a wrong entry: the same entry goes through once it answers.
    bool matched = false;
    // Held in locals until the match is certain, so a refused entry leaves the desk's current user
    // as it was.
    QString name, position;
    try {
        db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_GetPassword", {employeeNo, kDeptCode});
        if (!rs.eof() && !rs.isNull("Password")) {
            const QString stored = modEncryption::ScrambleText("D", *key, rs.text("Password"));
            // The boxes turn typing into capitals, so a stored password with small letters could
            // not match otherwise: a stored "Rose12" accepts "ROSE12".
            matched = stored.toUpper() == password.toUpper();
            name = rs.text("Name");
            position = rs.text("Position");
        }
    } catch (const std::exception&) {
        // True means the user has already been told, so the method returns before the "Invalid
        // identification entry!" box can appear as well.
        if (platform::tellOutsideFailure(platform::currentError()))
            return false;
        // This matters when reading Name or Position fails: matched may already be true by then,
        // and the entry must still be refused.
        matched = false;
    }
    if (!matched) {
        platform::msgBox("Invalid identification entry!", BoxIcon::Exclamation, BoxButtons::Ok, kMessageTitle);
        return false;
    }
    // From now on the desk's user is this employee: postings, rights and the session's own
    // employee all follow.
    mdlMain::CurrentUserID = employeeNo;
    mdlMain::CurrentUserName = name;
    mdlMain::CurrentUserPosition = position;
    // The session object may be absent; the globals above are then the only place updated.
    if (mdlMain::SessionUser)
        mdlMain::SessionUser->setDeskEmployee(employeeNo, name, position);
    return true;
}
