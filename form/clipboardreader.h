#pragma once

#include <QByteArray>

#include <optional>

class QWidget;

// The clipboard's text in UTF-8, read without stopping the window. Another
// program's clipboard on X11 is read by a thread of its own over its own
// connection, so that a large text arriving piece by piece neither freezes
// the window nor passes through UTF-16 on the way; a read that takes longer
// than `delay` milliseconds shows its progress, and its 取消 gives nullopt.
// Elsewhere, and for kelvo's own clipboard, Qt's clipboard is read.
class ClipboardReader
{
public:
    static std::optional<QByteArray> Read(QWidget* window, int delay);
};
