#include "mainframe.h"

#include "aquapalette.h"
#include "kelvoview.h"
#include "ribbonbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLayout>
#include <QSettings>
#include <QStyleFactory>

namespace {

const QString kGeometryKey = QStringLiteral("Workspace/MainFrame/Geometry");
const QString kRibbonKey = QStringLiteral("Workspace/RibbonBar/QuickAccessToolbarOnTop");

void applyAquaLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Texts in the scheme's dark blue, unless the system asks for high contrast.
    QPalette palette = QApplication::palette();
    if (!aqua::isHighContrast(palette)) {
        palette.setColor(QPalette::WindowText, aqua::text());
        palette.setColor(QPalette::Window, aqua::backgroundTop());
        QApplication::setPalette(palette);
    }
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
    // The ribbon's height depends on the style sheet, so polish before the
    // layout is worked out that the frame then shrinks to.
    connect(view, &CkelvoView::recalcLayoutRequested, this, [this] {
        ensurePolished();
        if (layout())
            layout()->activate();
    });
}

void CMainFrame::updateCaption(const QString& documentTitle)
{
    setWindowTitle(documentTitle + QStringLiteral(" - ") + windowTitleText());
}

void CMainFrame::loadState()
{
    QSettings settings;
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void CMainFrame::saveState()
{
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kRibbonKey, true);
    settings.sync();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    saveState();
    emit closing();
    QMainWindow::closeEvent(event);
}
