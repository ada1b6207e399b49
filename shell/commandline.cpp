/*
 * Turns the raw arguments into one action with an optional file name or error text, and supplies
 * and prints the texts that answer it. WithoutQtOptions first removes what belongs to Qt, since
 * Parse rejects every option it does not know. LocaleIsChinese picks the language that Parse and
 * HelpText are given. None of this needs a QApplication.
 */
#include "commandline.h"

#include "version.h"

#include "resultexport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

bool isHelp(const std::string& a)
{
    return a == "-h" || a == "--help" || a == "-?";
}

bool isVersion(const std::string& a)
{
    return a == "-v" || a == "--version";
}

} // namespace

// The first option that settles the action ends the scan: "--help -x" gives Help, "-x --help"
// gives Error.
CommandLine CommandLine::Parse(const std::vector<std::string>& args, bool chinese)
{
    CommandLine line;
    bool options = true;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        // From here on everything is a file name, even "-h"; a second "--" counts as one too.
        if (options && a == "--") {
            options = false;
        } else if (options && isHelp(a)) {
            line.action = Action::Help;
            return line;
        } else if (options && isVersion(a)) {
            line.action = Action::Version;
            return line;
        } else if (options && a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here: it is taken as a file name, as is an empty argument.
            line.action = Action::Error;
            line.error = chinese ? "kelvo：未知选项“" + a + "”。用 --help 查看用法。"
                                 : "kelvo: unknown option '" + a + "'. Try --help.";
            return line;
        } else {
            files.push_back(a);
        }
    }
    // Checked only after the loop, so "a b --help" still shows the help.
    if (files.size() > 1) {
        line.action = Action::Error;
        line.error = chinese ? "kelvo：只能给出一个文件名。用 --help 查看用法。"
                             : "kelvo: at most one file name. Try --help.";
        return line;
    }
    if (!files.empty())
        line.file = files.front();
    return line;
}

// Works on a copy and leaves argv as it is, because QApplication reads its own options from there
// later.
std::vector<std::string> CommandLine::WithoutQtOptions(int argc, char** argv)
{
    static const std::set<std::string> withValue = {"platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qwindowgeometry",
                                                    "qwindowicon",
                                                    "qwindowtitle",
                                                    "style",
                                                    "stylesheet",
                                                    "display",
                                                    "geometry",
                                                    "session",
                                                    "name",
                                                    "title",
                                                    "qmljsdebugger"};
    static const std::set<std::string> alone = {"reverse", "widgetcount", "sync", "nograb",
                                                "dograb"};
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            // The "--" is copied along with the rest, so that Parse also stops looking for options
            // there.
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        // All leading dashes go, so "-style" and "--style" match the same entry; an argument of
        // dashes alone gives an empty name.
        const std::string name = a.substr(
            a.find_first_not_of('-') == std::string::npos ? a.size() : a.find_first_not_of('-'));
        // "-style=Fusion" carries its value and is dropped alone; "-style Fusion" takes the next
        // argument with it. When the value is missing at the end, i merely passes argc and the
        // loop stops.
        if (a.size() > 1 && a[0] == '-' && withValue.count(name.substr(0, name.find('=')))) {
            if (name.find('=') == std::string::npos)
                ++i;
            continue;
        }
        // Compared whole, so "-sync=1" is not dropped and Parse reports it as unknown.
        if (a.size() > 1 && a[0] == '-' && alone.count(name))
            continue;
        args.push_back(a);
    }
    return args;
}

std::string CommandLine::HelpText(bool chinese)
{
    if (chinese)
        return "用法：kelvo [选项] [文件]\n"
               "kelvo：小型稠密矩阵计算器。\n"
               "\n"
               "选项：\n"
               "  -h, --help     显示本帮助并退出\n"
               "  -v, --version  显示版本并退出\n"
               "\n"
               "文件：打开的文件名（只作为窗口标题）。\n";
    return "Usage: kelvo [options] [file]\n"
           "kelvo: a calculator for small dense matrices.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "file: a file name to open (only the window title shows it).\n";
}

std::string CommandLine::VersionText()
{
    // Joined at compile time, which needs KELVO_VERSION to be a string literal.
    return "kelvo " KELVO_VERSION "\n";
}

bool CommandLine::LocaleIsChinese()
{
    // The first variable that is set and not empty decides alone: with LC_ALL=en_US.UTF-8 and
    // LANG=zh_CN.UTF-8 the answer is false.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return std::string(value).rfind("zh", 0) == 0;
    return false;
}

void CommandLine::Print(const std::string& utf8, bool toStandardError)
{
    // A C program starts in the "C" locale; this adopts the user's character encoding for the
    // whole process before the text is converted.
    std::setlocale(LC_CTYPE, "");
    const std::string bytes = kelvo::ToLocaleEncoding(utf8);
    std::FILE* out = toStandardError ? stderr : stdout;
    std::fputs(bytes.c_str(), out);
    std::fflush(out);
}
