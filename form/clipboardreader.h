#pragma once

#include <QStringView>

#include <optional>
#include <string>

class QWidget;

// The clipboard's text in UTF-8, up to its first NUL, read without
// stopping the window. Another
// program's clipboard on X11 is read by a thread of its own over its own
// connection, so that a large text arriving piece by piece neither freezes
// the window nor passes through UTF-16 on the way; a read that takes longer
// than `delay` milliseconds shows its progress, and its 取消 gives nullopt.
// Elsewhere, and for kelvo's own clipboard, Qt's clipboard is read.
class ClipboardReader
{
public:
    static std::optional<std::string> Read(QWidget* window, int delay);
    // As QString::toUtf8, straight into the string the paste then works in:
    // a large text is never held twice in UTF-8.
    static std::string ToUtf8(QStringView text);
};
