// driver/settings.h: every option setting of a run, filled from the command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velt {

struct CompilerSettings {
    bool DoCompile = true;
    bool DisassembleFlag = false;
    bool DisassembleAll = false;
    bool NoResourceDisassembly = false;
    bool SymbolicDisassembly = false;  // -ds: operators printed as x = a + b
    bool GetAllTables = false;
    bool ExtractTables = false;  // -dx: a dump's tables as binary files only
    bool TableSet = false;       // -dm: the input files are the tables of one machine
    bool IgnoreErrors = false;
    bool CompileGeneric = false;
    bool AsmIncludeOutput = false;
    bool CIncludeOutput = false;
    bool ListingOutput = false;
    bool NamespaceOutput = false;
    bool SourceOutput = false;
    bool PreprocessorOutput = false;
    bool Preprocess = true;
    bool PreprocessOnly = false;
    uint32_t LineBufferSize = 32768;
    bool ParseOnly = false;
    bool FoldConstants = true;
    bool IntegerOptimization = true;
    bool ReferenceOptimization = true;
    bool CompileTimes = false;
    std::string OutputFilenamePrefix;  // empty: taken from each input file
    bool UseDefaultAmlFilename = true;
    // Several inputs under one -p: each output prefix is the -p text followed
    // by the input's file name, so that no input's output overwrites another's.
    bool OutputPrefixPerInput = false;
    uint8_t RevisionOverride = 0;
    bool AsmOutput = false;
    bool COutput = false;
    uint8_t HexOutput = 0;  // 0 none, 1 C, 2 assembler, 3 ASL
    bool DoTemplates = false;
    std::string TemplateSignature;
    bool NoErrors = false;
    bool VerboseErrors = true;
    bool DoSignon = true;
    bool DisplayOptimizations = false;
    bool DisplayRemarks = true;
    bool VerboseTemplates = false;
    uint8_t WarningLevel = 0;
    bool WarningsAsErrors = false;
    // Numbers of the messages -vw silences ((level + 1) * 1000 + id).
    std::vector<uint32_t> SilencedMessages;
    bool DebugFlag = false;
    // ASL parser, data-table expression parser, preprocessor expression parser.
    bool ParserTrace[3] = {false, false, false};
    bool NoResourceChecking = false;
    bool UseOriginalCompilerId = false;
    uint32_t DebugLevel = 0;
};

extern CompilerSettings Settings;

// Version shown in banners, table headers and summaries.
inline constexpr uint32_t VeltVersion = 0x20121220;

// Banner texts shared by the signon lines, the output-file headers and the summary.
inline constexpr const char* SuiteName = "Orvan Ambrel";
inline constexpr const char* CompilerToolName = "ASL Optimizing Compiler";
inline constexpr const char* WidthSuffix = "-32";
inline constexpr const char* BuildDate = "Dec 20 2012";
inline constexpr const char* LegalNotice = "Copyright (c) 2012 Orvan";
inline constexpr const char* SupportedSpecification = "Supports ACPI Specification Revision 5.0";

}  // namespace velt
