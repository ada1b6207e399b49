#include "clipboardreader.h"

#include "longwork.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUtf8StringView>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// What a clipboard owner may take to answer, as Qt waits for it.
constexpr int kOwnerTimeout = 5000; // ms
// A property is fetched in parts of this many bytes.
constexpr uint32_t kPart = 16u << 20;

// One read of another program's clipboard over a connection of its own.
class X11Read
{
public:
    enum class Outcome { Text, Cancelled, Unavailable };

    // Runs on the reading thread.
    void run();

    std::atomic<bool> cancel{false};
    std::atomic<size_t> received{0};
    std::atomic<size_t> expected{0}; // what the owner announced, 0 if unknown

    Outcome outcome = Outcome::Unavailable;
    std::string text; // UTF-8, or Latin-1 when latin1
    bool latin1 = false;

    std::mutex lock;
    std::condition_variable finished;
    bool done = false;

private:
    xcb_atom_t atom(const char* name);
    // The next event of the given type for the window, or nullptr on a
    // timeout, a cancel or a broken connection.
    xcb_generic_event_t* waitFor(uint8_t type, xcb_atom_t property);
    Outcome convert(xcb_atom_t target);
    bool fetch(xcb_atom_t property, std::string& into, xcb_atom_t* type);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_property = 0, m_incr = 0;
};

xcb_atom_t X11Read::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_generic_event_t* X11Read::waitFor(uint8_t type, xcb_atom_t property)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kOwnerTimeout);
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (!cancel && !xcb_connection_has_error(m_connection) && Clock::now() < until) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const uint8_t kind = event->response_type & 0x7f;
            if (kind == type && type == XCB_SELECTION_NOTIFY)
                return event;
            if (kind == type && type == XCB_PROPERTY_NOTIFY) {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE)
                    return event;
            }
            std::free(event);
        }
        ::poll(&fd, 1, 20); // a look at the cancel flag every 20 ms
    }
    return nullptr;
}

// The whole value of the window's property, in parts; deleted once read.
bool X11Read::fetch(xcb_atom_t property, std::string& into, xcb_atom_t* type)
{
    uint32_t offset = 0; // in 32-bit units, as X counts it
    for (;;) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, m_window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, kPart / 4),
                                   nullptr);
        if (!reply)
            return false;
        *type = reply->type;
        const int length = xcb_get_property_value_length(reply);
        into.append(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(length));
        received += static_cast<size_t>(length);
        const bool more = reply->bytes_after > 0;
        std::free(reply);
        if (!more || cancel)
            break;
        offset += kPart / 4;
    }
    // Deleting it tells an owner sending in parts to send the next.
    xcb_delete_property(m_connection, m_window, property);
    xcb_flush(m_connection);
    return !cancel;
}

X11Read::Outcome X11Read::convert(xcb_atom_t target)
{
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_convert_selection(m_connection, m_window, m_clipboard, target, m_property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    xcb_generic_event_t* event = waitFor(XCB_SELECTION_NOTIFY, 0);
    if (!event)
        return cancel ? Outcome::Cancelled : Outcome::Unavailable;
    const xcb_atom_t answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
    std::free(event);
    if (answered == XCB_ATOM_NONE)
        return Outcome::Unavailable; // not in this form
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string first;
    if (!fetch(m_property, first, &type))
        return cancel ? Outcome::Cancelled : Outcome::Unavailable;
    if (type != m_incr) {
        text = std::move(first);
        return Outcome::Text;
    }
    // In parts: the first value is a lower bound of the size; each part
    // comes as a new value once the last is deleted, and an empty one ends.
    received = 0;
    if (first.size() >= 4) {
        uint32_t size = 0;
        std::memcpy(&size, first.data(), 4);
        expected = size;
        text.reserve(size);
    }
    for (;;) {
        event = waitFor(XCB_PROPERTY_NOTIFY, m_property);
        if (!event)
            return cancel ? Outcome::Cancelled : Outcome::Unavailable;
        std::free(event);
        const size_t before = text.size();
        if (!fetch(m_property, text, &type))
            return cancel ? Outcome::Cancelled : Outcome::Unavailable;
        if (text.size() == before)
            return Outcome::Text;
    }
}

void X11Read::run()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(m_connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        m_clipboard = atom("CLIPBOARD");
        m_property = atom("KELVO_CLIPBOARD");
        m_incr = atom("INCR");
        const xcb_atom_t targets[] = {atom("UTF8_STRING"), atom("text/plain;charset=utf-8"),
                                      XCB_ATOM_STRING};
        for (xcb_atom_t target : targets) {
            text.clear();
            received = 0;
            expected = 0;
            outcome = convert(target);
            latin1 = target == XCB_ATOM_STRING;
            if (outcome != Outcome::Unavailable)
                break;
        }
        // An owner that answers none of them has no text: an empty clipboard.
        if (outcome == Outcome::Unavailable) {
            text.clear();
            outcome = Outcome::Text;
        }
    }
    xcb_disconnect(m_connection);
    const std::lock_guard<std::mutex> guard(lock);
    done = true;
    finished.notify_all();
}

// Qt's clipboard, up to its first NUL.
std::string fromQt()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    const QString text = clipboard->text();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return ClipboardReader::ToUtf8(QStringView(text).left(nul < 0 ? text.size() : nul));
}

} // namespace

std::string ClipboardReader::ToUtf8(QStringView text)
{
    size_t size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (!QChar::isSurrogate(c))
            size += 3;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            size += 4, ++i;
        else
            size += 1; // a lone surrogate becomes '?', as Qt has it
    }
    std::string out;
    out.reserve(size);
    // In parts that never split a surrogate pair.
    constexpr qsizetype kPart = 16384;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(kPart, text.size() - at);
        if (at + n < text.size() && text[at + n - 1].isHighSurrogate() &&
            text[at + n].isLowSurrogate())
            --n;
        const QByteArray part = text.mid(at, n).toUtf8();
        out.append(part.constData(), static_cast<size_t>(part.size()));
        at += n;
    }
    return out;
}

std::optional<std::string> ClipboardReader::Read(QWidget* window, int delay)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !clipboard ||
        clipboard->ownsClipboard())
        return fromQt();

    auto read = std::make_unique<X11Read>();
    std::thread reader([&read] { read->run(); });
    {
        LongWork work(window, QStringLiteral("粘贴"), QStringLiteral("正在读取剪贴板…"), delay);
        std::unique_lock<std::mutex> guard(read->lock);
        while (!read->done) {
            read->finished.wait_for(guard, std::chrono::milliseconds(10));
            if (read->done)
                break;
            guard.unlock();
            const size_t expected = read->expected;
            if (!work.step(std::min(read->received.load(), expected), expected))
                read->cancel = true;
            guard.lock();
        }
    }
    reader.join();
    if (read->outcome == X11Read::Outcome::Cancelled)
        return std::nullopt;
    if (read->outcome == X11Read::Outcome::Unavailable)
        return fromQt();
    std::string text = std::move(read->text);
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    if (read->latin1)
        return ToUtf8(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (!QUtf8StringView(text).isValidUtf8()) // as Qt reads it: bad bytes become U+FFFD
        return ToUtf8(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return text;
}
