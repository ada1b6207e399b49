/*
 * Moves an integer between a line edit and a variable, in the direction the exchange object holds.
 */
#include "dataexchange.h"

#include "numbertext.h"

#include <QLineEdit>

void CDataExchange::fail(QLineEdit* field)
{
    m_failed = true;
    if (m_onFailure)
        m_onFailure(field);
}

void DDX_Text(CDataExchange& dx, QLineEdit* field, int& value)
{
    if (dx.failed() || !field)
        return;
    if (!dx.m_bSaveAndValidate) {
        field->setText(QString::number(value));
        return;
    }
    // Read into a local first, so that a refused text leaves value as it was.
    int read = 0;
    if (kelvo::ReadIntField(field->text().toStdString(), read)) {
        value = read;
        dx.markRead(field);
    } else
        dx.fail(field);
}
