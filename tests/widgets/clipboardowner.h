#pragma once

// Another program holding a text on the X11 clipboard: the running program
// started again as "own <file>", which puts the file's text on the
// clipboard through Qt and waits to be killed.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <optional>

// In main() before anything else: the owner's whole life when argv asks
// for it, nullopt otherwise.
inline std::optional<int> RunAsClipboardOwner(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "own") != 0)
        return std::nullopt;
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

class ClipboardOwner
{
public:
    explicit ClipboardOwner(const QByteArray& utf8)
    {
        QFile file(m_dir.filePath("text"));
        if (!file.open(QIODevice::WriteOnly) || file.write(utf8) < 0)
            qFatal("cannot write the owner's text");
        file.close();
        m_process.start(QCoreApplication::applicationFilePath(), {"own", file.fileName()});
        if (!m_process.waitForReadyRead(60000))
            qFatal("the owner did not start");
    }
    ~ClipboardOwner()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
