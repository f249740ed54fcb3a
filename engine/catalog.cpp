// engine/catalog.cpp: the opcode table, its two byte indexes and the lookup.
#include "engine/catalog.h"

#include <array>
#include <iterator>

#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/namespace.h"

namespace velt {

namespace {

// DebugPrint receives this label as its module argument, so it is the tag given for messages
// raised here.
constexpr const char* ModuleName = "psopinfo";
// The same component goes to DebugEnabled and to DebugPrint in PsGetUnknownOpcodeInfo, so the
// early test and the print are governed by one setting. Change both uses together.
constexpr uint32_t ModuleComponent = ComponentParser;

// Short spellings for the table below.
constexpr ParseArgType ByteData = ParseArgType::ByteData;
// These aliases keep each table row on one line. They are plain constants of the scoped enum, so
// passing one to R() instead of P() does not compile unless the types convert.
constexpr ParseArgType ByteList = ParseArgType::ByteList;
constexpr ParseArgType AsciiCharList = ParseArgType::AsciiCharList;
constexpr ParseArgType DataObject = ParseArgType::DataObject;
constexpr ParseArgType DataObjectList = ParseArgType::DataObjectList;
constexpr ParseArgType DWordData = ParseArgType::DWordData;
constexpr ParseArgType FieldList = ParseArgType::FieldList;
constexpr ParseArgType DeclName = ParseArgType::DeclName;
constexpr ParseArgType NameString = ParseArgType::NameString;
constexpr ParseArgType ObjectList = ParseArgType::ObjectList;
constexpr ParseArgType PkgLength = ParseArgType::PkgLength;
constexpr ParseArgType SuperName = ParseArgType::SuperName;
constexpr ParseArgType Target = ParseArgType::Target;
constexpr ParseArgType TermArg = ParseArgType::TermArg;
constexpr ParseArgType TermList = ParseArgType::TermList;
constexpr ParseArgType WordData = ParseArgType::WordData;
constexpr ParseArgType QWordData = ParseArgType::QWordData;
constexpr ParseArgType SimpleName = ParseArgType::SimpleName;

// The Class prefix is needed because the using-enum below brings in OpcodeType names without
// qualification, and some are spelled the same in both enums. Row 62, for instance, holds
// ClassControl as its class and Control as its type, and row 100 holds ClassMethodCall and
// MethodCall.
constexpr OpcodeClass ClassExecute = OpcodeClass::Execute;
constexpr OpcodeClass ClassCreate = OpcodeClass::Create;
constexpr OpcodeClass ClassArgument = OpcodeClass::Argument;
constexpr OpcodeClass ClassNamedObject = OpcodeClass::NamedObject;
constexpr OpcodeClass ClassControl = OpcodeClass::Control;
constexpr OpcodeClass ClassAscii = OpcodeClass::Ascii;
constexpr OpcodeClass ClassPrefix = OpcodeClass::Prefix;
constexpr OpcodeClass ClassInternal = OpcodeClass::Internal;
constexpr OpcodeClass ClassReturnValue = OpcodeClass::ReturnValue;
constexpr OpcodeClass ClassMethodCall = OpcodeClass::MethodCall;
constexpr OpcodeClass ClassUnknown = OpcodeClass::Unknown;

using enum OpcodeType;

// Packs parse arguments five bits each, with the first one listed in the lowest bits. A reader
// that takes the low code and shifts therefore meets them in the order they are written. Match in
// row 50 starts with TermArg (14) and ByteData (1), so its low ten bits are 14 | (1 << 5) = 46.
constexpr uint32_t P(std::initializer_list<ParseArgType> Args) { return PackParseArgs(Args); }
// Packs operand requirements five bits each in the opposite order to P(): the last one listed
// lands in the lowest bits. Store lists NeedDataRefObject then NeedTargetRef and becomes
// (NeedDataRefObject << 5) | NeedTargetRef. The two lists need not line up one for one:
// OperationRegion in row 88 has four parse arguments but two operand requirements.
constexpr uint32_t R(std::initializer_list<RequiredOperandType> Operands) { return PackRequiredOperands(Operands); }
// A marker meaning that there is no list, distinct from 0, which is a list that ends at once.
// Continue in row 122 uses both: 0 for its parse arguments and None for its operands. ListIsValid
// accepts either.
constexpr uint32_t None = NoOperandList;

// Rows 107 to 109 stand for groups of byte values rather than one opcode.
constexpr uint32_t NoOpcode = 0xFFFFFFFF;

// Ties an opcode to its description while the indexes are built. Row position matters: the
// OpcodeRow constants and several asserts below refer to rows by number, so a row inserted in the
// middle shifts those after it and breaks them. A new row belongs at the end, with OpcodeRowCount
// raised to match.
struct CatalogRow {
    // Thirty-two bits wide so that NoOpcode can lie outside the 16-bit range accepted by the
    // public functions. No opcode passed to them can equal it.
    uint32_t Opcode;
    // Pointers to this member are handed out through OpcodeRowInfo and the functions below. They
    // stay valid for the whole run because the table has static storage.
    OpcodeInfo Info;
};

// clang-format off
constexpr CatalogRow Catalog[] = {
    /*   0 */ {AML_ZERO_OP, {"Zero", 0, 0, 0x2000, TypeInteger, ClassArgument, Constant}},
    /*   1 */ {AML_ONE_OP, {"One", 0, 0, 0x2000, TypeInteger, ClassArgument, Constant}},
    /*   2 */ {AML_ALIAS_OP, {"Alias", P({NameString, DeclName}), None, 0x13C0, TypeAlias, ClassNamedObject, NamedSimple}},
    /*   3 */ {AML_NAME_OP, {"Name", P({DeclName, DataObject}), None, 0x13C0, TypeAny, ClassNamedObject, NamedComplex}},
    /*   4 */ {AML_BYTECONST_OP, {"ByteConst", P({ByteData}), None, 0x2000, TypeInteger, ClassArgument, Literal}},
    /*   5 */ {AML_WORDCONST_OP, {"WordConst", P({WordData}), None, 0x2000, TypeInteger, ClassArgument, Literal}},
    /*   6 */ {AML_DWORDCONST_OP, {"DwordConst", P({DWordData}), None, 0x2000, TypeInteger, ClassArgument, Literal}},
    /*   7 */ {AML_STRING_OP, {"String", P({AsciiCharList}), None, 0x2000, TypeString, ClassArgument, Literal}},
    /*   8 */ {AML_SCOPE_OP, {"Scope", P({PkgLength, DeclName, TermList}), None, 0x13C0, TypeScope, ClassNamedObject, NamedNoObject}},
    /*   9 */ {AML_BUFFER_OP, {"Buffer", P({PkgLength, TermArg, ByteList}), R({NeedInteger}), 0x3020, TypeBuffer, ClassCreate, CreateObject}},
    /*  10 */ {AML_PACKAGE_OP, {"Package", P({PkgLength, ByteData, DataObjectList}), R({NeedInteger}), 0x3020, TypePackage, ClassCreate, CreateObject}},
    /*  11 */ {AML_METHOD_OP, {"Method", P({PkgLength, DeclName, ByteData, TermList}), None, 0x13E0, TypeMethod, ClassNamedObject, NamedComplex}},
    /*  12 */ {AML_LOCAL0, {"Local0", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  13 */ {AML_LOCAL1, {"Local1", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  14 */ {AML_LOCAL2, {"Local2", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  15 */ {AML_LOCAL3, {"Local3", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  16 */ {AML_LOCAL4, {"Local4", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  17 */ {AML_LOCAL5, {"Local5", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  18 */ {AML_LOCAL6, {"Local6", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  19 */ {AML_LOCAL7, {"Local7", 0, 0, 0x0000, TypeReference, ClassArgument, LocalVariable}},
    /*  20 */ {AML_ARG0, {"Arg0", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  21 */ {AML_ARG1, {"Arg1", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  22 */ {AML_ARG2, {"Arg2", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  23 */ {AML_ARG3, {"Arg3", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  24 */ {AML_ARG4, {"Arg4", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  25 */ {AML_ARG5, {"Arg5", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  26 */ {AML_ARG6, {"Arg6", 0, 0, 0x0000, TypeReference, ClassArgument, MethodArgument}},
    /*  27 */ {AML_STORE_OP, {"Store", P({TermArg, SuperName}), R({NeedDataRefObject, NeedTargetRef}), 0x1C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  28 */ {AML_REFOF_OP, {"RefOf", P({SuperName}), R({NeedObjectRef}), 0x1400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  29 */ {AML_ADD_OP, {"Add", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  30 */ {AML_CONCATENATE_OP, {"Concatenate", P({TermArg, TermArg, Target}), R({NeedComputeData, NeedComputeData, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  31 */ {AML_SUBTRACT_OP, {"Subtract", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  32 */ {AML_INCREMENT_OP, {"Increment", P({SuperName}), R({NeedTargetRef}), 0x3400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  33 */ {AML_DECREMENT_OP, {"Decrement", P({SuperName}), R({NeedTargetRef}), 0x3400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  34 */ {AML_MULTIPLY_OP, {"Multiply", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  35 */ {AML_DIVIDE_OP, {"Divide", P({TermArg, TermArg, Target, Target}), R({NeedInteger, NeedInteger, NeedTargetRef, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_2A_2T_1R}},
    /*  36 */ {AML_SHIFTLEFT_OP, {"ShiftLeft", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  37 */ {AML_SHIFTRIGHT_OP, {"ShiftRight", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  38 */ {AML_AND_OP, {"And", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  39 */ {AML_NAND_OP, {"NAnd", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  40 */ {AML_OR_OP, {"Or", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  41 */ {AML_NOR_OP, {"NOr", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  42 */ {AML_XOR_OP, {"XOr", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C04, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  43 */ {AML_NOT_OP, {"Not", P({TermArg, Target}), R({NeedInteger, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  44 */ {AML_FINDSETLEFTBIT_OP, {"FindSetLeftBit", P({TermArg, Target}), R({NeedInteger, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  45 */ {AML_FINDSETRIGHTBIT_OP, {"FindSetRightBit", P({TermArg, Target}), R({NeedInteger, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  46 */ {AML_DEREFOF_OP, {"DerefOf", P({TermArg}), R({NeedRefOrString}), 0x1400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  47 */ {AML_NOTIFY_OP, {"Notify", P({SuperName, TermArg}), R({NeedDeviceRef, NeedInteger}), 0x1000, TypeAny, ClassExecute, Execute_2A_0T_0R}},
    /*  48 */ {AML_SIZEOF_OP, {"SizeOf", P({SuperName}), R({NeedDataObject}), 0x5400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  49 */ {AML_INDEX_OP, {"Index", P({TermArg, TermArg, Target}), R({NeedComplexObject, NeedInteger, NeedTargetRef}), 0x1C00, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /*  50 */ {AML_MATCH_OP, {"Match", P({TermArg, ByteData, TermArg, ByteData, TermArg, TermArg}), R({NeedPackage, NeedInteger, NeedComputeData, NeedInteger, NeedComputeData, NeedInteger}), 0x3400, TypeAny, ClassExecute, Execute_6A_0T_1R}},
    /*  51 */ {AML_CREATEDWORDFIELD_OP, {"CreateDWordField", P({TermArg, TermArg, DeclName}), R({NeedBuffer, NeedInteger, NeedReference}), 0x12A8, TypeBufferField, ClassCreate, CreateField}},
    /*  52 */ {AML_CREATEWORDFIELD_OP, {"CreateWordField", P({TermArg, TermArg, DeclName}), R({NeedBuffer, NeedInteger, NeedReference}), 0x12A8, TypeBufferField, ClassCreate, CreateField}},
    /*  53 */ {AML_CREATEBYTEFIELD_OP, {"CreateByteField", P({TermArg, TermArg, DeclName}), R({NeedBuffer, NeedInteger, NeedReference}), 0x12A8, TypeBufferField, ClassCreate, CreateField}},
    /*  54 */ {AML_CREATEBITFIELD_OP, {"CreateBitField", P({TermArg, TermArg, DeclName}), R({NeedBuffer, NeedInteger, NeedReference}), 0x12A8, TypeBufferField, ClassCreate, CreateField}},
    /*  55 */ {AML_OBJECTTYPE_OP, {"ObjectType", P({SuperName}), R({NeedAnyType}), 0x5400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  56 */ {AML_LAND_OP, {"LAnd", P({TermArg, TermArg}), R({NeedInteger, NeedInteger}), 0x3402, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  57 */ {AML_LOR_OP, {"LOr", P({TermArg, TermArg}), R({NeedInteger, NeedInteger}), 0x3402, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  58 */ {AML_LNOT_OP, {"LNot", P({TermArg}), R({NeedInteger}), 0x3400, TypeAny, ClassExecute, Execute_1A_0T_1R}},
    /*  59 */ {AML_LEQUAL_OP, {"LEqual", P({TermArg, TermArg}), R({NeedComputeData, NeedComputeData}), 0x3401, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  60 */ {AML_LGREATER_OP, {"LGreater", P({TermArg, TermArg}), R({NeedComputeData, NeedComputeData}), 0x3401, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  61 */ {AML_LLESS_OP, {"LLess", P({TermArg, TermArg}), R({NeedComputeData, NeedComputeData}), 0x3401, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  62 */ {AML_IF_OP, {"If", P({PkgLength, TermArg, TermList}), None, 0x1000, TypeAny, ClassControl, Control}},
    /*  63 */ {AML_ELSE_OP, {"Else", P({PkgLength, TermList}), None, 0x1000, TypeAny, ClassControl, Control}},
    /*  64 */ {AML_WHILE_OP, {"While", P({PkgLength, TermArg, TermList}), None, 0x1000, TypeAny, ClassControl, Control}},
    /*  65 */ {AML_NOOP_OP, {"Noop", 0, 0, 0x0000, TypeAny, ClassControl, Control}},
    /*  66 */ {AML_RETURN_OP, {"Return", P({TermArg}), None, 0x1000, TypeAny, ClassControl, Control}},
    /*  67 */ {AML_BREAK_OP, {"Break", 0, 0, 0x0000, TypeAny, ClassControl, Control}},
    /*  68 */ {AML_BREAKPOINT_OP, {"BreakPoint", 0, 0, 0x0000, TypeAny, ClassControl, Control}},
    /*  69 */ {AML_ONES_OP, {"Ones", 0, 0, 0x2000, TypeInteger, ClassArgument, Constant}},
    /*  70 */ {AML_MUTEX_OP, {"Mutex", P({DeclName, ByteData}), None, 0x13C0, TypeMutex, ClassNamedObject, NamedSimple}},
    /*  71 */ {AML_EVENT_OP, {"Event", P({DeclName}), None, 0x03C0, TypeEvent, ClassNamedObject, NamedSimple}},
    /*  72 */ {AML_CONDREFOF_OP, {"CondRefOf", P({SuperName, SuperName}), R({NeedObjectRef, NeedTargetRef}), 0x1C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  73 */ {AML_CREATEFIELD_OP, {"CreateField", P({TermArg, TermArg, TermArg, DeclName}), R({NeedBuffer, NeedInteger, NeedInteger, NeedReference}), 0x12B8, TypeBufferField, ClassCreate, CreateField}},
    /*  74 */ {AML_LOAD_OP, {"Load", P({NameString, SuperName}), R({NeedRegionOrBuffer, NeedTargetRef}), 0x1800, TypeAny, ClassExecute, Execute_1A_1T_0R}},
    /*  75 */ {AML_STALL_OP, {"Stall", P({TermArg}), R({NeedInteger}), 0x1000, TypeAny, ClassExecute, Execute_1A_0T_0R}},
    /*  76 */ {AML_SLEEP_OP, {"Sleep", P({TermArg}), R({NeedInteger}), 0x1000, TypeAny, ClassExecute, Execute_1A_0T_0R}},
    /*  77 */ {AML_ACQUIRE_OP, {"Acquire", P({SuperName, WordData}), R({NeedMutex, NeedInteger}), 0x1400, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  78 */ {AML_SIGNAL_OP, {"Signal", P({SuperName}), R({NeedEvent}), 0x1000, TypeAny, ClassExecute, Execute_1A_0T_0R}},
    /*  79 */ {AML_WAIT_OP, {"Wait", P({SuperName, TermArg}), R({NeedEvent, NeedInteger}), 0x1400, TypeAny, ClassExecute, Execute_2A_0T_1R}},
    /*  80 */ {AML_RESET_OP, {"Reset", P({SuperName}), R({NeedEvent}), 0x1000, TypeAny, ClassExecute, Execute_1A_0T_0R}},
    /*  81 */ {AML_RELEASE_OP, {"Release", P({SuperName}), R({NeedMutex}), 0x1000, TypeAny, ClassExecute, Execute_1A_0T_0R}},
    /*  82 */ {AML_FROMBCD_OP, {"FromBCD", P({TermArg, Target}), R({NeedInteger, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  83 */ {AML_TOBCD_OP, {"ToBCD", P({TermArg, Target}), R({NeedInteger, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /*  84 */ {AML_UNLOAD_OP, {"Unload", P({SuperName}), R({NeedDdbHandle}), 0x1000, TypeAny, ClassExecute, Execute_1A_0T_0R}},
    /*  85 */ {AML_REVISION_OP, {"Revision", 0, 0, 0x0000, TypeInteger, ClassArgument, Constant}},
    /*  86 */ {AML_DEBUG_OP, {"Debug", 0, 0, 0x0000, TypeReference, ClassArgument, Constant}},
    /*  87 */ {AML_FATAL_OP, {"Fatal", P({ByteData, DWordData, TermArg}), R({NeedInteger, NeedInteger, NeedInteger}), 0x1000, TypeAny, ClassExecute, Execute_3A_0T_0R}},
    /*  88 */ {AML_OPERATIONREGION_OP, {"OperationRegion", P({DeclName, ByteData, TermArg, TermArg}), R({NeedInteger, NeedInteger}), 0x13E0, TypeRegion, ClassNamedObject, NamedComplex}},
    /*  89 */ {AML_FIELD_OP, {"Field", P({PkgLength, NameString, ByteData, FieldList}), None, 0x1310, TypeAny, ClassNamedObject, NamedField}},
    /*  90 */ {AML_DEVICE_OP, {"Device", P({PkgLength, DeclName, ObjectList}), None, 0x13C0, TypeDevice, ClassNamedObject, NamedNoObject}},
    /*  91 */ {AML_PROCESSOR_OP, {"Processor", P({PkgLength, DeclName, ByteData, DWordData, ByteData, ObjectList}), None, 0x13C0, TypeProcessor, ClassNamedObject, NamedSimple}},
    /*  92 */ {AML_POWERRESOURCE_OP, {"PowerResource", P({PkgLength, DeclName, ByteData, WordData, ObjectList}), None, 0x13C0, TypePower, ClassNamedObject, NamedSimple}},
    /*  93 */ {AML_THERMALZONE_OP, {"ThermalZone", P({PkgLength, DeclName, ObjectList}), None, 0x13C0, TypeThermal, ClassNamedObject, NamedNoObject}},
    /*  94 */ {AML_INDEXFIELD_OP, {"IndexField", P({PkgLength, NameString, NameString, ByteData, FieldList}), None, 0x1310, TypeAny, ClassNamedObject, NamedField}},
    /*  95 */ {AML_BANKFIELD_OP, {"BankField", P({PkgLength, NameString, NameString, TermArg, ByteData, FieldList}), None, 0x1330, TypeBankField, ClassNamedObject, NamedField}},
    /*  96 */ {AML_LNOTEQUAL_OP, {"LNotEqual", P({TermArg, TermArg}), None, 0x3000, TypeAny, ClassInternal, Bogus}},
    /*  97 */ {AML_LLESSEQUAL_OP, {"LLessEqual", P({TermArg, TermArg}), None, 0x3000, TypeAny, ClassInternal, Bogus}},
    /*  98 */ {AML_LGREATEREQUAL_OP, {"LGreaterEqual", P({TermArg, TermArg}), None, 0x3000, TypeAny, ClassInternal, Bogus}},
    /*  99 */ {AML_NAMEPATH_OP, {"-NamePath-", P({NameString}), None, 0x0280, TypeReference, ClassArgument, Literal}},
    /* 100 */ {AML_METHODCALL_OP, {"-MethodCall-", P({NameString}), None, 0x1280, TypeMethod, ClassMethodCall, MethodCall}},
    /* 101 */ {AML_BYTELIST_OP, {"-ByteList-", P({NameString}), None, 0x0000, TypeAny, ClassArgument, Literal}},
    /* 102 */ {AML_RESERVEDFIELD_OP, {"-ReservedField-", P({NameString}), None, 0x0000, TypeAny, ClassInternal, Bogus}},
    /* 103 */ {AML_NAMEDFIELD_OP, {"-NamedField-", P({NameString}), None, 0x03C0, TypeAny, ClassInternal, Bogus}},
    /* 104 */ {AML_ACCESSFIELD_OP, {"-AccessField-", P({NameString}), None, 0x0000, TypeAny, ClassInternal, Bogus}},
    /* 105 */ {AML_STATICSTRING_OP, {"-StaticString", P({NameString}), None, 0x0000, TypeAny, ClassInternal, Bogus}},
    /* 106 */ {AML_RETURN_VALUE_OP, {"-Return Value-", 0, 0, 0x1400, TypeAny, ClassReturnValue, Return}},
    /* 107 */ {NoOpcode, {"-UNKNOWN_OP-", 0, 0, 0x1000, TypeInvalid, ClassUnknown, Bogus}},
    /* 108 */ {NoOpcode, {"-ASCII_ONLY-", 0, 0, 0x1000, TypeAny, ClassAscii, Bogus}},
    /* 109 */ {NoOpcode, {"-PREFIX_ONLY-", 0, 0, 0x1000, TypeAny, ClassPrefix, Bogus}},
    /* 110 */ {AML_QWORDCONST_OP, {"QwordConst", P({QWordData}), None, 0x2000, TypeInteger, ClassArgument, Literal}},
    /* 111 */ {AML_PACKAGE_VAR_OP, {"Package", P({PkgLength, TermArg, DataObjectList}), R({NeedInteger}), 0x1020, TypePackage, ClassCreate, CreateObject}},
    /* 112 */ {AML_CONCATENATERESTEMPLATE_OP, {"ConcatenateResTemplate", P({TermArg, TermArg, Target}), R({NeedBuffer, NeedBuffer, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /* 113 */ {AML_MOD_OP, {"Mod", P({TermArg, TermArg, Target}), R({NeedInteger, NeedInteger, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /* 114 */ {AML_CREATEQWORDFIELD_OP, {"CreateQWordField", P({TermArg, TermArg, DeclName}), R({NeedBuffer, NeedInteger, NeedReference}), 0x12A8, TypeBufferField, ClassCreate, CreateField}},
    /* 115 */ {AML_TOBUFFER_OP, {"ToBuffer", P({TermArg, Target}), R({NeedComputeData, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /* 116 */ {AML_TODECIMALSTRING_OP, {"ToDecimalString", P({TermArg, Target}), R({NeedComputeData, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /* 117 */ {AML_TOHEXSTRING_OP, {"ToHexString", P({TermArg, Target}), R({NeedComputeData, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /* 118 */ {AML_TOINTEGER_OP, {"ToInteger", P({TermArg, Target}), R({NeedComputeData, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /* 119 */ {AML_TOSTRING_OP, {"ToString", P({TermArg, TermArg, Target}), R({NeedBuffer, NeedInteger, NeedFixedTarget}), 0x3C00, TypeAny, ClassExecute, Execute_2A_1T_1R}},
    /* 120 */ {AML_COPYOBJECT_OP, {"CopyObject", P({TermArg, SimpleName}), R({NeedAnyType, NeedSimpleTarget}), 0x1C00, TypeAny, ClassExecute, Execute_1A_1T_1R}},
    /* 121 */ {AML_MID_OP, {"Mid", P({TermArg, TermArg, TermArg, Target}), R({NeedBufferOrString, NeedInteger, NeedInteger, NeedTargetRef}), 0x3C00, TypeAny, ClassExecute, Execute_3A_1T_1R}},
    /* 122 */ {AML_CONTINUE_OP, {"Continue", 0, None, 0x0000, TypeAny, ClassControl, Control}},
    /* 123 */ {AML_LOADTABLE_OP, {"LoadTable", P({TermArg, TermArg, TermArg, TermArg, TermArg, TermArg}), R({NeedString, NeedString, NeedString, NeedString, NeedString, NeedAnyType}), 0x1400, TypeAny, ClassExecute, Execute_6A_0T_1R}},
    /* 124 */ {AML_DATATABLEREGION_OP, {"DataTableRegion", P({DeclName, TermArg, TermArg, TermArg}), R({NeedString, NeedString, NeedString}), 0x13E0, TypeRegion, ClassNamedObject, NamedComplex}},
    /* 125 */ {AML_EVALSUBTREE_OP, {"[EvalSubTree]", P({PkgLength, DeclName, TermList}), None, 0x1380, TypeAny, ClassNamedObject, NamedNoObject}},
    /* 126 */ {AML_TIMER_OP, {"Timer", 0, 0, 0x0400, TypeAny, ClassExecute, Execute_0A_0T_1R}},
    /* 127 */ {AML_CONNECTFIELD_OP, {"-ConnectField-", P({NameString}), None, 0x1000, TypeAny, ClassInternal, Bogus}},
    /* 128 */ {AML_EXTACCESSFIELD_OP, {"-ExtAccessField-", P({NameString}), None, 0x0000, TypeAny, ClassInternal, Bogus}},
    // A declaration of a name another table defines: name, object type, argument count.
    /* 129 */ {AML_EXTERNAL_OP, {"External", P({NameString, ByteData, ByteData}), None, 0x1000, TypeAny, ClassNamedObject, NamedNoObject}},
};
// clang-format on
static_assert(std::size(Catalog) == OpcodeRowCount);

// Raising the highest second byte means raising LongOpcodeCount too. A row whose second byte is
// out of range is left out of the index, and EveryRowMapsBack then stops the build.
constexpr uint32_t LongIndexSize = LongOpcodeCount;  // second bytes 0x00 to 0x88

// Accepts 26 capitals and the underscore, 27 values in all, which is the count
// IndexesAreConsistent expects. Digits and lower-case letters are not accepted.
constexpr bool IsNameLead(uint32_t Byte) { return (Byte >= 'A' && Byte <= 'Z') || Byte == '_'; }
// Four distinct values are expected here, none of them a name lead or a listed opcode.
// IndexesAreConsistent counts them and fails the build if two coincide or one is overwritten.
constexpr bool IsNamePrefix(uint32_t Byte) {
    return Byte == AML_DUAL_NAME_PREFIX || Byte == AML_MULTI_NAME_PREFIX || Byte == AML_ROOT_PREFIX ||
           Byte == AML_PARENT_PREFIX;
}

// The one-byte index: byte value to row. Unlisted values hold the fallback row.
constexpr std::array<uint8_t, 256> BuildShortIndex() {
    // The braces zero the array, as a constant expression may not read uninitialised elements.
    // Zero is no usable default though, since row 0 is the real opcode Zero.
    std::array<uint8_t, 256> Index{};
    // Without this fill, a byte that no row lists would look up as row 0 and pass for the Zero
    // opcode.
    for (auto& Entry : Index) Entry = OpcodeRowUnknown;
    for (uint32_t Byte = 0; Byte < 256; ++Byte) {
        // Name characters and prefixes go in before the opcodes. An opcode that used one of these
        // bytes would replace the group row below, and the lowered count of 27 or 4 would show it.
        if (IsNameLead(Byte)) Index[Byte] = OpcodeRowAscii;
        if (IsNamePrefix(Byte)) Index[Byte] = OpcodeRowPrefix;
    }
    // Later rows overwrite earlier ones without complaint here. The duplicate is caught afterwards
    // by EveryRowMapsBack, because the earlier row can no longer be reached from its own opcode.
    for (uint32_t Row = 0; Row < OpcodeRowCount; ++Row) {
        // The limit keeps two-byte opcodes and NoOpcode out, so the subscript stays within 256
        // entries. The cast loses nothing, as the highest row is 129 and a uint8_t holds up to
        // 255.
        if (Catalog[Row].Opcode <= 0xFF) Index[Catalog[Row].Opcode] = static_cast<uint8_t>(Row);
    }
    return Index;
}

// The index of 0x5B opcodes by their second byte.
constexpr std::array<uint8_t, LongIndexSize> BuildLongIndex() {
    std::array<uint8_t, LongIndexSize> Index{};
    // As in the short index, 0 would mean the Zero opcode, so gaps between the listed second bytes
    // must hold the fallback row.
    for (auto& Entry : Index) Entry = OpcodeRowUnknown;
    for (uint32_t Row = 0; Row < OpcodeRowCount; ++Row) {
        uint32_t Opcode = Catalog[Row].Opcode;
        // The shift must match the prefix exactly, which also rejects NoOpcode: 0xFFFFFFFF >> 8 is
        // 0xFFFFFF, not 0x5B. The second test bounds the subscript. For 0x5B88 the high part is
        // 0x5B and the low byte 0x88, so entry 136 receives row 124.
        if ((Opcode >> 8) == AML_EXTENDED_OP_PREFIX && (Opcode & 0xFF) < LongIndexSize) {
            Index[Opcode & 0xFF] = static_cast<uint8_t>(Row);
        }
    }
    return Index;
}

// Evaluated while compiling, so the asserts below can inspect the finished indexes and nothing has
// to be built at startup.
constexpr std::array<uint8_t, 256> ShortOpcodeIndex = BuildShortIndex();
constexpr std::array<uint8_t, LongIndexSize> LongOpcodeIndex = BuildLongIndex();

// Maps a 32-bit value to a row number and is total: whatever matches neither index gives
// OpcodeRowUnknown. The result is below OpcodeRowCount, which the asserts establish for every
// index entry, so PsGetOpcodeName can subscript the table without a further test.
constexpr uint32_t LookupRow(uint32_t Opcode) {
    // A zero high part means a one-byte opcode, so 0x12 reads entry 0x12 and gives row 10. The
    // bare value 0x5B also comes this way and finds the fallback row, since the prefix means
    // nothing without its second byte.
    if ((Opcode >> 8) == 0) return ShortOpcodeIndex[Opcode];
    // The same two tests as in BuildLongIndex, and they must stay the same: a wider range here
    // would read past the array, and a narrower one would hide rows that were indexed.
    if ((Opcode >> 8) == AML_EXTENDED_OP_PREFIX && (Opcode & 0xFF) < LongIndexSize) {
        return LongOpcodeIndex[Opcode & 0xFF];
    }
    // Reached for a two-byte value with another high byte, such as 0x1234, and for 0x5B followed
    // by a byte past the index, such as 0x5B89.
    return OpcodeRowUnknown;
}

// Every row with an opcode is reached from it (so no opcode is listed twice
// and no opcode lies outside the indexes), and only rows 107 to 109 have none.
constexpr bool EveryRowMapsBack() {
    for (uint32_t Row = 0; Row < OpcodeRowCount; ++Row) {
        // These three rows are reached from byte ranges or as the fallback, so the round trip from
        // an opcode cannot apply to them.
        bool Group = Row == OpcodeRowUnknown || Row == OpcodeRowAscii || Row == OpcodeRowPrefix;
        // The comparison works both ways. It rejects a group row that was given an opcode and an
        // ordinary row that was left with NoOpcode.
        if (Group != (Catalog[Row].Opcode == NoOpcode)) return false;
        // If rows 10 and 111 both held 0x12, the index would keep 111, LookupRow(0x12) would
        // return 111, and the check would fail at row 10. An opcode such as 0x0112 fits neither
        // index, comes back as the fallback row and fails as well.
        if (!Group && LookupRow(Catalog[Row].Opcode) != Row) return false;
    }
    return true;
}
// Runs during compilation, so a bad table edit fails the build instead of giving a wrong look-up
// at run time.
static_assert(EveryRowMapsBack());

// Opcode bytes never collide with the name characters and prefixes, and the
// extended prefix itself is not an opcode.
constexpr bool IndexesAreConsistent() {
    // Rows counts index entries that lead to an ordinary row, summed over both indexes. It is
    // compared with the table size at the end.
    uint32_t Ascii = 0, Prefix = 0, Rows = 0;
    for (uint32_t Byte = 0; Byte < 256; ++Byte) {
        uint32_t Row = ShortOpcodeIndex[Byte];
        if (Row == OpcodeRowAscii) ++Ascii;
        else if (Row == OpcodeRowPrefix) ++Prefix;
        else if (Row != OpcodeRowUnknown) ++Rows;
        // Keeps a stored row number usable as a direct subscript into OpcodeRowInfo, which has
        // OpcodeRowCount entries.
        if (Row >= OpcodeRowCount) return false;
    }
    for (uint32_t Byte = 0; Byte < LongIndexSize; ++Byte) {
        if (LongOpcodeIndex[Byte] >= OpcodeRowCount) return false;
        // Name characters and prefixes are classified in the short index alone, so an entry here
        // other than the fallback counts as an opcode.
        if (LongOpcodeIndex[Byte] != OpcodeRowUnknown) ++Rows;
    }
    // The 27 is 26 letters plus the underscore. With 130 table rows, the opcode entries must come
    // to 130 - 3 = 127, the three group rows being left out. A new opcode row raises both sides
    // together, so this line needs no edit for it.
    return Ascii == 27 && Prefix == 4 && Rows == OpcodeRowCount - 3 &&
           ShortOpcodeIndex[AML_EXTENDED_OP_PREFIX] == OpcodeRowUnknown;
}
static_assert(IndexesAreConsistent());

// Row contents: packed lists hold only valid codes and at most six of them,
// the namespace-object bit is the union of the node and opcode bits, every
// named op enters the namespace, and every execute row picks a handler.
constexpr bool ListIsValid(uint32_t List, uint8_t Max) {
    // The marker is not a packed list, so it is accepted before its bits are read as codes.
    if (List == NoOperandList) return true;
    uint32_t Count = 0;
    // A zero code ends the list, which makes the value 0 a valid empty list and leaves code 0
    // unavailable as a real type.
    for (; GetArgType(List) != 0; List = NextArgType(List)) {
        // The range test comes first, so Count rises for valid codes alone. Six codes take 30 of
        // the 32 bits; anything set in the top two bits appears as a seventh code and is refused.
        // Match in row 50 is the full case, ending with Count at 6.
        if (GetArgType(List) > Max || ++Count > ArgTypeMaxCount) return false;
    }
    return true;
}
constexpr bool RowsAreConsistent() {
    for (const CatalogRow& Row : Catalog) {
        const OpcodeInfo& Info = Row.Info;
        // PsGetOpcodeName and PsDisplayConstantOpcodes pass names on without a null test and
        // depend on this.
        if (Info.Name == nullptr) return false;
        if (!ListIsValid(Info.ParseArgTypes, ParseArgTypeMax)) return false;
        if (!ListIsValid(Info.RequiredOperandTypes, RequiredOperandTypeMax)) return false;
        // Both sides are reduced to bool before they are compared, so the bit must be set when
        // either of the other two is, and clear when neither is.
        bool NsObject = (Info.Flags & OpFlagNsObject) != 0;
        if (NsObject != ((Info.Flags & (OpFlagNsNode | OpFlagNsOpcode)) != 0)) return false;
        // One direction only: a named op must carry the opcode bit, but a row may carry that bit
        // without being named.
        if ((Info.Flags & OpFlagNamed) != 0 && (Info.Flags & OpFlagNsOpcode) == 0) return false;
        // Limits the type to values below OpcodeExecuteHandlerCount for this class. The Execute_
        // enumerators therefore have to stay numbered below that count; a type added in front of
        // them could push one past it.
        if (Info.Class == OpcodeClass::Execute &&
            static_cast<uint32_t>(Info.Type) >= OpcodeExecuteHandlerCount) {
            return false;
        }
        if (Info.ObjectType > TypeMax) return false;
    }
    return true;
}
// Flags are written in the table as plain hex numbers, so this check is what catches a mistyped
// digit that breaks one of the relations above.
static_assert(RowsAreConsistent());

// A few rows pinned to their documented contents.
static_assert(Catalog[27].Info.RequiredOperandTypes == ((NeedDataRefObject << 5) | NeedTargetRef));
// Pins the packing order as well as the row. The first argument sits in bits 0 to 4 and the sixth
// in bits 25 to 29, so reversing PackParseArgs would fail here even though each code would still
// be valid.
static_assert(Catalog[50].Info.ParseArgTypes ==
              (14u | (1u << 5) | (14u << 10) | (1u << 15) | (14u << 20) | (14u << 25)));
// Tests both sides of the index limit: 0x88 is the last second byte held, and 0x89 is the first to
// fall back.
static_assert(LookupRow(0x5B88) == 124 && LookupRow(0x5B89) == OpcodeRowUnknown);
// The two opcodes share the name "Package" but parse differently: row 10 takes its element count
// as ByteData, row 111 as a TermArg. A name alone therefore does not identify a row.
static_assert(LookupRow(0x12) == 10 && LookupRow(0x13) == 111);
// With the constant flag clear, External stays out of the list that PsDisplayConstantOpcodes
// prints.
static_assert(LookupRow(AML_EXTERNAL_OP) == 129 && (Catalog[129].Info.Flags & OpFlagConstant) == 0);

// Subscripted by the numeric code, so the order must follow the ParseArgType values. Slot 0 is
// null because code 0 ends a list and names no type; PsGetParseArgTypeName does not read it.
constexpr const char* ParseArgTypeNames[] = {
    nullptr,      "ByteData", "ByteList",   "AsciiCharList", "DataObject", "DataObjectList", "DWordData",
    "FieldList",  "DeclName", "NameString", "ObjectList",    "PkgLength",  "SuperName",      "Target",
    "TermArg",    "TermList", "WordData",   "QWordData",     "SimpleName",
};
// Checks the length only. Two swapped names would still compile, so a new code needs its name
// placed at the matching position.
static_assert(std::size(ParseArgTypeNames) == ParseArgTypeMax + 1);

// Subscripted by the RequiredOperandType value in the same way, with slot 0 again unused.
constexpr const char* RequiredOperandTypeNames[] = {
    nullptr,
    "NeedAnyType",
    "NeedPackage",
    "NeedEvent",
    "NeedMutex",
    "NeedDdbHandle",
    "NeedInteger",
    "NeedString",
    "NeedBuffer",
    "NeedBufferOrString",
    "NeedComputeData",
    "NeedIntegerRef",
    "NeedObjectRef",
    "NeedDeviceRef",
    "NeedReference",
    "NeedTargetRef",
    "NeedFixedTarget",
    "NeedSimpleTarget",
    "NeedDataObject",
    "NeedComplexObject",
    "NeedRefOrString",
    "NeedRegionOrBuffer",
    "NeedDataRefObject",
};
static_assert(std::size(RequiredOperandTypeNames) == RequiredOperandTypeMax + 1);

// Returned for a code of 0 or one past the maximum, so callers can print the result without
// testing for null.
constexpr const char* InvalidArgTypeName = "-Invalid-";

}  // namespace

// Collects the address of each row's description, turning a row number into a pointer with one
// array read. The addresses are constant because the table has static storage, so the array can be
// built during compilation.
constexpr std::array<const OpcodeInfo*, OpcodeRowCount> BuildRowInfo() {
    std::array<const OpcodeInfo*, OpcodeRowCount> Rows{};
    for (uint32_t Row = 0; Row < OpcodeRowCount; ++Row) Rows[Row] = &Catalog[Row].Info;
    return Rows;
}

// These three arrays have constant initialisers, so they are filled before dynamic initialisation
// begins and other static objects may read them. A look-up takes two steps: ShortOpcodeRows[0x12]
// gives 10, and OpcodeRowInfo[10] points to the description of "Package".
const std::array<uint8_t, 256> ShortOpcodeRows = ShortOpcodeIndex;
// Subscripted by the second byte alone, without the 0x5B. It has fewer than 256 entries, so the
// byte must be compared with LongOpcodeCount first.
const std::array<uint8_t, LongOpcodeCount> LongOpcodeRows = LongOpcodeIndex;
const std::array<const OpcodeInfo*, OpcodeRowCount> OpcodeRowInfo = BuildRowInfo();

// Does no search of its own: the caller has already found that the opcode is unknown. It reports
// the value if that debug level is on and returns the fallback description, so the result is a
// usable pointer and not null.
const OpcodeInfo* PsGetUnknownOpcodeInfo(uint16_t Opcode) {
    // The line names the public look-up this is the slow path of.
    if (DebugEnabled(DebugLevelExec, ModuleComponent)) {
        // The format pads to four hex digits, so 0x06 is shown as [0006]. The cast supplies the
        // unsigned 32-bit value that the X conversion reads from the variable arguments.
        DebugPrint(DebugLevelExec, __LINE__, "PsGetOpcodeInfo", ModuleName, ModuleComponent,
                   "Unknown AML opcode [%4.4X]\n", static_cast<uint32_t>(Opcode));
    }
    return &Catalog[OpcodeRowUnknown].Info;
}

// Accepts any row number. Row 129 is the last real one; 130 and above yield the fallback
// description instead of reading past the table.
const OpcodeInfo* PsGetOpcodeRow(uint32_t Row) {
    return &Catalog[Row < OpcodeRowCount ? Row : OpcodeRowUnknown].Info;
}

// Uses the full look-up and prints no debug line for an unknown opcode. Name characters and
// prefixes return the name of their group row, and unlisted values return that of the fallback
// row.
const char* PsGetOpcodeName(uint16_t Opcode) { return Catalog[LookupRow(Opcode)].Info.Name; }

// Takes one unpacked code, not a whole packed list. Both ends are tested because slot 0 holds null
// and the array stops at ParseArgTypeMax.
const char* PsGetParseArgTypeName(uint32_t Code) {
    return Code >= 1 && Code <= ParseArgTypeMax ? ParseArgTypeNames[Code] : InvalidArgTypeName;
}

// Follows the same range rule as PsGetParseArgTypeName, against the operand table. The two code
// sets are numbered separately, so a code from one list gives an unrelated name in the other.
const char* PsGetRequiredOperandTypeName(uint32_t Code) {
    return Code >= 1 && Code <= RequiredOperandTypeMax ? RequiredOperandTypeNames[Code] : InvalidArgTypeName;
}

// Walks the table itself and not the indexes, so names come out in row order, not opcode order,
// and each flagged row is printed once.
void PsDisplayConstantOpcodes() {
    ConsolePrint("Constant expression opcode information\n\n");
    for (const CatalogRow& Row : Catalog) {
        if ((Row.Info.Flags & OpFlagConstant) != 0) ConsolePrint("%s\n", Row.Info.Name);
    }
}

}  // namespace velt
