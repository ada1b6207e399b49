/*
 * Supplies the window title: the product name for a new document, the bare file name for an opened
 * one.
 */
#include "kelvodoc.h"

#include <QFileInfo>

QString CkelvoDoc::productName()
{
    return QStringLiteral("矩阵计算器");
}

bool CkelvoDoc::OnNewDocument()
{
    m_strTitle = productName();
    return true;
}

void CkelvoDoc::OnOpenDocument(const QString& path)
{
    m_strTitle = QFileInfo(path).fileName();
}
