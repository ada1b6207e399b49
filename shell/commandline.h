#pragma once

#include <string>
#include <vector>

// The command line, read before any window system is touched, so that
// --help and --version work with no display at all. Texts come in Chinese or
// in English, by the locale, never mixed.
struct CommandLine
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string file; // only the window title shows it
    std::string error;

    // args: the program's arguments, without the program's name.
    static CommandLine Parse(const std::vector<std::string>& args, bool chinese);
    // The arguments as kelvo sees them, leaving out Qt's own options (such as
    // -platform offscreen or -style Fusion), which Qt takes later.
    static std::vector<std::string> WithoutQtOptions(int argc, char** argv);
    static std::string HelpText(bool chinese);
    static std::string VersionText();
    // The user's locale (LC_ALL, LC_MESSAGES, LANG) is Chinese.
    static bool LocaleIsChinese();
    // Writes UTF-8 text to a C stream in the locale's encoding.
    static void Print(const std::string& utf8, bool toStandardError);
};
