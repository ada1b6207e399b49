/*
 * Sets up the whole box in its constructor: a fixed-size window whose children sit at hand-set
 * positions in dialog units, converted to pixels, with no layout.
 */
#include "aboutdlg.h"

#include "dialogunits.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    // Caption and close button, nothing more.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("关于 kelvo"));
    // Must come before the converter below, which is built from font(); a font set later would not
    // be the one the sizes were worked out for.
    setFont(DialogUnits::font());
    const DialogUnits du(font());
    setFixedSize(du.toPixels(170, 62));

    auto* icon = new QLabel(this);
    const QRect iconRect = du.toPixels(14, 14, 21, 20);
    // At most 32 by 32 pixels, and never larger than the label in either direction.
    icon->setPixmap(QIcon(QStringLiteral(":/icons/kelvo.svg"))
                        .pixmap(iconRect.size().boundedTo(QSize(32, 32))));
    icon->setGeometry(iconRect);
    auto* name = new QLabel(QStringLiteral("kelvo，1.0 版"), this);
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(du.toPixels(42, 14, 114, 8));
    auto* second = new QLabel(QStringLiteral("小型稠密矩阵计算器"), this);
    second->setGeometry(du.toPixels(42, 26, 114, 8));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setGeometry(du.toPixels(113, 41, 50, 14));
    // Ends the exec() loop that shows the box.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
