#pragma once

#include "viewfixture.h"

#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>

#include <functional>

// Every widget test program runs in a fresh HOME (settings and documents land
// there, never in the user's), and any modal dialog that a test did not close
// itself fails that test within half a second instead of hanging until
// CTest's timeout. A test that expects a dialog closes it from a timer of its
// own, long before the guard looks twice. The program's own progress dialogs
// are expected: they close when their work ends, and closing one cancels it.
class DialogGuard : public QObject
{
public:
    DialogGuard()
    {
        m_timer.setInterval(200);
        // A dialog still open at the next look (200 to 400 ms on) is unexpected.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (qobject_cast<QProgressDialog*>(modal) ||
                (modal && modal->property("held").toBool()))
                modal = nullptr;
            if (!modal || modal != m_seen) {
                m_seen = modal;
                return;
            }
            const QString title = modal->windowTitle();
            unexpected() << qMakePair(QString::fromUtf8(QTest::currentTestFunction()), title);
            modal->close();
            QTest::qFail(qPrintable("unexpected dialog: " + title), __FILE__, __LINE__);
        });
        m_timer.start();
    }
    // (test function, dialog title)
    static QList<QPair<QString, QString>>& unexpected()
    {
        static QList<QPair<QString, QString>> seen;
        return seen;
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_seen;
};

// Message boxes that a test keeps open for a while (the guard lets them be),
// then presses, after seeing what the window did meanwhile.
class HeldBoxes : public BoxWatcher
{
public:
    HeldBoxes(int ms, std::function<void()> meanwhile) : m_ms(ms), m_meanwhile(std::move(meanwhile))
    {
    }

protected:
    void shown(QMessageBox* box) override
    {
        box->setProperty("held", true);
        QTimer::singleShot(m_ms, box, [this, box] {
            m_meanwhile();
            box->done(QMessageBox::Ok);
        });
    }

private:
    int m_ms;
    std::function<void()> m_meanwhile;
};

// The titles of the dialogs that the running test did not expect.
inline QStringList unexpectedDialogs()
{
    QStringList titles;
    for (const auto& [test, title] : DialogGuard::unexpected())
        if (test == QString::fromUtf8(QTest::currentTestFunction()))
            titles << title;
    return titles;
}

inline void useTemporaryHome(const QTemporaryDir& home)
{
    if (!home.isValid())
        qFatal("no temporary HOME: %s", qPrintable(home.errorString()));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
}

// After the application exists: settings and documents must resolve inside it.
inline void checkTemporaryHome(const QTemporaryDir& home)
{
    for (const auto location :
         {QStandardPaths::AppConfigLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::GenericDataLocation})
        if (!QStandardPaths::writableLocation(location).startsWith(home.path()))
            qFatal("%s is outside the temporary HOME",
                   qPrintable(QStandardPaths::writableLocation(location)));
}

#define KELVO_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QTemporaryDir home;                                                                        \
        useTemporaryHome(home);                                                                    \
        QApplication app(argc, argv);                                                              \
        checkTemporaryHome(home);                                                                  \
        DialogGuard guard;                                                                         \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
