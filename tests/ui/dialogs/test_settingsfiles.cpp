// The page-setup file and the recent-files ini against what can be put in their place: tens of
// thousands of elements or entries, files of 100 MB, an entry longer than any path, a list
// size no menu can show, and named pipes. Each is read within a second of processor time (in a
// child process stopped at that limit, or after ten seconds of waiting when it blocks), or
// refused with a message; the file is then left as it was.
#include "ui/dialogs/mrumanager.h"
#include "ui/dialogs/pagesetupdlg.h"
#include "ui/dialogs/xmlpropstorage.h"

#include "dialog_helpers.h"
#include "tests/common/child_process.h"

#include "platform/appdata.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 MB = 1000 * 1000;

// Runs work in a child process that may use one second of processor time and is stopped after
// ten seconds, so that work that takes longer fails the case and work that blocks cannot hang
// the run. Gives work's result, or says how the child was stopped.
std::string InLimitedChild(const std::function<std::string()> &work)
{
    const childtest::ChildResult r = childtest::RunInChild([&]() -> std::string {
        ::alarm(10);
        const rlimit cpu{1, 2};
        return ::setrlimit(RLIMIT_CPU, &cpu) == 0 ? work() : "no processor-time limit";
    });
    switch (r.Signal) {
    case 0: return r.Output;
    case SIGXCPU: return r.Output + "[stopped after a second of processor time]";
    case SIGALRM: return r.Output + "[stopped after ten seconds of waiting]";
    default: return r.Output + "[ended by signal " + std::to_string(r.Signal) + "]";
    }
}

QString PageSetupFile() { return ProductDataFile(TPageSetupForm::SettingsFileName); }
QString RecentFilesIni() { return ProductDataFile(QStringLiteral("Quandrelite.ini")); }

// The file as the given text, then as many zero bytes as make it size bytes long, then tail;
// the zero bytes take no room on the disk.
void WriteSparse(const QString &path, const QByteArray &text, qint64 size, const QByteArray &tail = {})
{
    WriteFileBytes(path, text);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
    ASSERT_TRUE(f.seek(size));
    ASSERT_EQ(f.write(tail), tail.size());
}

void MakeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
}

// A page-setup file of count distinct controls.
QByteArray ManyControls(int count)
{
    QByteArray xml = "<CONFIG><PageSetupForm>";
    for (int i = 0; i < count; ++i)
        xml += "<C" + QByteArray::number(i) + " T=\"1\"/>";
    return xml + "</PageSetupForm></CONFIG>";
}

// A recent-files section of count entries.
QByteArray ManyEntries(int maxRecent, int count)
{
    QByteArray ini =
        "[Global]\nMaxRecent=" + QByteArray::number(maxRecent) + "\nCount=" + QByteArray::number(count) + "\n";
    for (int k = 1; k <= count; ++k)
        ini += "File" + QByteArray::number(k) + "=/f" + QByteArray::number(k) + ".trv\n";
    return ini;
}

std::string ReadPageSetup()
{
    TXmlPropStorage s(PageSetupFile(), QStringLiteral("PageSetupForm"));
    QString error;
    if (!s.Restore(&error))
        return "refused: " + error.toStdString();
    return "read " + std::to_string(s.Values().size()) + " values";
}

// The list as the main window reads it at its start and writes it at its end.
std::string ReadAndWriteRecentFiles()
{
    ScriptedPrompter prompts;
    TMRUMenuManager m;
    m.SetMaxRecent(5);
    m.SetIniFileName(RecentFilesIni());
    std::string out =
        "MaxRecent " + std::to_string(m.MaxRecent()) + ", " + std::to_string(m.Recent().size()) + " files:";
    for (const QString &name : m.Recent())
        out += " " + (name.size() <= 20 ? name.toStdString() : "<" + std::to_string(name.toUtf8().size()) + " bytes>");
    for (const QString &message : prompts.MessagesAsked())
        out += " | " + message.toStdString();
    QString error;
    out += m.SaveRecentFiles(m.IniFileName(), QString(), &error) ? " | saved" : " | not saved: " + error.toStdString();
    return out;
}

