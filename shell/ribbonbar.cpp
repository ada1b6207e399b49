/*
 * Builds the whole ribbon in the constructor out of child widgets and layouts; only the background
 * and the application button's picture are painted by hand. Both exit buttons, the one in the
 * quick access row and the one in the menu, end in the signal exitRequested, so an owner needs one
 * connection to serve both. The application menu is a QMenu with a single entry, a widget that
 * holds the exit button beside the recent-file pane.
 */
#include "ribbonbar.h"

#include "aquapalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The application button's picture: 26 x 26, round, drawn here.
QIcon mainButtonIcon()
{
    QPixmap pm(26, 26);
    // A new pixmap's content is undefined, so it is cleared first; the corners outside the circle
    // stay transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 26);
    g.setColorAt(0, QColor(0xF4, 0xF8, 0xFD));
    g.setColorAt(0.5, QColor(0x9C, 0xBD, 0xE6));
    g.setColorAt(1, QColor(0x5F, 0x8F, 0xC9));
    p.setBrush(g);
    p.setPen(QPen(aqua::border().darker(130), 1));
    // The half-pixel inset keeps the one-pixel outline inside the picture: its centre line runs
    // from 0.5 to 25.5, so the stroke covers 0 to 26.
    p.drawEllipse(QRectF(0.5, 0.5, 25, 25));
    QIcon logo(QStringLiteral(":/icons/kelvo.svg"));
    // Centred: (26 - 16) / 2 leaves 5 pixels on each side.
    logo.paint(&p, QRect(5, 5, 16, 16));
    return QIcon(pm);
}

} // namespace

CMFCRibbonBar::CMFCRibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RibbonBar"));
    setAttribute(Qt::WA_StyledBackground, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);

    // Quick access toolbar, above the ribbon.
    auto* qat = new QHBoxLayout;
    qat->setSpacing(2);
    m_mainButton = new QToolButton(this);
    m_mainButton->setObjectName(QStringLiteral("Button_Main"));
    m_mainButton->setIcon(mainButtonIcon());
    m_mainButton->setIconSize(QSize(26, 26));
    m_mainButton->setAutoRaise(true);
    m_mainButton->setPopupMode(QToolButton::InstantPopup);
    // The ribbon stays out of the Tab chain: the keyboard belongs to the form.
    m_mainButton->setFocusPolicy(Qt::NoFocus);
    m_mainButton->setAccessibleName(QStringLiteral("应用程序菜单"));
    m_qatExit = new QToolButton(this);
    m_qatExit->setObjectName(QStringLiteral("QAT_Exit"));
    m_qatExit->setText(QStringLiteral("退出"));
    m_qatExit->setAutoRaise(true);
    m_qatExit->setFocusPolicy(Qt::NoFocus);
    m_qatExit->setAccessibleName(QStringLiteral("退出"));
    connect(m_qatExit, &QToolButton::clicked, this, &CMFCRibbonBar::exitRequested);
    qat->addWidget(m_mainButton);
    qat->addWidget(m_qatExit);
    qat->addStretch();
    column->addLayout(qat);

    // The tab row: no categories besides the application button's.
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("Category_Main"));
    tabs->setFixedHeight(6);
    column->addWidget(tabs);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("Button_Main_Panel"));
    m_menu->setToolTipsVisible(false);
    auto* panel = new QWidget(m_menu);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);
    auto* commands = new QVBoxLayout;
    auto* exit = new QToolButton(panel);
    exit->setObjectName(QStringLiteral("ID_APP_EXIT"));
    exit->setText(QStringLiteral("退出(&X)"));
    exit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    exit->setAutoRaise(true);
    // A click on a widget inside a QWidgetAction does not close the menu by itself, so it is
    // closed here, before the signal can start closing the window.
    connect(exit, &QToolButton::clicked, this, [this] {
        m_menu->close();
        emit exitRequested();
    });
    commands->addWidget(exit);
    commands->addStretch();
    row->addLayout(commands);
    m_recent = new QWidget(panel);
    m_recent->setObjectName(QStringLiteral("RecentFileList"));
    m_recent->setFixedWidth(300);
    auto* recent = new QVBoxLayout(m_recent);
    auto* heading = new QLabel(QStringLiteral("最近使用的文档"), m_recent);
    recent->addWidget(heading);
    recent->addStretch();
    row->addWidget(m_recent);
    auto* action = new QWidgetAction(m_menu);
    // The action takes ownership of the panel, and with it the exit button and the recent-file
    // pane.
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    // The button does not take ownership of the menu; the ribbon, its parent, deletes it.
    m_mainButton->setMenu(m_menu);
}

// No tooltips on the ribbon.
bool CMFCRibbonBar::event(QEvent* event)
{
    // A tooltip request that a child button leaves unhandled travels up to its parent, so
    // answering true here ends those as well.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QWidget::event(event);
}

void CMFCRibbonBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, aqua::backgroundTop().lighter(103));
    g.setColorAt(1, aqua::backgroundBottom());
    p.fillRect(rect(), g);
    p.setPen(aqua::border());
    // The border sits on the last pixel row, height() - 1; one lower would be clipped.
    p.drawLine(0, height() - 1, width(), height() - 1);
}
