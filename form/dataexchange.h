#pragma once

#include <functional>
#include <vector>

class QLineEdit;

// One transfer between the form's fields and the view's members. Reading
// stops at the first field that holds no integer; the members before it
// keep their new values, the rest their old ones.
class CDataExchange
{
public:
    CDataExchange(bool saveAndValidate, std::function<void(QLineEdit*)> onFailure)
        : m_bSaveAndValidate(saveAndValidate), m_onFailure(std::move(onFailure))
    {
    }

    const bool m_bSaveAndValidate;
    bool failed() const { return m_failed; }
    void fail(QLineEdit* field);
    // Reading: the fields whose values reached their members.
    void markRead(QLineEdit* field) { m_read.push_back(field); }
    const std::vector<QLineEdit*>& read() const { return m_read; }

private:
    std::function<void(QLineEdit*)> m_onFailure;
    bool m_failed = false;
    std::vector<QLineEdit*> m_read;
};

// The field written as "%d", or read by the "%d" rule from its first 63 bytes.
void DDX_Text(CDataExchange& dx, QLineEdit* field, int& value);
