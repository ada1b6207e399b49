/*
 * Shows the built-in guide page in a separate top-level window, with an optional note above it.
 * The constructor builds the widgets once; showGuide() can then be called repeatedly, since
 * closing only hides the window and the page stays loaded.
 */
#include "guidewindow.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

GuideWindow::GuideWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_text(new QTextBrowser), m_note(new QLabel)
{
    setWindowTitle(tr("kelvo 使用说明"));
    setObjectName(QStringLiteral("guideWindow"));
    m_text->setAccessibleName(tr("使用说明"));
    m_text->setOpenExternalLinks(true);
    m_text->setSource(QUrl(QStringLiteral("qrc:/guide/index.html")));
    m_note->setWordWrap(true);
    m_note->setVisible(false);
    auto* about = new QPushButton(tr("关于 kelvo"));
    about->setAccessibleName(about->text());
    connect(about, &QPushButton::clicked, this, &GuideWindow::aboutRequested);
    auto* close = new QPushButton(tr("关闭"));
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(about);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    // A plain QWidget, unlike a QDialog, does not close on Esc by itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 36);
}

void GuideWindow::showGuide(const QString& note)
{
    m_note->setText(note);
    m_note->setAccessibleName(note);
    // An empty note also hides one left from an earlier call.
    m_note->setVisible(!note.isEmpty());
    show();
    // For a window already open behind others show() changes nothing; raising and activating bring
    // it forward.
    raise();
    activateWindow();
    m_text->setFocus(Qt::OtherFocusReason);
}
