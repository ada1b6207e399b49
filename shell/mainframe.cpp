#include "mainframe.h"

#include "aquapalette.h"
#include "aquastyle.h"
#include "dialogunits.h"
#include "formlayout.h"
#include "kelvoview.h"
#include "ribbonbar.h"
#include "workingpanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

const QString kGeometryKey = QStringLiteral("Workspace/MainFrame/Geometry");
const QString kRibbonKey = QStringLiteral("Workspace/RibbonBar/QuickAccessToolbarOnTop");
const QString kDocksKey = QStringLiteral("Workspace/MainFrame/Docks");

void applyAquaLook()
{
    QApplication::setStyle(new AquaStyle);
    // The look's own palette, whole; a high-contrast scheme keeps the system's.
    if (!aqua::isHighContrast(QApplication::palette()))
        QApplication::setPalette(aqua::palette());
    QFile sheet(QStringLiteral(":/aqua.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

} // namespace

// The program's icon and the Aqua style sheet live in this static library.
static void initResources()
{
    Q_INIT_RESOURCE(shell);
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    initResources();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/kelvo.svg")));
    resize(1024, 768);
}

QString CMainFrame::windowTitleText()
{
    return QStringLiteral("kelvo");
}

int CMainFrame::OnCreate()
{
    applyAquaLook();
    m_wndRibbonBar = new CMFCRibbonBar(this);
    setMenuWidget(m_wndRibbonBar);
    connect(m_wndRibbonBar, &CMFCRibbonBar::exitRequested, this, &QWidget::close);
    return 0;
}

void CMainFrame::setView(CkelvoView* view)
{
    m_view = view;
    setCentralWidget(view);
    addWorkingPanel();
    // The ribbon's height depends on the style sheet, so polish before the
    // layout is worked out that the frame then shrinks to.
    connect(view, &CkelvoView::recalcLayoutRequested, this, [this] {
        ensurePolished();
        if (layout())
            layout()->activate();
    });
}

// The 计算过程 dock at the right, closed on a first start; F4 opens and
// closes it. The frame widens for it and narrows again, so that the form is
// never squeezed.
void CMainFrame::addWorkingPanel()
{
    m_panel = new CWorkingPanel(this);
    m_panel->setFont(DialogUnits::font()); // the form's
    addDockWidget(Qt::RightDockWidgetArea, m_panel);
    m_panel->hide();
    QAction* toggle = m_panel->toggleViewAction();
    toggle->setShortcut(QKeySequence(Qt::Key_F4));
    toggle->setShortcutContext(Qt::WindowShortcut);
    addAction(toggle);
    m_view->AddToGridMenus(toggle);
    // Only what the user does moves the frame: F4 opening the panel, F4 or
    // the panel's close button closing it (both close it as a window), not a
    // panel that a restored state shows.
    connect(toggle, &QAction::triggered, this, [this](bool open) {
        if (open)
            panelToggled(true);
    });
    connect(m_panel, &CWorkingPanel::closedByUser, this, [this] { panelToggled(false); });
    connect(m_panel, &CWorkingPanel::leaveRequested, this, [this] {
        QWidget* back = m_focusBeforePanel;
        if (!back)
            back = m_view->controls().rows1;
        back->setFocus(Qt::ShortcutFocusReason);
    });
    connect(m_panel, &CWorkingPanel::openRequested, this, [this] {
        if (!m_panel->isVisible())
            m_panel->toggleViewAction()->trigger();
    });
    // A result of 历史 read from its file is worked out as a command's is.
    connect(m_view, &CkelvoView::resultShown, m_panel, &CWorkingPanel::showResult);
    connect(m_view, &CkelvoView::resultRowChosen, m_panel, &CWorkingPanel::showRow);
    connect(m_panel, &CWorkingPanel::moreCommand, m_view, &CkelvoView::OnMoreCommand);
    connect(m_panel, &CWorkingPanel::exactFormsChosen, m_view, &CkelvoView::SetExactForms);
    QList<CkelvoView::MoreGroup> groups;
    for (const CWorkingPanel::MoreGroupActions& g : m_panel->moreGroups())
        groups.append({g.heading, g.actions});
    m_view->AddMoreToOperandMenus(groups);
    m_panel->addActions(m_view->WindowKeys()); // the form's keys work in the panel too
    connect(m_panel, &CWorkingPanel::useAsOperand, m_view,
            [this](int operand, const kelvo::TextGrid& cells) {
                m_view->UseAsOperand(operand == 1 ? CkelvoView::Second : CkelvoView::First, cells);
            });
}

void CMainFrame::panelToggled(bool open)
{
    if (isMaximized() || isFullScreen() || m_panel->isFloating())
        return;
    const int gap = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    if (open) {
        // As wide as it likes where the screen has room, else no wider than
        // the room left (never under its least); the widened frame then
        // moves left as far as it must to stay on its screen.
        const QRect room = screen()->availableGeometry();
        const int spare = room.width() - frameGeometry().width() - gap;
        const int width = std::max(std::min(std::max(m_panel->sizeHint().width(), 360), spare),
                                   m_panel->minimumSizeHint().width());
        m_panelRoom = width + gap;
        resize(this->width() + m_panelRoom, height());
        resizeDocks({m_panel}, {width}, Qt::Horizontal);
        // Once more when the dock has been laid out: before that, the layout
        // gives it its preferred width, taken from the form where the
        // screen has no room for both (1024 pixels wide).
        QTimer::singleShot(0, this, [this, width] {
            if (m_panel->isVisible() && !m_panel->isFloating() && m_panel->width() > width)
                resizeDocks({m_panel}, {width}, Qt::Horizontal);
        });
        const int over = x() + frameGeometry().width() - (room.x() + room.width());
        if (over > 0)
            move(std::max(room.x(), x() - over), y());
        keepOnScreen(); // and its foot on the screen too
        m_focusBeforePanel = QApplication::focusWidget();
        m_panel->focusPage();
    } else {
        // The room it was given, or, opened by a restored state, what it takes.
        resize(this->width() - (m_panelRoom > 0 ? m_panelRoom : m_panel->width() + gap), height());
        m_panelRoom = 0;
    }
}

void CMainFrame::updateCaption(const QString& documentTitle)
{
    setWindowTitle(documentTitle + QStringLiteral(" - ") + windowTitleText());
}

// The settings file is outside input: a file that does not parse, a value
// that is not a geometry, or one that does not fit the screens leaves the
// frame at its default placement or is clamped onto a screen.
void CMainFrame::loadState()
{
    QSettings settings;
    if (settings.status() != QSettings::NoError) {
        keepOnScreen();
        return;
    }
    const QVariant value = settings.value(kGeometryKey);
    const QRect fallback = geometry();
    const bool usable =
        value.typeId() == QMetaType::QByteArray && usableGeometry(value.toByteArray());
    if (usable && !restoreGeometry(value.toByteArray()))
        setGeometry(fallback);
    // The panel's open state and width, only with the placement they were
    // saved with (else an open panel would squeeze the form).
    if (usable && restoreGeometry(value.toByteArray()))
        QMainWindow::restoreState(settings.value(kDocksKey).toByteArray());
    keepOnScreen();
    QTimer::singleShot(0, this, &CMainFrame::keepFormWhole);
}

// A panel restored open takes at least its least width, which a larger
// desktop font (or longer names) may have grown since the width was saved:
// the frame widens by what the form would lose, as far as its screen allows.
void CMainFrame::keepFormWhole()
{
    if (!m_panel->isVisible() || m_panel->isFloating() || isMaximized() || isFullScreen())
        return;
    const int lost = m_view->formSize().width() - m_view->width();
    if (lost <= 0)
        return;
    const QRect room = screen()->availableGeometry();
    resize(std::min(width() + lost, room.width() - (frameGeometry().width() - width())), height());
    keepOnScreen();
}

// A saved placement is taken only when it is a window one can use: it reads
// whole, its normal size is at least a quarter of the form's each way (the
// initial update shrinks a larger frame to the form, so a smaller one is the
// only size that a placement keeps), and it lies at least partly on a
// screen. Only then do its maximised and full-screen flags count.
bool CMainFrame::usableGeometry(const QByteArray& saved) const
{
    QDataStream in(saved);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    qint32 screen = 0;
    quint8 maximized = 0, fullScreen = 0;
    in >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen;
    if (in.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || major > 3)
        return false;
    const QSize least = m_view ? m_view->formSize() / 4 : QSize(1, 1);
    if (normal.width() < least.width() || normal.height() < least.height())
        return false;
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(normal))
            return true;
    return false;
}

// A window no larger than the screen it is on, and wholly on it.
void CMainFrame::keepOnScreen()
{
    if (isMaximized() || isFullScreen())
        return;
    const QRect frame = frameGeometry();
    QScreen* best = nullptr;
    qint64 bestArea = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return;
    const QRect room = best->availableGeometry();
    const QSize decoration = frame.size() - geometry().size();
    QSize size = geometry().size().boundedTo(room.size() - decoration);
    size = size.expandedTo(minimumSizeHint()).boundedTo(room.size() - decoration);
    if (size != geometry().size())
        resize(size);
    QRect placed(frameGeometry().topLeft(), size + decoration);
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
    // Moved only by what it lies off the screen: before the window manager
    // has framed the window, its frame is not known yet, and moving to
    // where it is would put it lower by its title bar at every start.
    const QPoint by = placed.topLeft() - frameGeometry().topLeft();
    if (!by.isNull())
        move(pos() + by);
}

// A window manager frames and places the window after it is shown (openbox
// put a 1024 x 768 screen's window 110 pixels down, its foot off the
// screen): for a moment after showing, where it lands is kept on the screen.
void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_settling = true;
    QTimer::singleShot(0, this, &CMainFrame::keepOnScreen);
    QTimer::singleShot(1500, this, [this] { m_settling = false; });
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (m_settling)
        QTimer::singleShot(0, this, &CMainFrame::keepOnScreen);
}

void CMainFrame::saveState()
{
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kDocksKey, QMainWindow::saveState());
    settings.setValue(kRibbonKey, true);
    settings.sync();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    saveState();
    emit closing();
    QMainWindow::closeEvent(event);
}
