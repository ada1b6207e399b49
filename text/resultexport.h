#pragma once

// The export file: the result grid as tab-separated text in code page 936.

#include <string>
#include <vector>

namespace kelvo {

// Every cell followed by a tab (an empty cell as "0"), every row by CR LF;
// the UTF-8 texts become code page 936 bytes, GB18030 where it lacks one.
std::string ExportBytes(const std::vector<std::vector<std::string>>& rows);

// "结果矩阵" then year, month and day run together, then "-" hour, minute,
// second, each without leading zeros, then ".txt". (UTF-8.)
std::string ExportFileName(int year, int month, int day, int hour, int minute, int second);

// Creates folder/name anew, never replacing a file: a taken name gets " (2)",
// " (3)" ... before its extension. writtenPath is the file written, or on
// failure the one that could not be; then no file is left and error holds
// the system's reason (UTF-8).
bool WriteNewFile(const std::string& folder, const std::string& name, const std::string& bytes,
                  std::string& writtenPath, std::string& error);

// UTF-8 text in the encoding of the process's locale (LC_CTYPE), for a
// terminal; unchanged where the locale is UTF-8 or the text cannot be
// converted.
std::string ToLocaleEncoding(const std::string& utf8);

// The C library's message for an errno value, in UTF-8 whatever the
// encoding of the process's locale.
std::string SystemErrorText(int err);

} // namespace kelvo
