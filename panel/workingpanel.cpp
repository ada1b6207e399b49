#include "workingpanel.h"

#include "workinghtml.h"

#include <QCloseEvent>
#include <QTextBrowser>
#include <QTextDocument>

CWorkingPanel::CWorkingPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("计算过程"), parent), m_page(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("WorkingPanel"));
    setAccessibleName(QStringLiteral("计算过程"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_page->setObjectName(QStringLiteral("workingPage"));
    m_page->setAccessibleName(QStringLiteral("计算过程"));
    m_page->setOpenLinks(false);
    // Matrices in columns, numbers to the right, a notice in the look's warning colour.
    m_page->document()->setDefaultStyleSheet(
        QStringLiteral("table.matrix td { padding-left: 8px; padding-right: 8px; }"
                       "p.notice { color: #8b1a1a; }"));
    m_page->setPlaceholderText(QStringLiteral("计算后，这里显示精确结果和计算步骤。"));
    setWidget(m_page);
}

void CWorkingPanel::showResult(const kelvo::ResultRecord& record)
{
    m_record = record;
    m_stale = true;
    if (isVisible())
        render();
}

void CWorkingPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        render();
}

void CWorkingPanel::render()
{
    m_stale = false;
    if (!m_record)
        return;
    m_page->setHtml(
        QString::fromStdString(kelvo::WorkingHtml(*m_record, std::chrono::milliseconds(1000))));
}

void CWorkingPanel::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit closedByUser();
}

QString CWorkingPanel::text() const
{
    return m_page->toPlainText();
}