std::string Replaced(std::string text, const std::string &what, const std::string &with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

TEST(SettingsFiles, EachIsReadWithinASecondOrRefusedWithAMessage)
{
    enum class Reader { PageSetup, RecentFiles };
    struct Case {
        const char *what;
        Reader reader;
        std::function<void()> make;
        // What the read gave; "<file>" stands for the file's path, "<size>" for its size.
        std::string expected;
    };
    const std::string tooLargeXml = "refused: the file is too large (<size> bytes; at most 65536)";
    const std::string notReadIni = "MaxRecent 5, 0 files: | The list of recent files could not be read from \"<file>\" "
                                   "(<reason>); the file is left as it is. | not saved: <file> cannot be read: "
                                   "<reason>";
    const std::string longName = "/" + std::string(4095, 'x');
    const Case cases[] = {
        {"page setup: 40,000 elements", Reader::PageSetup,
         [] { WriteFileBytes(PageSetupFile(), ManyControls(40'000)); }, tooLargeXml},
        {"page setup: as many elements as the largest file it reads holds", Reader::PageSetup,
         [] { WriteFileBytes(PageSetupFile(), ManyControls(4'500)); }, "read 4500 values"},
        {"page setup: 100 MB", Reader::PageSetup,
         [] { WriteSparse(PageSetupFile(), "<CONFIG><PageSetupForm><HeaderEdit Text=\"", 100 * MB, "\"/>"); },
         tooLargeXml},
        {"page setup: a named pipe", Reader::PageSetup, [] { MakeFifo(PageSetupFile()); },
         "refused: the path names a named pipe, not a file"},
        {"recent files: 20,000 entries", Reader::RecentFiles,
         [] { WriteFileBytes(RecentFilesIni(), ManyEntries(5, 20'000)); },
         "MaxRecent 5, 5 files: /f1.trv /f2.trv /f3.trv /f4.trv /f5.trv | saved"},
        {"recent files: an entry of 100 MB", Reader::RecentFiles,
         [] { WriteSparse(RecentFilesIni(), "[Global]\nMaxRecent=5\nCount=2\nFile1=/", 100 * MB, "\nFile2=/b.trv\n"); },
         Replaced(notReadIni, "<reason>", "the file is too large (<size> bytes; at most 1048576)")},
        {"recent files: entries longer than a path can be are passed over", Reader::RecentFiles,
         [&] {
             WriteFileBytes(RecentFilesIni(), QByteArray("[Global]\nMaxRecent=5\nCount=4\nFile1=/") +
                                                  QByteArray(4096, 'x') + "\nFile2=" + QByteArray(longName.c_str()) +
                                                  "\nFile3=/c.trv\nFile4=/" + QByteArray(MB, 'y') + "\n");
         },
         "MaxRecent 5, 2 files: <4096 bytes> /c.trv | saved"},
        {"recent files: MaxRecent 2147483647", Reader::RecentFiles,
         [] { WriteFileBytes(RecentFilesIni(), ManyEntries(2147483647, 30)); },
         "MaxRecent 20, 20 files: /f1.trv /f2.trv /f3.trv /f4.trv /f5.trv /f6.trv /f7.trv /f8.trv /f9.trv /f10.trv "
         "/f11.trv "
         "/f12.trv /f13.trv /f14.trv /f15.trv /f16.trv /f17.trv /f18.trv /f19.trv /f20.trv | saved"},
        {"recent files: a named pipe", Reader::RecentFiles, [] { MakeFifo(RecentFilesIni()); },
         Replaced(notReadIni, "<reason>", "the path names a named pipe, not a file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempAppData appData;
        c.make();
        if (::testing::Test::HasFatalFailure())
            return;
        const QString file = c.reader == Reader::PageSetup ? PageSetupFile() : RecentFilesIni();
        const bool fifo = !QFileInfo(file).isFile();
        const std::string size = std::to_string(QFileInfo(file).size());
        const std::string expected =
            Replaced(Replaced(c.expected, "<file>", QDir::toNativeSeparators(file).toStdString()), "<size>", size);
        const std::string got = InLimitedChild(c.reader == Reader::PageSetup ? ReadPageSetup : ReadAndWriteRecentFiles);
        EXPECT_EQ(got, expected);
        // The parent reads only what the child has shown to read as it should.
        if (got != expected)
            continue;
        if (c.reader == Reader::RecentFiles) {
            // Written back within the list's bounds, or left as it was.
            if (expected.find("| saved") != std::string::npos) {
                const QString text = QString::fromUtf8(ReadFileBytes(file));
                const int kept = std::stoi(got.substr(got.find(", ") + 2));
                EXPECT_TRUE(text.contains(QStringLiteral("Count=%1\n").arg(kept))) << text.left(200).toStdString();
                EXPECT_LT(text.size(), 8192);
            } else {
                EXPECT_EQ(std::to_string(QFileInfo(file).size()), size);
            }
            EXPECT_EQ(QFileInfo(file).isFile(), !fifo);
            continue;
        }
        // The dialog says what the read gave and takes the standard values.
        if (got.rfind("refused: ", 0) != 0)
            continue;
        ScriptedPrompter prompts;
        TDrawOptions o;
        {
            TPageSetupForm d(nullptr, o);
            d.UpdateOptions();
            EXPECT_EQ(d.StoreValues(), !fifo);
        }
        EXPECT_EQ(o.MarginLeft, 2.0);
        EXPECT_EQ(o.MarginTop, 2.0);
        EXPECT_EQ(o.Header, "");
        const QString path = QDir::toNativeSeparators(file);
        QStringList messages{QStringLiteral("The page setup could not be read from \"%1\" (%2); the standard values "
                                            "are used.")
                                 .arg(path, QString::fromStdString(got.substr(9)))};
        if (fifo)
            messages << QStringLiteral("The page setup could not be saved to \"%1\": the path names a named pipe, "
                                       "not a file")
                            .arg(path);
        EXPECT_EQ(prompts.MessagesAsked(), messages);
        // A pipe stays a pipe; a file too large is replaced by the standard values.
        EXPECT_EQ(QFileInfo(file).isFile(), !fifo);
        if (!fifo) {
            EXPECT_LT(QFileInfo(file).size(), 4096);
        }
    }
}
