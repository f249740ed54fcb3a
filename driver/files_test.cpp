// driver/files_test.cpp: output naming, path splitting, include paths and the
// file operations' abort on failure.
#include <gtest/gtest.h>

#include "driver/test_support.h"

namespace velt {
namespace {

// Checks the file layer through its public calls, in two ways. Tables of cases cover the functions
// that only build strings, such as output names, path parts and include paths. The other tests
// bind an entry of FileTable to a temporary stream, or open a real file, and read back what was
// written through that entry. FileTable, Globals and the include list are shared by the whole
// process, so the driver state is reset both before and after a test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetDriverState(); }
    void TearDown() override { test::ResetDriverState(); }
};

TEST_F(FilesTest, MakeOutputFilename) {
    struct Case {
        const char* Prefix;
        const char* Extension;
        const char* Expected;
    };
    // With "x.y.asl" the last '.' is at index 3, so "x.y." is kept and "i" follows. The empty
    // prefix has no '.', so one is added before the extension.
    const Case Cases[] = {
        {"dir/sub/file.asl", "aml", "dir/sub/file.aml"},
        {"file", "aml", "file.aml"},
        {"out/x", "aml", "out/x.aml"},
        {"a.b/c", "aml", "a.aml"},  // the last '.' may lie in a directory part
        {"x.y.asl", "i", "x.y.i"},
        {"trailing.", "src", "trailing.src"},
        {"", "hex", ".hex"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(MakeOutputFilename(C.Prefix, C.Extension), C.Expected) << C.Prefix;
    }
}

TEST_F(FilesTest, SplitPathname) {
    struct Case {
        const char* Path;
        const char* Directory;
        const char* Name;
    };
    // Backslashes are turned before the search, so the directory comes back with '/'. A ':' splits
    // the path only when there is no '/': "c:file.asl" splits after index 1, while "c:\dir\*.asl"
    // splits after its last separator.
    const Case Cases[] = {
        {"dir/sub/file.asl", "dir/sub/", "file.asl"},
        {"file.asl", "", "file.asl"},
        {"c:file.asl", "c:", "file.asl"},
        {"c:\\dir\\*.asl", "c:/dir/", "*.asl"},
        {"/abs/", "/abs/", ""},
    };
    for (const Case& C : Cases) {
        std::string Directory, Name;
        EXPECT_EQ(SplitPathname(C.Path, &Directory, &Name), AE_OK);
        EXPECT_EQ(Directory, C.Directory) << C.Path;
        EXPECT_EQ(Name, C.Name) << C.Path;
    }
}

TEST_F(FilesTest, JoinIncludePath) {
    struct Case {
        const char* Prefix;
        const char* File;
        const char* Expected;
    };
    // Each "../" cuts the prefix at its last '/', and one more cut follows. For "a/b/c/" and
    // "../../x.asi" that gives "a/b/c", "a/b", then "a", hence "a/x.asi". A prefix without '/', or
    // one cut down to nothing, drops out of the result.
    const Case Cases[] = {
        {"src/", "../inc/a.asi", "inc/a.asi"},  // "../" only removes the trailing '/'
        {"top/src/", "../inc/a.asi", "top/inc/a.asi"},
        {"a/b/c/", "../../x.asi", "a/x.asi"},
        {"dir/", "a.asi", "dir/a.asi"},
        {"dir/", "sub\\a.asi", "dir/sub/a.asi"},
        {"inc\\", "a.asi", "inc/a.asi"},
        {"", "a.asi", "a.asi"},
        {"dir/", "/abs/a.asi", "/abs/a.asi"},
        {"dir/", "c:a.asi", "c:a.asi"},
        {"nodir", "a.asi", "a.asi"},
        {"/", "a.asi", "a.asi"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(JoinIncludePath(C.Prefix, C.File), C.Expected) << C.Prefix << " + " << C.File;
    }
}

TEST_F(FilesTest, IncludeDirectoriesKeepOrderAndGetASeparator) {
    AppendIncludeDirectory("one");
    AppendIncludeDirectory("");
    AppendIncludeDirectory("two/");
    AppendIncludeDirectory("three\\");
    // The empty name is skipped. A trailing backslash counts as a separator and is kept here;
    // JoinIncludePath turns it later.
    EXPECT_EQ(IncludeDirectories(), (std::vector<std::string>{"one/", "two/", "three\\"}));
}

TEST_F(FilesTest, OpenFailureReportsAndAborts) {
    std::FILE* Log = std::tmpfile();
    // Error text goes to the stream in this entry, so the report can be read back and compared.
    FileTable[FileStderr].Handle = Log;
    EXPECT_THROW(OpenOutputFile(FileListing, "/nonexistent-dir/x.lst", "w+t"), RunAborted);
    EXPECT_EQ(test::ReadStream(Log),
              "Error    4092 - Could not open file \"/nonexistent-dir/x.lst\" (No such file or directory)\n\n");
    EXPECT_EQ(Globals.ExceptionCount[LevelError], 1u);
    std::fclose(Log);
}

// The scratch outputs held in memory read back, seek and grow as the files
// did; the named file is made at once, and receives the text only when the
// stream is closed without being discarded (a run that ended early). With a
// memory limit the text moves into the file once it grows past the limit and
// reads, seeks and grows the same from there.
TEST_F(FilesTest, IntermediateFileBehavesLikeTheFile) {
    test::TempFolder Folder;
    auto FileText = [](const std::string& Path) {
        std::FILE* F = std::fopen(Path.c_str(), "rb");
        if (!F) return std::string("<absent>");
        std::string Text = test::ReadStream(F);
        std::fclose(F);
        return Text;
    };
    enum Ending { LeftOpen, Discarded, Released };
    const std::string Written("aBcdef42\n\0\0Z", 12);
    for (size_t Limit : {SIZE_MAX, size_t{4}, size_t{0}}) {
        for (Ending End : {LeftOpen, Discarded, Released}) {
            SCOPED_TRACE(End == LeftOpen ? "left open" : End == Discarded ? "discarded" : "released");
            SCOPED_TRACE("limit " + std::to_string(Limit));
            std::string Path = Folder.Path + "/x.src";
            OpenIntermediateFile(FileSource, Path, Limit);
            EXPECT_EQ(FileText(Path), "");
            WriteToFile(FileSource, "abcdef", 6);
            PrintToFile(FileSource, "%u\n", 42u);
            std::FILE* Stream = FileTable[FileSource].Handle;
            SeekFile(FileSource, 2);
            char Buffer[16] = {};
            EXPECT_EQ(ReadFromFile(FileSource, Buffer, 3), 3u);
            EXPECT_STREQ(Buffer, "cde");
            ASSERT_EQ(std::fseek(Stream, 0, SEEK_END), 0);
            EXPECT_EQ(std::ftell(Stream), 9);
            // Overwriting in the middle, then writing past the end leaves zeros between.
            SeekFile(FileSource, 1);
            WriteToFile(FileSource, "B", 1);
            SeekFile(FileSource, 11);
            WriteToFile(FileSource, "Z", 1);
            EXPECT_EQ(test::ReadStream(Stream), Written);
            // Appending at the end, then reading back across what was appended.
            SeekFile(FileSource, 12);
            WriteToFile(FileSource, "yz", 2);
            SeekFile(FileSource, 11);
            char Tail[8] = {};
            EXPECT_EQ(ReadFromFile(FileSource, Tail, sizeof(Tail)), 3u);
            EXPECT_STREQ(Tail, "Zyz");
            EXPECT_EQ(std::fseek(Stream, -1, SEEK_SET), -1);
            if (End == Discarded) DiscardIntermediateFiles();
            if (End == Released) {
                // Read to its end and given back: nothing is left to read again
                // or to write out at the close.
                ReleaseIntermediateText(FileSource);
                SeekFile(FileSource, 0);
                EXPECT_EQ(test::ReadStream(Stream), "");
            }
            CloseOutputFile(FileSource);
            // A discarded file the run deletes next; only one kept in memory
            // is known to be left as made.
            if (End != Discarded || Limit == SIZE_MAX) {
                EXPECT_EQ(FileText(Path), End == LeftOpen ? Written + "yz" : "");
            }
            std::remove(Path.c_str());
        }
    }
}

// Formatted text goes straight into a memory-held output until it is first
// read: short pieces through a small buffer, long ones formatted in place or,
// where they cross the memory limit, into the file the text moves to. Each
// way leaves the same text.
TEST_F(FilesTest, IntermediateFileTakesLongFormattedText) {
    test::TempFolder Folder;
    const std::string Long(600, 'L');
    const std::string Longer(3000, 'M');
    const std::string Expected = "a" + Long + "|7\n" + Longer + "b" + Long + "|8\n";
    // No limit, one met by the first long piece, one met by the third.
    for (size_t Limit : {SIZE_MAX, size_t{100}, size_t{3700}}) {
        SCOPED_TRACE("limit " + std::to_string(Limit));
        std::string Path = Folder.Path + "/long.src";
        OpenIntermediateFile(FileSource, Path, Limit);
        PrintToFile(FileSource, "a%s|%d\n", Long.c_str(), 7);
        PrintToFile(FileSource, "%s", Longer.c_str());
        PrintToFile(FileSource, "b%s|%d\n", Long.c_str(), 8);
        SeekFile(FileSource, 0);
        EXPECT_EQ(test::ReadStream(FileTable[FileSource].Handle), Expected);
        DiscardIntermediateFiles();
        CloseOutputFile(FileSource);
        std::remove(Path.c_str());
    }
}

TEST_F(FilesTest, SignonHeaderWithPrefix) {
    std::FILE* Out = std::tmpfile();
    // Binding the entry directly lets the header be written without opening a named output.
    FileTable[FileHex].Handle = Out;
    FileTable[FileInput].Filename = "dsdt.asl";
    WriteSignonHeader(FileHex, "; ");
    std::string Text = test::ReadStream(Out);
    const std::string Start =
        "; \n"
        "; Orvan Ambrel\n"
        "; ASL Optimizing Compiler version 20121220-32 [Dec 20 2012]\n"
        "; Copyright (c) 2012 Orvan\n"
        "; \n"
        "; Compilation of \"dsdt.asl\" - ";
    // The date changes from run to run, so the text before it is compared exactly and the rest by
    // length and ending.
    ASSERT_EQ(Text.substr(0, Start.size()), Start);
    // 24 characters of date, then the newline and the closing prefix line.
    EXPECT_EQ(Text.size(), Start.size() + 24 + 1 + 3);
    EXPECT_EQ(Text.substr(Text.size() - 4), "\n; \n");
    // Unbound before the close so that the table does not keep a closed stream.
    FileTable[FileHex].Handle = nullptr;
    std::fclose(Out);
}

}  // namespace
}  // namespace velt
