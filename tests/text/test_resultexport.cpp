#include "resultexport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/kelvo-export-XXXXXX";
        m_path = ::mkdtemp(tmpl);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_all, ec);
        fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

TEST(Export, Bytes)
{
    EXPECT_EQ(kelvo::ExportBytes({{"1", "2", "3"}, {"4", "5", "6"}}), "1\t2\t3\t\r\n4\t5\t6\t\r\n");
    EXPECT_EQ(kelvo::ExportBytes({{"", "0.5"}}), "0\t0.5\t\r\n");
    // Chinese and the euro sign are in code page 936; an emoji is not and takes GB18030.
    EXPECT_EQ(kelvo::ExportBytes({{"矩阵"}}), "\xBE\xD8\xD5\xF3\t\r\n");
    EXPECT_EQ(kelvo::ExportBytes({{"€"}}), "\x80\t\r\n");
    EXPECT_EQ(kelvo::ExportBytes({{"\xF0\x9F\x98\x80"}}), "\x94\x39\xFC\x36\t\r\n");
    EXPECT_EQ(kelvo::ExportBytes({}), "");
}

TEST(Export, FileName)
{
    EXPECT_EQ(kelvo::ExportFileName(2011, 3, 5, 7, 8, 9), "结果矩阵201135-7-8-9.txt");
    EXPECT_EQ(kelvo::ExportFileName(2026, 12, 15, 16, 0, 42), "结果矩阵20261215-16-0-42.txt");
}

TEST(Export, NeverReplacesAFile)
{
    TempDir dir;
    std::string path, error;
    ASSERT_TRUE(kelvo::WriteNewFile(dir.path(), "r.txt", "one", path, error)) << error;
    EXPECT_EQ(path, dir.path() + "/r.txt");
    ASSERT_TRUE(kelvo::WriteNewFile(dir.path(), "r.txt", "two", path, error)) << error;
    EXPECT_EQ(path, dir.path() + "/r (2).txt");
    ASSERT_TRUE(kelvo::WriteNewFile(dir.path(), "r.txt", "three", path, error)) << error;
    EXPECT_EQ(path, dir.path() + "/r (3).txt");
    EXPECT_EQ(readAll(dir.path() + "/r.txt"), "one");
    EXPECT_EQ(readAll(dir.path() + "/r (2).txt"), "two");
}

TEST(Export, MissingOrReadOnlyFolderFails)
{
    TempDir dir;
    std::string path, error;
    EXPECT_FALSE(kelvo::WriteNewFile(dir.path() + "/missing", "r.txt", "x", path, error));
    EXPECT_FALSE(error.empty());
    if (::geteuid() != 0) { // root writes anywhere
        ::chmod(dir.path().c_str(), 0555);
        error.clear();
        EXPECT_FALSE(kelvo::WriteNewFile(dir.path(), "r.txt", "x", path, error));
        EXPECT_FALSE(error.empty());
    }
}

// A full disk, simulated by a file-size limit: the error is reported, names
// the file that failed (here the " (2)" one, the first name being taken) and
// no partial file stays behind.
TEST(Export, FullDiskLeavesNoFile)
{
    TempDir dir;
    {
        std::ofstream taken(dir.path() + "/r.txt");
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string path, error;
        const bool ok =
            kelvo::WriteNewFile(dir.path(), "r.txt", std::string(5000, 'x'), path, error);
        ::_exit(!ok && !error.empty() && path == dir.path() + "/r (2).txt" &&
                        !fs::exists(dir.path() + "/r (2).txt")
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The system's reason reads right whatever the locale's encoding: in a
// GB18030 locale the C library writes GB18030, which comes back as UTF-8.
TEST(Export, ErrorTextIsUtf8InAnyLocale)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!std::setlocale(LC_ALL, "zh_CN.GB18030"))
            ::_exit(2);
        ::_exit(kelvo::SystemErrorText(ENOENT) == "没有那个文件或目录" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no zh_CN.GB18030 locale; 1: wrong text";
}

} // namespace
