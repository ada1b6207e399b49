#include "workingpanel.h"

#include "workinghtml.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

CWorkingPanel::CWorkingPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("计算过程"), parent), m_page(new QTextBrowser),
      m_copyLatex(new QPushButton(QStringLiteral("复制为LaTeX"))),
      m_copySteps(new QPushButton(QStringLiteral("复制步骤")))
{
    setObjectName(QStringLiteral("WorkingPanel"));
    setAccessibleName(QStringLiteral("计算过程"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_page->setObjectName(QStringLiteral("workingPage"));
    m_page->setAccessibleName(QStringLiteral("计算过程"));
    m_page->setOpenLinks(false);
    m_page->setPlaceholderText(QStringLiteral("计算后，这里显示精确结果和计算步骤。"));
    // Matrices in columns, numbers to the right, a notice in the look's warning colour.
    m_page->document()->setDefaultStyleSheet(
        QStringLiteral("table.matrix td { padding-left: 8px; padding-right: 8px; }"
                       "p.notice { color: #8b1a1a; }"));
    m_copyLatex->setAccessibleName(QStringLiteral("复制为LaTeX"));
    m_copySteps->setAccessibleName(QStringLiteral("复制步骤"));
    m_copyLatex->setEnabled(false);
    m_copySteps->setEnabled(false);
    connect(m_copyLatex, &QPushButton::clicked, this, &CWorkingPanel::copyLatex);
    connect(m_copySteps, &QPushButton::clicked, this, &CWorkingPanel::copySteps);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copyLatex);
    buttons->addWidget(m_copySteps);
    buttons->addStretch();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_page);
    setWidget(body);
    setFocusProxy(m_page);
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &CWorkingPanel::leaveRequested);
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
    const kelvo::WorkingPage page = kelvo::Working(*m_record, std::chrono::milliseconds(1000));
    m_page->setHtml(QString::fromStdString(page.html));
    m_latex = page.latex;
    m_steps = page.steps;
    m_copyLatex->setEnabled(!m_latex.empty());
    m_copySteps->setEnabled(!m_steps.empty());
}

void CWorkingPanel::copyLatex()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_latex));
}

void CWorkingPanel::copySteps()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_steps));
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
