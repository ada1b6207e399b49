#pragma once

#include <QDialog>

// "关于 kelvo": the program's icon, name and version, and one OK button.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
