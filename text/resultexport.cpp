/*
 * Builds the export bytes and writes them to disk, with iconv doing the conversions between UTF-8
 * and other encodings. The grid is first joined into one UTF-8 text and then converted character
 * by character, so a character that cannot be converted costs a single question mark, not the
 * export. Writing is a separate step that takes finished bytes and reports failures through the
 * same errno-to-UTF-8 conversion that is offered to callers.
 */
#include "resultexport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

namespace kelvo {

namespace {

// One character at a time, so that one outside code page 936 can fall back
// to GB18030 (a superset) without losing the others.
std::string toCodePage936(const std::string& utf8)
{
    // Opened on the first call and kept for the process; later calls share both descriptors and
    // their conversion state.
    static iconv_t cp936 = iconv_open("CP936", "UTF-8");
    static iconv_t gb18030 = iconv_open("GB18030", "UTF-8");
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i++];
            continue;
        }
        // The lead byte gives the sequence length: 结 starts with E7, so 3 bytes are taken. A stray
        // continuation byte counts as 1, so the scan still advances.
        size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + len > utf8.size())
            len = utf8.size() - i;
        bool done = false;
        for (iconv_t cd : {cp936, gb18030}) {
            if (cd == reinterpret_cast<iconv_t>(-1))
                continue;
            // Returns the shared descriptor to its initial state, so a failed character cannot
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char in[4], buf[16];
            std::memcpy(in, utf8.data() + i, len);
            char* inPtr = in;
            char* outPtr = buf;
            size_t inLeft = len, outLeft = sizeof buf;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                inLeft == 0) {
                out.append(buf, static_cast<size_t>(outPtr - buf));
                done = true;
                break;
            }
        }
        if (!done)
            out += '?'; // not UTF-8: nothing to convert it to
        i += len;
    }
    return out;
}

} // namespace

std::string ExportBytes(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (const auto& cell : row) {
            text += cell.empty() ? std::string("0") : cell;
            text += '\t';
        }
        text += "\r\n";
    }
    return toCodePage936(text);
}

std::string ExportFileName(int year, int month, int day, int hour, int minute, int second)
{
    // 2024, 3, 5, 9, 7, 2 gives 结果矩阵202435-9-7-2.txt.
    return "结果矩阵" + std::to_string(year) + std::to_string(month) + std::to_string(day) + "-" +
           std::to_string(hour) + "-" + std::to_string(minute) + "-" + std::to_string(second) +
           ".txt";
}

namespace {

std::string convert(const std::string& text, const char* to, const char* from)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    // Four output bytes per input byte, plus four; if that were too little, iconv would fail and
    // the text come back unconverted.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* outPtr = out.data();
    size_t inLeft = text.size(), outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return text;
    out.resize(out.size() - outLeft);
    return out;
}

bool localeIsUtf8(const char* codeset)
{
    // ANSI_X3.4-1968 is glibc's name for the plain C locale's ASCII; text then passes through
    // unchanged.
    return codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 ||
           std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

} // namespace

std::string ToLocaleEncoding(const std::string& utf8)
{
    const char* codeset = nl_langinfo(CODESET);
    return localeIsUtf8(codeset) ? utf8 : convert(utf8, codeset, "UTF-8");
}

std::string SystemErrorText(int err)
{
    const std::string text = std::strerror(err);
    const char* codeset = nl_langinfo(CODESET);
    return localeIsUtf8(codeset) ? text : convert(text, "UTF-8", codeset);
}

bool WriteNewFile(const std::string& folder, const std::string& name, const std::string& bytes,
                  std::string& writtenPath, std::string& error)
{
    const size_t dot = name.rfind('.');
    // Splits at the last dot: a.b.txt becomes "a.b (2).txt". Without a dot, the stem is the whole
    // name.
    const std::string stem = name.substr(0, dot),
                      ext = dot == std::string::npos ? "" : name.substr(dot);
    int fd = -1;
    std::string path;
    // The error number comes in by value, before close and unlink can change errno. A negative fd
    // means this call holds no open file, so nothing is removed.
    const auto fail = [&](int err) {
        error = SystemErrorText(err);
        writtenPath = path;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
        return false;
    };
    for (int n = 1; fd < 0; ++n) {
        path = folder + "/" + (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + ext);
        // O_EXCL makes the existence test and the creation one step, so a file appearing in
        // between is not overwritten.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || n >= 10000))
            return fail(errno);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a full disk; otherwise the loop could spin forever.
        if (w <= 0)
            return fail(w < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(w);
    }
    // EINVAL and EROFS are tolerated: they mean the target does not support syncing.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    const int closed = ::close(fd);
    // Cleared first so that fail does not close the descriptor twice; the unlink is therefore done
    // here.
    fd = -1;
    if (closed != 0) {
        const int err = errno;
        ::unlink(path.c_str());
        return fail(err);
    }
    writtenPath = path;
    return true;
}

} // namespace kelvo
