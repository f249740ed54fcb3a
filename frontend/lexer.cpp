// frontend/lexer.cpp: the ASL scanner. A hand-written longest-match scanner
// over a small look-ahead window; every consumed character goes through the
// current-line buffer into the source copy that diagnostics read back.
#include "frontend/lexer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "frontend/keywords.h"
#include "frontend/parser.h"

namespace velt {

namespace {

enum KeywordClass : uint8_t { KeywordPlain, KeywordNamed, KeywordExecutable };

struct KeywordEntry {
    const char* Spelling;  // lower case
    uint16_t Code;
    uint8_t Class;
};

// Sorted by spelling (byte order) for binary search.
inline constexpr KeywordEntry KeywordTable[] = {
    {"__date__", PARSEOP___DATE__, KeywordPlain},
    {"__file__", PARSEOP___FILE__, KeywordPlain},
    {"__line__", PARSEOP___LINE__, KeywordPlain},
    {"__path__", PARSEOP___PATH__, KeywordPlain},
    {"accessas", PARSEOP_ACCESSAS, KeywordPlain},
    {"acquire", PARSEOP_ACQUIRE, KeywordExecutable},
    {"activeboth", PARSEOP_INTLEVEL_ACTIVEBOTH, KeywordPlain},
    {"activehigh", PARSEOP_INTLEVEL_ACTIVEHIGH, KeywordPlain},
    {"activelow", PARSEOP_INTLEVEL_ACTIVELOW, KeywordPlain},
    {"add", PARSEOP_ADD, KeywordExecutable},
    {"addressingmode10bit", PARSEOP_ADDRESSINGMODE_10BIT, KeywordPlain},
    {"addressingmode7bit", PARSEOP_ADDRESSINGMODE_7BIT, KeywordPlain},
    {"addressrangeacpi", PARSEOP_ADDRESSTYPE_ACPI, KeywordPlain},
    {"addressrangememory", PARSEOP_ADDRESSTYPE_MEMORY, KeywordPlain},
    {"addressrangenvs", PARSEOP_ADDRESSTYPE_NVS, KeywordPlain},
    {"addressrangereserved", PARSEOP_ADDRESSTYPE_RESERVED, KeywordPlain},
    {"alias", PARSEOP_ALIAS, KeywordNamed},
    {"and", PARSEOP_AND, KeywordExecutable},
    {"anyacc", PARSEOP_ACCESSTYPE_ANY, KeywordPlain},
    {"arg0", PARSEOP_ARG0, KeywordPlain},
    {"arg1", PARSEOP_ARG1, KeywordPlain},
    {"arg2", PARSEOP_ARG2, KeywordPlain},
    {"arg3", PARSEOP_ARG3, KeywordPlain},
    {"arg4", PARSEOP_ARG4, KeywordPlain},
    {"arg5", PARSEOP_ARG5, KeywordPlain},
    {"arg6", PARSEOP_ARG6, KeywordPlain},
    {"attribblock", PARSEOP_ACCESSATTRIB_BLOCK, KeywordPlain},
    {"attribblockprocesscall", PARSEOP_ACCESSATTRIB_BLOCK_CALL, KeywordPlain},
    {"attribbyte", PARSEOP_ACCESSATTRIB_BYTE, KeywordPlain},
    {"attribbytes", PARSEOP_ACCESSATTRIB_MULTIBYTE, KeywordPlain},
    {"attribprocesscall", PARSEOP_ACCESSATTRIB_WORD_CALL, KeywordPlain},
    {"attribquick", PARSEOP_ACCESSATTRIB_QUICK, KeywordPlain},
    {"attribrawbytes", PARSEOP_ACCESSATTRIB_RAW_BYTES, KeywordPlain},
    {"attribrawprocessbytes", PARSEOP_ACCESSATTRIB_RAW_PROCESS, KeywordPlain},
    {"attribsendreceive", PARSEOP_ACCESSATTRIB_SND_RCV, KeywordPlain},
    {"attribword", PARSEOP_ACCESSATTRIB_WORD, KeywordPlain},
    {"bankfield", PARSEOP_BANKFIELD, KeywordNamed},
    {"bigendian", PARSEOP_ENDIAN_BIG, KeywordPlain},
    {"break", PARSEOP_BREAK, KeywordExecutable},
    {"breakpoint", PARSEOP_BREAKPOINT, KeywordExecutable},
    {"buffer", PARSEOP_BUFFER, KeywordPlain},
    {"bufferacc", PARSEOP_ACCESSTYPE_BUF, KeywordPlain},
    {"bufffieldobj", PARSEOP_OBJECTTYPE_BFF, KeywordPlain},
    {"buffobj", PARSEOP_OBJECTTYPE_BUF, KeywordPlain},
    {"busmaster", PARSEOP_BUSMASTERTYPE_MASTER, KeywordPlain},
    {"byteacc", PARSEOP_ACCESSTYPE_BYTE, KeywordPlain},
    {"cacheable", PARSEOP_MEMTYPE_CACHEABLE, KeywordPlain},
    {"case", PARSEOP_CASE, KeywordExecutable},
    {"clockphasefirst", PARSEOP_CLOCKPHASE_FIRST, KeywordPlain},
    {"clockphasesecond", PARSEOP_CLOCKPHASE_SECOND, KeywordPlain},
    {"clockpolarityhigh", PARSEOP_CLOCKPOLARITY_HIGH, KeywordPlain},
    {"clockpolaritylow", PARSEOP_CLOCKPOLARITY_LOW, KeywordPlain},
    {"compatibility", PARSEOP_DMATYPE_COMPATIBILITY, KeywordPlain},
    {"concatenate", PARSEOP_CONCATENATE, KeywordExecutable},
    {"concatenaterestemplate", PARSEOP_CONCATENATERESTEMPLATE, KeywordExecutable},
    {"condrefof", PARSEOP_CONDREFOF, KeywordExecutable},
    {"connection", PARSEOP_CONNECTION, KeywordNamed},
    {"continue", PARSEOP_CONTINUE, KeywordExecutable},
    {"controllerinitiated", PARSEOP_SLAVEMODE_CONTROLLERINIT, KeywordPlain},
    {"copyobject", PARSEOP_COPYOBJECT, KeywordExecutable},
    {"createbitfield", PARSEOP_CREATEBITFIELD, KeywordNamed},
    {"createbytefield", PARSEOP_CREATEBYTEFIELD, KeywordNamed},
    {"createdwordfield", PARSEOP_CREATEDWORDFIELD, KeywordNamed},
    {"createfield", PARSEOP_CREATEFIELD, KeywordNamed},
    {"createqwordfield", PARSEOP_CREATEQWORDFIELD, KeywordNamed},
    {"createwordfield", PARSEOP_CREATEWORDFIELD, KeywordNamed},
    {"databitseight", PARSEOP_BITSPERBYTE_EIGHT, KeywordPlain},
    {"databitsfive", PARSEOP_BITSPERBYTE_FIVE, KeywordPlain},
    {"databitsnine", PARSEOP_BITSPERBYTE_NINE, KeywordPlain},
    {"databitsseven", PARSEOP_BITSPERBYTE_SEVEN, KeywordPlain},
    {"databitssix", PARSEOP_BITSPERBYTE_SIX, KeywordPlain},
    {"datatableregion", PARSEOP_DATATABLEREGION, KeywordNamed},
    {"ddbhandleobj", PARSEOP_OBJECTTYPE_DDB, KeywordPlain},
    {"debug", PARSEOP_DEBUG, KeywordPlain},
    {"decode10", PARSEOP_IODECODETYPE_10, KeywordPlain},
    {"decode16", PARSEOP_IODECODETYPE_16, KeywordPlain},
    {"decrement", PARSEOP_DECREMENT, KeywordExecutable},
    {"default", PARSEOP_DEFAULT, KeywordExecutable},
    {"definitionblock", PARSEOP_DEFINITIONBLOCK, KeywordPlain},
    {"densetranslation", PARSEOP_TRANSLATIONTYPE_DENSE, KeywordPlain},
    {"derefof", PARSEOP_DEREFOF, KeywordExecutable},
    {"device", PARSEOP_DEVICE, KeywordNamed},
    {"deviceinitiated", PARSEOP_SLAVEMODE_DEVICEINIT, KeywordPlain},
    {"deviceobj", PARSEOP_OBJECTTYPE_DEV, KeywordPlain},
    {"divide", PARSEOP_DIVIDE, KeywordExecutable},
    {"dma", PARSEOP_DMA, KeywordPlain},
    {"dwordacc", PARSEOP_ACCESSTYPE_DWORD, KeywordPlain},
    {"dwordio", PARSEOP_DWORDIO, KeywordPlain},
    {"dwordmemory", PARSEOP_DWORDMEMORY, KeywordPlain},
    {"dwordspace", PARSEOP_DWORDSPACE, KeywordPlain},
    {"edge", PARSEOP_INTTYPE_EDGE, KeywordPlain},
    {"eisaid", PARSEOP_EISAID, KeywordPlain},
    {"else", PARSEOP_ELSE, KeywordExecutable},
    {"elseif", PARSEOP_ELSEIF, KeywordExecutable},
    {"embeddedcontrol", PARSEOP_REGIONSPACE_EC, KeywordPlain},
    {"enddependentfn", PARSEOP_ENDDEPENDENTFN, KeywordPlain},
    {"entirerange", PARSEOP_RANGETYPE_ENTIRE, KeywordPlain},
    {"event", PARSEOP_EVENT, KeywordNamed},
    {"eventobj", PARSEOP_OBJECTTYPE_EVT, KeywordPlain},
    {"exclusive", PARSEOP_SHARETYPE_EXCLUSIVE, KeywordPlain},
    {"exclusiveandwake", PARSEOP_SHARETYPE_EXCLUSIVEWAKE, KeywordPlain},
    {"extendedio", PARSEOP_EXTENDEDIO, KeywordPlain},
    {"extendedmemory", PARSEOP_EXTENDEDMEMORY, KeywordPlain},
    {"extendedspace", PARSEOP_EXTENDEDSPACE, KeywordPlain},
    {"external", PARSEOP_EXTERNAL, KeywordPlain},
    {"fatal", PARSEOP_FATAL, KeywordExecutable},
    {"ffixedhw", PARSEOP_REGIONSPACE_FFIXEDHW, KeywordPlain},
    {"field", PARSEOP_FIELD, KeywordNamed},
    {"fieldunitobj", PARSEOP_OBJECTTYPE_FLD, KeywordPlain},
    {"findsetleftbit", PARSEOP_FINDSETLEFTBIT, KeywordExecutable},
    {"findsetrightbit", PARSEOP_FINDSETRIGHTBIT, KeywordExecutable},
    {"fixeddma", PARSEOP_FIXEDDMA, KeywordPlain},
    {"fixedio", PARSEOP_FIXEDIO, KeywordPlain},
    {"flowcontrolhardware", PARSEOP_FLOWCONTROL_HW, KeywordPlain},
    {"flowcontrolnone", PARSEOP_FLOWCONTROL_NONE, KeywordPlain},
    {"flowcontrolxon", PARSEOP_FLOWCONTROL_SW, KeywordPlain},
    {"fourwiremode", PARSEOP_WIREMODE_FOUR, KeywordPlain},
    {"frombcd", PARSEOP_FROMBCD, KeywordExecutable},
    {"function", PARSEOP_FUNCTION, KeywordNamed},
    {"generalpurposeio", PARSEOP_REGIONSPACE_GPIO, KeywordPlain},
    {"genericserialbus", PARSEOP_REGIONSPACE_GSBUS, KeywordPlain},
    {"gpioint", PARSEOP_GPIO_INT, KeywordPlain},
    {"gpioio", PARSEOP_GPIO_IO, KeywordPlain},
    {"i2cserialbus", PARSEOP_I2C_SERIALBUS, KeywordPlain},
    {"if", PARSEOP_IF, KeywordExecutable},
    {"include", PARSEOP_INCLUDE, KeywordPlain},
    {"increment", PARSEOP_INCREMENT, KeywordExecutable},
    {"index", PARSEOP_INDEX, KeywordExecutable},
    {"indexfield", PARSEOP_INDEXFIELD, KeywordNamed},
    {"interrupt", PARSEOP_INTERRUPT, KeywordPlain},
    {"intobj", PARSEOP_OBJECTTYPE_INT, KeywordPlain},
    {"io", PARSEOP_IO, KeywordPlain},
    {"iorestrictioninputonly", PARSEOP_IORESTRICT_IN, KeywordPlain},
    {"iorestrictionnone", PARSEOP_IORESTRICT_NONE, KeywordPlain},
    {"iorestrictionnoneandpreserve", PARSEOP_IORESTRICT_PRESERVE, KeywordPlain},
    {"iorestrictionoutputonly", PARSEOP_IORESTRICT_OUT, KeywordPlain},
    {"ipmi", PARSEOP_REGIONSPACE_IPMI, KeywordPlain},
    {"irq", PARSEOP_IRQ, KeywordPlain},
    {"irqnoflags", PARSEOP_IRQNOFLAGS, KeywordPlain},
    {"isaonlyranges", PARSEOP_RANGETYPE_ISAONLY, KeywordPlain},
    {"land", PARSEOP_LAND, KeywordExecutable},
    {"lequal", PARSEOP_LEQUAL, KeywordExecutable},
    {"level", PARSEOP_INTTYPE_LEVEL, KeywordPlain},
    {"lgreater", PARSEOP_LGREATER, KeywordExecutable},
    {"lgreaterequal", PARSEOP_LGREATEREQUAL, KeywordExecutable},
    {"littleendian", PARSEOP_ENDIAN_LITTLE, KeywordPlain},
    {"lless", PARSEOP_LLESS, KeywordExecutable},
    {"llessequal", PARSEOP_LLESSEQUAL, KeywordExecutable},
    {"lnot", PARSEOP_LNOT, KeywordExecutable},
    {"lnotequal", PARSEOP_LNOTEQUAL, KeywordExecutable},
    {"load", PARSEOP_LOAD, KeywordExecutable},
    {"loadtable", PARSEOP_LOADTABLE, KeywordExecutable},
    {"local0", PARSEOP_LOCAL0, KeywordPlain},
    {"local1", PARSEOP_LOCAL1, KeywordPlain},
    {"local2", PARSEOP_LOCAL2, KeywordPlain},
    {"local3", PARSEOP_LOCAL3, KeywordPlain},
    {"local4", PARSEOP_LOCAL4, KeywordPlain},
    {"local5", PARSEOP_LOCAL5, KeywordPlain},
    {"local6", PARSEOP_LOCAL6, KeywordPlain},
    {"local7", PARSEOP_LOCAL7, KeywordPlain},
    {"lock", PARSEOP_LOCKRULE_LOCK, KeywordPlain},
    {"lor", PARSEOP_LOR, KeywordExecutable},
    {"match", PARSEOP_MATCH, KeywordExecutable},
    {"maxfixed", PARSEOP_MAXTYPE_FIXED, KeywordPlain},
    {"maxnotfixed", PARSEOP_MAXTYPE_NOTFIXED, KeywordPlain},
    {"memory24", PARSEOP_MEMORY24, KeywordPlain},
    {"memory32", PARSEOP_MEMORY32, KeywordPlain},
    {"memory32fixed", PARSEOP_MEMORY32FIXED, KeywordPlain},
    {"meq", PARSEOP_MATCHTYPE_MEQ, KeywordPlain},
    {"method", PARSEOP_METHOD, KeywordNamed},
    {"methodobj", PARSEOP_OBJECTTYPE_MTH, KeywordPlain},
    {"mge", PARSEOP_MATCHTYPE_MGE, KeywordPlain},
    {"mgt", PARSEOP_MATCHTYPE_MGT, KeywordPlain},
    {"mid", PARSEOP_MID, KeywordExecutable},
    {"minfixed", PARSEOP_MINTYPE_FIXED, KeywordPlain},
    {"minnotfixed", PARSEOP_MINTYPE_NOTFIXED, KeywordPlain},
    {"mle", PARSEOP_MATCHTYPE_MLE, KeywordPlain},
    {"mlt", PARSEOP_MATCHTYPE_MLT, KeywordPlain},
    {"mod", PARSEOP_MOD, KeywordExecutable},
    {"mtr", PARSEOP_MATCHTYPE_MTR, KeywordPlain},
    {"multiply", PARSEOP_MULTIPLY, KeywordExecutable},
    {"mutex", PARSEOP_MUTEX, KeywordNamed},
    {"mutexobj", PARSEOP_OBJECTTYPE_MTX, KeywordPlain},
    {"name", PARSEOP_NAME, KeywordNamed},
    {"nand", PARSEOP_NAND, KeywordExecutable},
    {"nolock", PARSEOP_LOCKRULE_NOLOCK, KeywordPlain},
    {"noncacheable", PARSEOP_MEMTYPE_NONCACHEABLE, KeywordPlain},
    {"nonisaonlyranges", PARSEOP_RANGETYPE_NONISAONLY, KeywordPlain},
    {"noop", PARSEOP_NOOP, KeywordExecutable},
    {"nor", PARSEOP_NOR, KeywordExecutable},
    {"not", PARSEOP_NOT, KeywordExecutable},
    {"notbusmaster", PARSEOP_BUSMASTERTYPE_NOTMASTER, KeywordPlain},
    {"notify", PARSEOP_NOTIFY, KeywordExecutable},
    {"notserialized", PARSEOP_SERIALIZERULE_NOTSERIAL, KeywordPlain},
    {"objecttype", PARSEOP_OBJECTTYPE, KeywordExecutable},
    {"offset", PARSEOP_OFFSET, KeywordPlain},
    {"one", PARSEOP_ONE, KeywordPlain},
    {"ones", PARSEOP_ONES, KeywordPlain},
    {"operationregion", PARSEOP_OPERATIONREGION, KeywordNamed},
    {"opregionobj", PARSEOP_OBJECTTYPE_OPR, KeywordPlain},
    {"or", PARSEOP_OR, KeywordExecutable},
    {"package", PARSEOP_PACKAGE, KeywordPlain},
    {"paritytypeeven", PARSEOP_PARITYTYPE_EVEN, KeywordPlain},
    {"paritytypemark", PARSEOP_PARITYTYPE_MARK, KeywordPlain},
    {"paritytypenone", PARSEOP_PARITYTYPE_NONE, KeywordPlain},
    {"paritytypeodd", PARSEOP_PARITYTYPE_ODD, KeywordPlain},
    {"paritytypespace", PARSEOP_PARITYTYPE_SPACE, KeywordPlain},
    {"pcc", PARSEOP_REGIONSPACE_PCC, KeywordPlain},
    {"pci_config", PARSEOP_REGIONSPACE_PCI, KeywordPlain},
    {"pcibartarget", PARSEOP_REGIONSPACE_PCIBAR, KeywordPlain},
    {"pkgobj", PARSEOP_OBJECTTYPE_PKG, KeywordPlain},
    {"polarityhigh", PARSEOP_DEVICEPOLARITY_HIGH, KeywordPlain},
    {"polaritylow", PARSEOP_DEVICEPOLARITY_LOW, KeywordPlain},
    {"posdecode", PARSEOP_DECODETYPE_POS, KeywordPlain},
    {"powerresobj", PARSEOP_OBJECTTYPE_POW, KeywordPlain},
    {"powerresource", PARSEOP_POWERRESOURCE, KeywordNamed},
    {"prefetchable", PARSEOP_MEMTYPE_PREFETCHABLE, KeywordPlain},
    {"preserve", PARSEOP_UPDATERULE_PRESERVE, KeywordPlain},
    {"processor", PARSEOP_PROCESSOR, KeywordNamed},
    {"processorobj", PARSEOP_OBJECTTYPE_PRO, KeywordPlain},
    {"pulldefault", PARSEOP_PIN_PULLDEFAULT, KeywordPlain},
    {"pulldown", PARSEOP_PIN_PULLDOWN, KeywordPlain},
    {"pullnone", PARSEOP_PIN_NOPULL, KeywordPlain},
    {"pullup", PARSEOP_PIN_PULLUP, KeywordPlain},
    {"qwordacc", PARSEOP_ACCESSTYPE_QWORD, KeywordPlain},
    {"qwordio", PARSEOP_QWORDIO, KeywordPlain},
    {"qwordmemory", PARSEOP_QWORDMEMORY, KeywordPlain},
    {"qwordspace", PARSEOP_QWORDSPACE, KeywordPlain},
    {"rawdatabuffer", PARSEOP_DATABUFFER, KeywordPlain},
    {"readonly", PARSEOP_READWRITETYPE_READONLY, KeywordPlain},
    {"readwrite", PARSEOP_READWRITETYPE_BOTH, KeywordPlain},
    {"refof", PARSEOP_REFOF, KeywordExecutable},
    {"register", PARSEOP_REGISTER, KeywordPlain},
    {"release", PARSEOP_RELEASE, KeywordExecutable},
    {"reset", PARSEOP_RESET, KeywordExecutable},
    {"resourceconsumer", PARSEOP_RESOURCETYPE_CONSUMER, KeywordPlain},
    {"resourceproducer", PARSEOP_RESOURCETYPE_PRODUCER, KeywordPlain},
    {"resourcetemplate", PARSEOP_RESOURCETEMPLATE, KeywordPlain},
    {"return", PARSEOP_RETURN, KeywordExecutable},
    {"revision", PARSEOP_REVISION, KeywordPlain},
    {"scope", PARSEOP_SCOPE, KeywordNamed},
    {"serialized", PARSEOP_SERIALIZERULE_SERIAL, KeywordPlain},
    {"shared", PARSEOP_SHARETYPE_SHARED, KeywordPlain},
    {"sharedandwake", PARSEOP_SHARETYPE_SHAREDWAKE, KeywordPlain},
    {"shiftleft", PARSEOP_SHIFTLEFT, KeywordExecutable},
    {"shiftright", PARSEOP_SHIFTRIGHT, KeywordExecutable},
    {"signal", PARSEOP_SIGNAL, KeywordExecutable},
    {"sizeof", PARSEOP_SIZEOF, KeywordExecutable},
    {"sleep", PARSEOP_SLEEP, KeywordExecutable},
    {"smbblock", PARSEOP_ACCESSATTRIB_BLOCK, KeywordPlain},
    {"smbblockprocesscall", PARSEOP_ACCESSATTRIB_BLOCK_CALL, KeywordPlain},
    {"smbbyte", PARSEOP_ACCESSATTRIB_BYTE, KeywordPlain},
    {"smbprocesscall", PARSEOP_ACCESSATTRIB_WORD_CALL, KeywordPlain},
    {"smbquick", PARSEOP_ACCESSATTRIB_QUICK, KeywordPlain},
    {"smbsendreceive", PARSEOP_ACCESSATTRIB_SND_RCV, KeywordPlain},
    {"smbus", PARSEOP_REGIONSPACE_SMBUS, KeywordPlain},
    {"smbword", PARSEOP_ACCESSATTRIB_WORD, KeywordPlain},
    {"sparsetranslation", PARSEOP_TRANSLATIONTYPE_SPARSE, KeywordPlain},
    {"spiserialbus", PARSEOP_SPI_SERIALBUS, KeywordPlain},
    {"stall", PARSEOP_STALL, KeywordExecutable},
    {"startdependentfn", PARSEOP_STARTDEPENDENTFN, KeywordPlain},
    {"startdependentfnnopri", PARSEOP_STARTDEPENDENTFN_NOPRI, KeywordPlain},
    {"stopbitsone", PARSEOP_STOPBITS_ONE, KeywordPlain},
    {"stopbitsoneplushalf", PARSEOP_STOPBITS_ONEPLUSHALF, KeywordPlain},
    {"stopbitstwo", PARSEOP_STOPBITS_TWO, KeywordPlain},
    {"stopbitszero", PARSEOP_STOPBITS_ZERO, KeywordPlain},
    {"store", PARSEOP_STORE, KeywordExecutable},
    {"strobj", PARSEOP_OBJECTTYPE_STR, KeywordPlain},
    {"subdecode", PARSEOP_DECODETYPE_SUB, KeywordPlain},
    {"subtract", PARSEOP_SUBTRACT, KeywordExecutable},
    {"switch", PARSEOP_SWITCH, KeywordExecutable},
    {"systemcmos", PARSEOP_REGIONSPACE_CMOS, KeywordPlain},
    {"systemio", PARSEOP_REGIONSPACE_IO, KeywordPlain},
    {"systemmemory", PARSEOP_REGIONSPACE_MEM, KeywordPlain},
    {"thermalzone", PARSEOP_THERMALZONE, KeywordNamed},
    {"thermalzoneobj", PARSEOP_OBJECTTYPE_THZ, KeywordPlain},
    {"threewiremode", PARSEOP_WIREMODE_THREE, KeywordPlain},
    {"timer", PARSEOP_TIMER, KeywordExecutable},
    {"tobcd", PARSEOP_TOBCD, KeywordExecutable},
    {"tobuffer", PARSEOP_TOBUFFER, KeywordExecutable},
    {"todecimalstring", PARSEOP_TODECIMALSTRING, KeywordExecutable},
    {"tohexstring", PARSEOP_TOHEXSTRING, KeywordExecutable},
    {"tointeger", PARSEOP_TOINTEGER, KeywordExecutable},
    {"tostring", PARSEOP_TOSTRING, KeywordExecutable},
    {"touuid", PARSEOP_TOUUID, KeywordPlain},
    {"transfer16", PARSEOP_XFERTYPE_16, KeywordPlain},
    {"transfer8", PARSEOP_XFERTYPE_8, KeywordPlain},
    {"transfer8_16", PARSEOP_XFERTYPE_8_16, KeywordPlain},
    {"typea", PARSEOP_DMATYPE_A, KeywordPlain},
    {"typeb", PARSEOP_DMATYPE_B, KeywordPlain},
    {"typef", PARSEOP_DMATYPE_F, KeywordPlain},
    {"typestatic", PARSEOP_TYPE_STATIC, KeywordPlain},
    {"typetranslation", PARSEOP_TYPE_TRANSLATION, KeywordPlain},
    {"uartserialbus", PARSEOP_UART_SERIALBUS, KeywordPlain},
    {"unicode", PARSEOP_UNICODE, KeywordPlain},
    {"unknownobj", PARSEOP_OBJECTTYPE_UNK, KeywordPlain},
    {"unload", PARSEOP_UNLOAD, KeywordExecutable},
    {"vendorlong", PARSEOP_VENDORLONG, KeywordPlain},
    {"vendorshort", PARSEOP_VENDORSHORT, KeywordPlain},
    {"wait", PARSEOP_WAIT, KeywordExecutable},
    {"while", PARSEOP_WHILE, KeywordExecutable},
    {"width128bit", PARSEOP_XFERSIZE_128, KeywordPlain},
    {"width16bit", PARSEOP_XFERSIZE_16, KeywordPlain},
    {"width256bit", PARSEOP_XFERSIZE_256, KeywordPlain},
    {"width32bit", PARSEOP_XFERSIZE_32, KeywordPlain},
    {"width64bit", PARSEOP_XFERSIZE_64, KeywordPlain},
    {"width8bit", PARSEOP_XFERSIZE_8, KeywordPlain},
    {"wordacc", PARSEOP_ACCESSTYPE_WORD, KeywordPlain},
    {"wordbusnumber", PARSEOP_WORDBUSNUMBER, KeywordPlain},
    {"wordio", PARSEOP_WORDIO, KeywordPlain},
    {"wordspace", PARSEOP_WORDSPACE, KeywordPlain},
    {"writeasones", PARSEOP_UPDATERULE_ONES, KeywordPlain},
    {"writeaszeros", PARSEOP_UPDATERULE_ZEROS, KeywordPlain},
    {"writecombining", PARSEOP_MEMTYPE_WRITECOMBINING, KeywordPlain},
    {"xor", PARSEOP_XOR, KeywordExecutable},
    {"zero", PARSEOP_ZERO, KeywordPlain},
};

constexpr int CompareText(const char* A, const char* B) {
    while (*A && *A == *B) {
        ++A;
        ++B;
    }
    return static_cast<unsigned char>(*A) - static_cast<unsigned char>(*B);
}

constexpr bool KeywordTableSorted() {
    for (size_t I = 1; I < std::size(KeywordTable); ++I) {
        if (CompareText(KeywordTable[I - 1].Spelling, KeywordTable[I].Spelling) >= 0) return false;
    }
    return true;
}

constexpr size_t CountClass(uint8_t Class) {
    size_t Count = 0;
    for (const auto& Entry : KeywordTable) Count += Entry.Class == Class;
    return Count;
}

static_assert(KeywordTableSorted());
static_assert(std::size(KeywordTable) == 316);
static_assert(CountClass(KeywordNamed) == 23 && CountClass(KeywordExecutable) == 70);

constexpr size_t MaxKeywordLength = 28;
constexpr size_t StringLimit = 4096;
constexpr size_t StringCacheBlock = 32768;
constexpr int EndOfInput = -1;

constexpr bool IsLetter(int C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
constexpr bool IsDigit(int C) { return C >= '0' && C <= '9'; }
inline bool IsHexDigit(int C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
constexpr bool IsNameStart(int C) { return IsLetter(C) || C == '_'; }
constexpr bool IsNameChar(int C) { return IsNameStart(C) || IsDigit(C); }
inline char ToLower(int C) { return static_cast<char>((C >= 'A' && C <= 'Z') ? C + ('a' - 'A') : C); }
inline char ToUpper(int C) { return static_cast<char>((C >= 'a' && C <= 'z') ? C - ('a' - 'A') : C); }
// The name characters as a table, for the scanner's run over a word.
struct CharacterSet {
    bool Is[256];
};
constexpr CharacterSet NameCharacters = [] {
    CharacterSet Set{};
    for (int C = 0; C < 256; ++C) Set.Is[C] = IsNameChar(C);
    return Set;
}();
static_assert(NameCharacters.Is['_'] && NameCharacters.Is['9'] && NameCharacters.Is['z'] && !NameCharacters.Is['.']);

inline int HexValue(int C) {
    return IsDigit(C) ? C - '0' : (C >= 'a' && C <= 'f') ? C - 'a' + 10 : C - 'A' + 10;
}

// Keywords by a hash of their spelling, open addressing with linear probing:
// the scanner looks up every word, often at several lengths.
constexpr size_t KeywordSlots = 1024;
static_assert(KeywordSlots >= 2 * std::size(KeywordTable) && (KeywordSlots & (KeywordSlots - 1)) == 0);

constexpr uint32_t HashSpelling(const char* Text, size_t Length) {
    uint32_t Hash = 2166136261u;
    for (size_t I = 0; I < Length; ++I) {
        Hash ^= static_cast<unsigned char>(Text[I]);
        Hash *= 16777619u;
    }
    return Hash;
}

struct KeywordIndex {
    uint16_t Slot[KeywordSlots];              // row + 1, 0 for an empty slot
    uint8_t Length[std::size(KeywordTable)];  // spelling length of each row
};

constexpr KeywordIndex BuildKeywordIndex() {
    KeywordIndex Index{};
    for (size_t Row = 0; Row < std::size(KeywordTable); ++Row) {
        size_t Length = std::char_traits<char>::length(KeywordTable[Row].Spelling);
        Index.Length[Row] = static_cast<uint8_t>(Length);
        size_t At = HashSpelling(KeywordTable[Row].Spelling, Length) & (KeywordSlots - 1);
        while (Index.Slot[At] != 0) At = (At + 1) & (KeywordSlots - 1);
        Index.Slot[At] = static_cast<uint16_t>(Row + 1);
    }
    return Index;
}

constexpr KeywordIndex KeywordHash = BuildKeywordIndex();

constexpr const KeywordEntry* FindKeyword(const char* Lower, size_t Length) {
    size_t At = HashSpelling(Lower, Length) & (KeywordSlots - 1);
    while (uint16_t Slot = KeywordHash.Slot[At]) {
        size_t Row = Slot - 1u;
        if (KeywordHash.Length[Row] == Length &&
            std::char_traits<char>::compare(KeywordTable[Row].Spelling, Lower, Length) == 0) {
            return &KeywordTable[Row];
        }
        At = (At + 1) & (KeywordSlots - 1);
    }
    return nullptr;
}

// Every keyword is found at its own row, and a prefix of one is not found.
constexpr bool EveryKeywordIsFound() {
    for (size_t Row = 0; Row < std::size(KeywordTable); ++Row) {
        const char* Spelling = KeywordTable[Row].Spelling;
        size_t Length = std::char_traits<char>::length(Spelling);
        if (Length > MaxKeywordLength || FindKeyword(Spelling, Length) != &KeywordTable[Row]) return false;
    }
    return FindKeyword("stor", 4) == nullptr && FindKeyword("storex", 6) == nullptr;
}
static_assert(EveryKeywordIsFound());

// One input stream with the characters read ahead of the scanner. The stream
// is read in blocks; Peeked marks the end of the characters the scanner has
// looked at, which is all the lookahead a flush hands to the line buffer (the
// rest of the block is given back to the stream).
struct InputSource {
    std::FILE* Stream = nullptr;
    std::string Ahead;
    size_t Position = 0;
    size_t Peeked = 0;
    bool Blocked = false;  // the stream can be read in blocks and sought back
};

constexpr size_t InputBlockSize = 64 * 1024;

struct InputStackEntry {
    InputSource Saved;
    uint32_t LineNumber = 0;
    const char* Filename = nullptr;
};

struct ScannerState {
    InputSource Input;
    std::vector<InputStackEntry> Stack;
    bool Ended = false;
    TokenValue Value;
    std::string Text;  // scratch for the current token's text
    char StringBuffer[StringLimit + 1] = {};
    char* CacheNext = nullptr;
    size_t CacheLeft = 0;
    const char* Filename = "";
};

ScannerState Scanner;

// Reads more of the stream behind the lookahead. False at the end of input.
bool FillInput(InputSource& In) {
    if (!In.Stream) return false;
    if (!In.Blocked) {
        int C = getc_unlocked(In.Stream);
        if (C == EOF) return false;
        In.Ahead.push_back(static_cast<char>(C));
        return true;
    }
    if (In.Position) {
        In.Ahead.erase(0, In.Position);
        In.Peeked -= std::min(In.Peeked, In.Position);
        In.Position = 0;
    }
    // Read through a block of its own rather than into a grown lookahead,
    // which would first clear a whole block that a short input never fills.
    static char Block[InputBlockSize];
    size_t Count = std::fread(Block, 1, InputBlockSize, In.Stream);
    In.Ahead.append(Block, Count);
    return Count != 0;
}

// Refills the lookahead until it holds Index + 1 characters.
[[gnu::noinline]] int PeekRefill(size_t Index) {
    InputSource& In = Scanner.Input;
    while (In.Ahead.size() - In.Position <= Index) {
        if (!FillInput(In)) return EndOfInput;
    }
    size_t At = In.Position + Index;
    if (At >= In.Peeked) In.Peeked = At + 1;
    return static_cast<unsigned char>(In.Ahead[At]);
}

// The scanner looks at every character several times: the common case, a
// character already in the lookahead, stays inline.
[[gnu::always_inline]] inline int Peek(size_t Index) {
    InputSource& In = Scanner.Input;
    size_t At = In.Position + Index;
    if (At >= In.Ahead.size()) [[unlikely]] return PeekRefill(Index);
    if (At >= In.Peeked) In.Peeked = At + 1;
    return static_cast<unsigned char>(In.Ahead[At]);
}

[[gnu::always_inline]] inline int Get() {
    int C = Peek(0);
    if (C == EndOfInput) return C;
    InputSource& In = Scanner.Input;
    if (++In.Position == In.Ahead.size()) {
        In.Ahead.clear();
        In.Position = 0;
        In.Peeked = 0;
    }
    return C;
}

void BeginInput(InputSource& In, std::FILE* Stream) {
    In = InputSource{};
    In.Stream = Stream;
    In.Blocked = Stream && std::ftell(Stream) >= 0;
}

// Consumes one character into the line buffer.
// InsertIntoLineBuffer's common case, inline for the scanner's own
// characters: anything but a tab, a line end or 0xFF, with room in the line.
[[gnu::always_inline]] inline void KeepCharacter(int C) {
    if (C != '\t' && C != '\n' && C != 0xFF && Lines.CurrentLine &&
        Globals.LineBufferPosition + 2 < Settings.LineBufferSize) {
        ++Globals.InputByteCount;
        Lines.CurrentLine[Globals.LineBufferPosition++] = static_cast<char>(C);
        ++Globals.CurrentColumn;
        return;
    }
    InsertIntoLineBuffer(C);
}

[[gnu::always_inline]] inline int Take() {
    int C = Get();
    if (C != EndOfInput) KeepCharacter(C);
    return C;
}

void TakeCount(size_t Count) {
    for (size_t I = 0; I < Count; ++I) Take();
}

// Takes Count characters the scanner has already looked at and knows to be
// ordinary (no tab, line end or 0xFF) with one copy into the line buffer:
// blanks and words are most of the input. Near the end of the line buffer
// they go one by one, so that its growth and flushing stay in one place.
void TakePlainRun(size_t Count) {
    InputSource& In = Scanner.Input;
    if (!Lines.CurrentLine || In.Position + Count > In.Ahead.size() ||
        uint64_t{Globals.LineBufferPosition} + Count + 2 > Settings.LineBufferSize) {
        TakeCount(Count);
        return;
    }
    std::memcpy(Lines.CurrentLine + Globals.LineBufferPosition, In.Ahead.data() + In.Position, Count);
    const auto Added = static_cast<uint32_t>(Count);
    Globals.LineBufferPosition += Added;
    Globals.InputByteCount += Added;
    Globals.CurrentColumn += Added;
    In.Position += Count;
    if (In.Peeked < In.Position) In.Peeked = In.Position;
    if (In.Position == In.Ahead.size()) {
        In.Ahead.clear();
        In.Position = 0;
        In.Peeked = 0;
    }
}

// Takes the blanks at the scanner's position that are already in the lookahead.
void TakeBlanks() {
    const InputSource& In = Scanner.Input;
    size_t End = In.Position;
    while (End < In.Ahead.size() && In.Ahead[End] == ' ') ++End;
    TakePlainRun(End - In.Position);
}

void Report(uint8_t Level, uint8_t Id, const char* Text) {
    ReportAtPosition(Level, Id, Globals.CurrentLineNumber, Globals.LogicalLineNumber, Globals.CurrentLineOffset,
                     Globals.CurrentColumn, Scanner.Filename, Text);
}

void SetFilename(const char* Name) {
    Scanner.Filename = Name;
    Globals.CurrentFilename = Name;
}

// Block comment: the opening "/*" is next in the input.
bool ScanBlockComment() {
    TakeCount(2);
    int Previous = 0;
    for (;;) {
        int C = Take();
        if (C == EndOfInput) {
            Report(LevelError, AslMessage::EarlyEof, nullptr);
            return false;
        }
        if (C == '*' && Previous == '/') Report(LevelWarning, AslMessage::NestedComment, nullptr);
        if (C == '/' && Previous == '*') return true;
        Previous = C;
    }
}

void ScanLineComment() {
    TakeCount(2);
    for (;;) {
        int C = Get();
        if (C == '\n' || C == EndOfInput) break;
        InsertIntoLineBuffer(C);
    }
    InsertIntoLineBuffer('\n');
}

// String literal: the opening quote is next. False when the token stream ends.
bool ScanString() {
    Take();
    size_t Length = 0;
    auto Add = [&Length](int C) -> bool {
        Scanner.StringBuffer[Length++] = static_cast<char>(C);
        if (Length >= StringLimit) {
            Report(LevelError, AslMessage::StringLength, "Max length 4096");
            return false;
        }
        return true;
    };
    for (;;) {
        int C = Take();
        if (C == EndOfInput) {
            Report(LevelError, AslMessage::EarlyEof, nullptr);
            return false;
        }
        if (C == '"') break;
        if (C != '\\') {
            if (!Add(C)) return false;
            continue;
        }
        int E = Take();
        int Escaped = -1;
        switch (E) {
            case EndOfInput:
                Report(LevelError, AslMessage::EarlyEof, nullptr);
                return false;
            case '"': case '\'': case '\\': Escaped = E; break;
            case 'a': Escaped = 7; break;
            case 'b': Escaped = 8; break;
            case 'f': Escaped = 12; break;
            case 'n': Escaped = 10; break;
            case 'r': Escaped = 13; break;
            case 't': Escaped = 9; break;
            case 'v': Escaped = 11; break;
            default: break;
        }
        if (Escaped >= 0) {
            if (!Add(Escaped)) return false;
            continue;
        }
        int Number = -1;
        if (E == 'x') {
            Number = 0;
            for (int Count = 0; Count < 2 && IsHexDigit(Peek(0)); ++Count) Number = Number * 16 + HexValue(Take());
        } else if (E >= '0' && E <= '7') {
            Number = E - '0';
            for (int Count = 1; Count < 3 && Peek(0) >= '0' && Peek(0) <= '7'; ++Count) {
                Number = Number * 8 + (Take() - '0');
            }
        }
        if (Number < 0) {
            Report(LevelWarning, AslMessage::InvalidEscape, nullptr);
            if (!Add(E)) return false;
        } else if (Number == 0 || Number >= 128) {
            Report(LevelWarning, AslMessage::InvalidString, nullptr);
        } else if (!Add(Number)) {
            return false;
        }
    }
    Scanner.Value.String = CacheString(std::string_view(Scanner.StringBuffer, Length));
    return true;
}

// "#line N "file"": the marker itself is next in the input.
void ScanLineMarker() {
    for (int I = 0; I < 5; ++I) Get();
    char* Buffer = Lines.CurrentLine;
    size_t Capacity = Buffer && Settings.LineBufferSize > 0 ? Settings.LineBufferSize - 1 : 0;
    size_t Length = 0;
    for (;;) {
        int C = Get();
        if (C == '\n' || C == EndOfInput) break;
        if (Length < Capacity) Buffer[Length++] = static_cast<char>(C);
    }
    std::string_view Line(Buffer ? Buffer : "", Length);
    auto IsBlank = [](char C) { return C == ' ' || C == '\t' || C == '\r'; };
    size_t Start = 0;
    while (Start < Line.size() && IsBlank(Line[Start])) ++Start;
    size_t End = Start;
    while (End < Line.size() && !IsBlank(Line[End])) ++End;
    Globals.CurrentColumn = 0;
    if (End > Start) {
        std::string Word(Line.substr(Start, End - Start));
        uint32_t NewLine = static_cast<uint32_t>(ConvertIntegerLiteral(Word));
        if (NewLine > Globals.CurrentLineNumber) {
            // The source copy gets blank lines up to the new number. A hostile
            // "#line 4000000000" would ask for gigabytes of them; past a
            // million the copy stops growing (diagnostics find their lines by
            // byte offset, not by counting lines).
            constexpr uint32_t MaxLinePadding = 1000000;
            uint32_t Padding = NewLine - Globals.CurrentLineNumber;
            if (Padding > MaxLinePadding) Padding = MaxLinePadding;
            static const std::string Newlines(4096, '\n');
            for (uint32_t Left = Padding; Left > 0;) {
                uint32_t Chunk = Left < Newlines.size() ? Left : static_cast<uint32_t>(Newlines.size());
                if (FileTable[FileSource].Handle) WriteToFile(FileSource, Newlines.data(), Chunk);
                Left -= Chunk;
            }
            Globals.CurrentColumn += Padding;
        }
        DebugPrint(1, "\n#line: New line number %u (old %u)\n", NewLine, Globals.LogicalLineNumber);
        Globals.CurrentLineNumber = NewLine;
        Globals.LogicalLineNumber = NewLine;
        Start = End;
        auto IsSeparator = [&IsBlank](char C) { return IsBlank(C) || C == '"'; };
        while (Start < Line.size() && IsSeparator(Line[Start])) ++Start;
        End = Start;
        while (End < Line.size() && !IsSeparator(Line[End])) ++End;
        if (End > Start) {
            const char* Name = CacheString(Line.substr(Start, End - Start));
            DebugPrint(1, "\n#line: New filename %s (old %s)\n", Name, Scanner.Filename);
            SetFilename(Name);
        }
    }
    Globals.CurrentLineOffset += Globals.CurrentColumn;
    Globals.CurrentColumn = 0;
    Globals.LineBufferPosition = 0;
}

int ScanInteger() {
    std::string& Text = Scanner.Text;
    Text.clear();
    if (Peek(0) == '0' && (Peek(1) == 'x' || Peek(1) == 'X') && IsHexDigit(Peek(2))) {
        Text.push_back(static_cast<char>(Take()));
        Text.push_back(static_cast<char>(Take()));
        while (IsHexDigit(Peek(0))) Text.push_back(static_cast<char>(Take()));
    } else {
        while (IsDigit(Peek(0))) Text.push_back(static_cast<char>(Take()));
    }
    Scanner.Value.Integer = ConvertIntegerLiteral(Text);
    return PARSEOP_INTEGER;
}

// Name path: prefix characters and/or dotted segments; the decision that a
// path starts here has been made by the caller.
int ScanNamePath() {
    std::string& Text = Scanner.Text;
    Text.clear();
    if (Peek(0) == '\\') {
        Text.push_back(static_cast<char>(Take()));
    } else {
        while (Peek(0) == '^') Text.push_back(static_cast<char>(Take()));
    }
    while (IsNameStart(Peek(0))) {
        size_t Count = 0;
        while (Count < 4 && IsNameChar(Peek(0))) {
            Text.push_back(ToUpper(Take()));
            ++Count;
        }
        if (IsNameChar(Peek(0))) break;  // a longer run ends the path here
        if (Peek(0) != '.' || !IsNameStart(Peek(1))) break;
        Text.push_back(static_cast<char>(Take()));
    }
    Scanner.Value.String = CacheString(Text);
    DebugPrint(1, "NameString: %s\n", Scanner.Value.String);
    return PARSEOP_NAMESTRING;
}

// A run of name characters: keyword, name segment or the start of a path,
// whichever is the longest match (a keyword wins a tie).
int ScanWord() {
    // The run's characters, as far as a keyword can reach.
    char Word[MaxKeywordLength + 1];
    size_t Run = 0;
    InputSource& In = Scanner.Input;
    if (In.Ahead.size() - In.Position > MaxKeywordLength + 1) {
        // Every character the run can look at is in the lookahead: read it in
        // place and mark as looked at what the loop below would have.
        const char* Ahead = In.Ahead.data() + In.Position;
        while (Run < MaxKeywordLength + 1 && NameCharacters.Is[static_cast<unsigned char>(Ahead[Run])]) {
            Word[Run] = Ahead[Run];
            ++Run;
        }
        In.Peeked = std::max(In.Peeked, In.Position + std::min(Run, MaxKeywordLength) + 1);
    } else {
        for (int C = Peek(0); Run < MaxKeywordLength + 1 && IsNameChar(C); C = Peek(Run)) {
            Word[Run++] = static_cast<char>(C);
            if (Run == MaxKeywordLength + 1) break;
        }
    }
    if (Run <= 4 && Peek(Run) == '.' && IsNameStart(Peek(Run + 1))) return ScanNamePath();
    char Lower[MaxKeywordLength + 1];
    size_t Limit = std::min(Run, MaxKeywordLength);
    for (size_t I = 0; I < Limit; ++I) Lower[I] = ToLower(static_cast<unsigned char>(Word[I]));
    size_t Segment = std::min<size_t>(Run, 4);
    for (size_t Length = Limit; Length >= Segment && Length > 0; --Length) {
        const KeywordEntry* Entry = FindKeyword(Lower, Length);
        if (!Entry) continue;
        TakePlainRun(Length);
        if (Entry->Class != KeywordPlain) {
            ++Globals.TotalKeywords;
            if (Entry->Class == KeywordNamed) {
                ++Globals.TotalNamedObjects;
            } else {
                ++Globals.TotalExecutableOpcodes;
            }
        }
        return Entry->Code;
    }
    char Name[5] = {'_', '_', '_', '_', '\0'};
    for (size_t I = 0; I < Segment; ++I) Name[I] = ToUpper(static_cast<unsigned char>(Word[I]));
    TakePlainRun(Segment);
    Scanner.Value.String = CacheString(Name);
    DebugPrint(1, "NameSeg: %s\n", Scanner.Value.String);
    return PARSEOP_NAMESEG;
}

}  // namespace

uint16_t LookupKeyword(std::string_view Text) {
    if (Text.empty() || Text.size() > MaxKeywordLength) return 0;
    char Lower[MaxKeywordLength];
    for (size_t I = 0; I < Text.size(); ++I) Lower[I] = ToLower(static_cast<unsigned char>(Text[I]));
    const KeywordEntry* Entry = FindKeyword(Lower, Text.size());
    return Entry ? Entry->Code : 0;
}

char* CacheString(std::string_view Text) {
    size_t Needed = Text.size() + 1;
    if (Scanner.CacheLeft < Needed) {
        size_t Size = StringCacheBlock + Needed;
        Scanner.CacheNext = static_cast<char*>(CompilerAlloc(Size));
        Scanner.CacheLeft = Size;
    }
    char* Result = Scanner.CacheNext;
    if (!Text.empty()) std::memcpy(Result, Text.data(), Text.size());
    Result[Text.size()] = '\0';
    Scanner.CacheNext += Needed;
    Scanner.CacheLeft -= Needed;
    return Result;
}

void ForgetStringCache() {
    Scanner.CacheNext = nullptr;
    Scanner.CacheLeft = 0;
    SetFilename("");
}

const char* LexerFilename() { return Scanner.Filename; }

void LexerBegin(std::FILE* Stream) {
    BeginInput(Scanner.Input, Stream);
    Scanner.Stack.clear();
    Scanner.Ended = false;
    Scanner.Value = TokenValue{};
    const std::string& Name =
        FileTable[FileInput].Filename.empty() ? Globals.CurrentFilename : FileTable[FileInput].Filename;
    SetFilename(CacheString(Name));
}

void BeginStringInput(std::string_view Text, const std::string& Filename) {
    ResetCompilerGlobals();
    if (!Lines.CurrentLine) AllocateLineBuffers();
    for (OutputFileId Id : {FileInput, FileSource}) {
        if (FileTable[Id].Handle) std::fclose(FileTable[Id].Handle);
        FileTable[Id].Handle = std::tmpfile();
    }
    if (FileTable[FileInput].Handle) {
        std::fwrite(Text.data(), 1, Text.size(), FileTable[FileInput].Handle);
        std::rewind(FileTable[FileInput].Handle);
    }
    FileTable[FileInput].Filename = Filename;
    Globals.CurrentFilename = Filename;
    Globals.CurrentLineNumber = 1;
    LexerBegin(FileTable[FileInput].Handle);
}

const TokenValue& LastTokenValue() { return Scanner.Value; }

void LexerFlushLookahead() {
    InputSource& In = Scanner.Input;
    size_t End = std::max(In.Position, std::min(In.Peeked, In.Ahead.size()));
    for (size_t I = In.Position; I < End; ++I) InsertIntoLineBuffer(static_cast<unsigned char>(In.Ahead[I]));
    // Characters read in the last block but never looked at stay in the
    // stream for whoever reads it next.
    size_t Unread = In.Ahead.size() - End;
    if (Unread && In.Stream) std::fseek(In.Stream, -static_cast<long>(Unread), SEEK_CUR);
    In.Ahead.clear();
    In.Position = 0;
    In.Peeked = 0;
}

int NextToken() {
    for (;;) {
        if (Scanner.Ended) return 0;
        int C = Peek(0);
        switch (C) {
            case EndOfInput:
                if (PopInputFile() == 0) return PARSEOP_INCLUDE_END;
                return 0;
            case ' ':
                TakeBlanks();
                continue;
            case '\t': case '\r': case '\n':
                Take();
                continue;
            case '/':
                if (Peek(1) == '*') {
                    if (!ScanBlockComment()) Scanner.Ended = true;
                    continue;
                }
                if (Peek(1) == '/') {
                    ScanLineComment();
                    continue;
                }
                [[fallthrough]];
            case '*':
                Take();
                Report(LevelError, AslMessage::Syntax, "Parse error, expecting ASL keyword or name");
                continue;
            case '"':
                if (!ScanString()) {
                    Scanner.Ended = true;
                    continue;
                }
                return PARSEOP_STRING_LITERAL;
            case ';': case '{': case '}': case ',': case '(': case ')':
                Take();
                return C;
            case '\\': case '^':
                return ScanNamePath();
            case '#':
                if (ToLower(Peek(1)) == 'l' && ToLower(Peek(2)) == 'i' && ToLower(Peek(3)) == 'n' &&
                    ToLower(Peek(4)) == 'e') {
                    ScanLineMarker();
                    continue;
                }
                break;
            default:
                if (IsDigit(C)) return ScanInteger();
                if (IsNameStart(C)) return ScanWord();
                break;
        }
        Take();
        char Text[64];
        std::snprintf(Text, sizeof(Text), "Invalid character (0x%2.2X), expecting ASL keyword or name", C);
        Report(LevelError, AslMessage::Syntax, Text);
    }
}

uint64_t ConvertIntegerLiteral(std::string_view Text) {
    size_t I = 0;
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
        Negative = Text[I] == '-';
        ++I;
    }
    uint32_t Base = 10;
    AslStatus Failure = AE_BAD_DECIMAL_CONSTANT;
    if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Base = 16;
        Failure = AE_BAD_HEX_CONSTANT;
        I += 2;
    } else if (I < Text.size() && Text[I] == '0') {
        Base = 8;
        Failure = AE_BAD_OCTAL_CONSTANT;
    }
    uint64_t Value = 0;
    for (; I < Text.size(); ++I) {
        int C = static_cast<unsigned char>(Text[I]);
        uint32_t Digit = IsDigit(C) ? C - '0' : IsHexDigit(C) ? HexValue(C) : 99;
        if (Digit >= Base || Value > (UINT64_MAX - Digit) / Base) {
            char Message[64];
            std::snprintf(Message, sizeof(Message), "%s %s\n", "Conversion error:", FormatStatus(Failure));
            Report(LevelError, AslMessage::Syntax, Message);
            return 0;
        }
        Value = Value * Base + Digit;
    }
    return Negative ? ~Value + 1 : Value;
}

int PopInputFile() {
    DebugPrint(1, "\nPop InputFile Stack, Fnode %p\n\n",
               Scanner.Stack.empty() ? nullptr : static_cast<void*>(&Scanner.Stack.back()));
    if (Scanner.Stack.empty()) return -1;
    InputStackEntry& Entry = Scanner.Stack.back();
    if (Scanner.Input.Stream) std::fclose(Scanner.Input.Stream);
    Scanner.Input = std::move(Entry.Saved);
    Globals.CurrentLineNumber = Entry.LineNumber;
    SetFilename(Entry.Filename);
    Scanner.Stack.pop_back();
    return 0;
}

void PushInputFile(std::FILE* Stream, const std::string& Filename) {
    InputStackEntry Entry;
    Entry.Saved = std::move(Scanner.Input);
    Entry.LineNumber = Globals.CurrentLineNumber;
    Entry.Filename = Scanner.Filename;
    Scanner.Stack.push_back(std::move(Entry));
    BeginInput(Scanner.Input, Stream);
    DebugPrint(1, "\nPush InputFile Stack, returning %p\n\n", static_cast<void*>(&Scanner.Stack.back()));
    SetFilename(CacheString(Filename));
    Globals.CurrentLineNumber = 1;
}

void InsertIntoLineBuffer(int Character) {
    if (Character == EOF || Character == 0xFF) return;
    ++Globals.InputByteCount;
    // Most characters are neither tabs nor line ends and fit the line.
    if (Character != '\t' && Character != '\n' && Lines.CurrentLine &&
        Globals.LineBufferPosition + 2 < Settings.LineBufferSize) {
        Lines.CurrentLine[Globals.LineBufferPosition++] = static_cast<char>(Character);
        ++Globals.CurrentColumn;
        return;
    }
    int Count = 1;
    char Stored = static_cast<char>(Character);
    if (Character == '\t') {
        Count = 4 - static_cast<int>(Globals.CurrentColumn % 4);
        Stored = ' ';
    }
    for (int I = 0; I < Count; ++I) {
        if (Lines.CurrentLine && Globals.LineBufferPosition < Settings.LineBufferSize) {
            Lines.CurrentLine[Globals.LineBufferPosition] = Stored;
        }
        ++Globals.LineBufferPosition;
        ++Globals.CurrentColumn;
        if (Character == '\n' || Globals.LineBufferPosition >= Settings.LineBufferSize - 1) FinishLine();
    }
}

void FinishLine() {
    uint32_t Length = std::min(Globals.LineBufferPosition, Settings.LineBufferSize);
    if (Length && Lines.CurrentLine && FileTable[FileSource].Handle) WriteToFile(FileSource, Lines.CurrentLine, Length);
    Globals.CurrentLineOffset += Globals.CurrentColumn;
    ++Globals.CurrentLineNumber;
    ++Globals.LogicalLineNumber;
    Globals.CurrentColumn = 0;
    Globals.LineBufferPosition = 0;
}

}  // namespace velt
