// driver/files_test.cpp: output naming, path splitting, include paths and the
// file operations' abort on failure.
#include <gtest/gtest.h>

#include "driver/test_support.h"

namespace velt {
namespace {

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
    EXPECT_EQ(IncludeDirectories(), (std::vector<std::string>{"one/", "two/", "three\\"}));
}

TEST_F(FilesTest, OpenFailureReportsAndAborts) {
    std::FILE* Log = std::tmpfile();
    FileTable[FileStderr].Handle = Log;
    EXPECT_THROW(OpenOutputFile(FileListing, "/nonexistent-dir/x.lst", "w+t"), RunAborted);
    EXPECT_EQ(test::ReadStream(Log),
              "Error    4092 - Could not open file \"/nonexistent-dir/x.lst\" (No such file or directory)\n\n");
    EXPECT_EQ(Globals.ExceptionCount[LevelError], 1u);
    std::fclose(Log);
}

TEST_F(FilesTest, SignonHeaderWithPrefix) {
    std::FILE* Out = std::tmpfile();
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
    ASSERT_EQ(Text.substr(0, Start.size()), Start);
    // 24 characters of date, then the newline and the closing prefix line.
    EXPECT_EQ(Text.size(), Start.size() + 24 + 1 + 3);
    EXPECT_EQ(Text.substr(Text.size() - 4), "\n; \n");
    FileTable[FileHex].Handle = nullptr;
    std::fclose(Out);
}

}  // namespace
}  // namespace velt
