// backend/opcodes.cpp: the keyword-to-AML map and opcode selection.
#include "backend/opcodes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "backend/messages.h"
#include "backend/operands.h"
#include "backend/resource.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/objects.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

constexpr uint8_t Pkg = 0x02;  // NODE_AML_PACKAGE
static_assert(Pkg == NODE_AML_PACKAGE);

struct MapRow {
    uint16_t Keyword;
    uint16_t AmlCode;
    uint32_t TypeMask;
    uint32_t DefaultValue;
    uint8_t MapFlags;
};

constexpr uint32_t Int = TypeMaskInteger;
constexpr uint32_t Any = TypeMaskAnyObject;

// Every keyword with a row, in any order; the table below places them by code.
constexpr MapRow MapRows[] = {
    // Operators that yield an Integer.
    {PARSEOP_ACQUIRE, AML_ACQUIRE_OP, Int, 0, 0},
    {PARSEOP_ADD, AML_ADD_OP, Int, 0, 0},
    {PARSEOP_AND, AML_AND_OP, Int, 0, 0},
    {PARSEOP_CONDREFOF, AML_CONDREFOF_OP, Int, 0, 0},
    {PARSEOP_DECREMENT, AML_DECREMENT_OP, Int, 0, 0},
    {PARSEOP_DIVIDE, AML_DIVIDE_OP, Int, 0, 0},
    {PARSEOP_FINDSETLEFTBIT, AML_FINDSETLEFTBIT_OP, Int, 0, 0},
    {PARSEOP_FINDSETRIGHTBIT, AML_FINDSETRIGHTBIT_OP, Int, 0, 0},
    {PARSEOP_FROMBCD, AML_FROMBCD_OP, Int, 0, 0},
    {PARSEOP_INCREMENT, AML_INCREMENT_OP, Int, 0, 0},
    {PARSEOP_LAND, AML_LAND_OP, Int, 0, 0},
    {PARSEOP_LEQUAL, AML_LEQUAL_OP, Int, 0, 0},
    {PARSEOP_LGREATER, AML_LGREATER_OP, Int, 0, 0},
    {PARSEOP_LGREATEREQUAL, 0x9295, Int, 0, 0},  // LNot LLess
    {PARSEOP_LLESS, AML_LLESS_OP, Int, 0, 0},
    {PARSEOP_LLESSEQUAL, 0x9294, Int, 0, 0},  // LNot LGreater
    {PARSEOP_LNOT, AML_LNOT_OP, Int, 0, 0},
    {PARSEOP_LNOTEQUAL, 0x9293, Int, 0, 0},  // LNot LEqual
    {PARSEOP_LOR, AML_LOR_OP, Int, 0, 0},
    {PARSEOP_MATCH, AML_MATCH_OP, Int, 0, 0},
    {PARSEOP_MOD, AML_MOD_OP, Int, 0, 0},
    {PARSEOP_MULTIPLY, AML_MULTIPLY_OP, Int, 0, 0},
    {PARSEOP_NAND, AML_NAND_OP, Int, 0, 0},
    {PARSEOP_NOR, AML_NOR_OP, Int, 0, 0},
    {PARSEOP_NOT, AML_NOT_OP, Int, 0, 0},
    {PARSEOP_OBJECTTYPE, AML_OBJECTTYPE_OP, Int, 0, 0},
    {PARSEOP_OR, AML_OR_OP, Int, 0, 0},
    {PARSEOP_REVISION, AML_REVISION_OP, Int, 0, 0},
    {PARSEOP_SHIFTLEFT, AML_SHIFTLEFT_OP, Int, 0, 0},
    {PARSEOP_SHIFTRIGHT, AML_SHIFTRIGHT_OP, Int, 0, 0},
    {PARSEOP_SIZEOF, AML_SIZEOF_OP, Int, 0, 0},
    {PARSEOP_SUBTRACT, AML_SUBTRACT_OP, Int, 0, 0},
    {PARSEOP_TIMER, AML_TIMER_OP, Int, 0, 0},
    {PARSEOP_TOBCD, AML_TOBCD_OP, Int, 0, 0},
    {PARSEOP_TOINTEGER, AML_TOINTEGER_OP, Int, 0, 0},
    {PARSEOP_WAIT, AML_WAIT_OP, Int, 0, 0},
    {PARSEOP_XOR, AML_XOR_OP, Int, 0, 0},
    // Integer constants.
    {PARSEOP_ZERO, AML_ZERO_OP, Int, 0, 0},
    {PARSEOP_ONE, AML_ONE_OP, Int, 0, 0},
    {PARSEOP_ONES, AML_ONES_OP, Int, 0, 0},
    {PARSEOP_INTEGER, AML_BYTECONST_OP, Int, 0, 0},
    {PARSEOP_EISAID, AML_DWORDCONST_OP, Int, 0, 0},
    {PARSEOP_TOUUID, AML_DWORDCONST_OP, Int, 0, Pkg},
    {PARSEOP_BYTECONST, RawByte, Int, 0, 0},
    {PARSEOP_WORDCONST, RawWord, Int, 0, 0},
    {PARSEOP_DWORDCONST, RawDword, Int, 0, 0},
    {PARSEOP_QWORDCONST, RawQword, Int, 0, 0},
    {PARSEOP_EXTENDEDSPACE, RawQword, Int, 0, 0},
    // Other typed operators.
    {PARSEOP_STRING_LITERAL, AML_STRING_OP, TypeMaskString, 0, 0},
    {PARSEOP_TODECIMALSTRING, AML_TODECIMALSTRING_OP, TypeMaskString, 0, 0},
    {PARSEOP_TOHEXSTRING, AML_TOHEXSTRING_OP, TypeMaskString, 0, 0},
    {PARSEOP_TOSTRING, AML_TOSTRING_OP, TypeMaskString, 0, 0},
    {PARSEOP_BUFFER, AML_BUFFER_OP, TypeMaskBuffer, 0, Pkg},
    {PARSEOP_RESOURCETEMPLATE, AML_BUFFER_OP, TypeMaskBuffer, 0, 0},
    {PARSEOP_CONCATENATERESTEMPLATE, AML_CONCATENATERESTEMPLATE_OP, TypeMaskBuffer, 0, 0},
    {PARSEOP_TOBUFFER, AML_TOBUFFER_OP, TypeMaskBuffer, 0, 0},
    {PARSEOP_PACKAGE, AML_PACKAGE_OP, TypeMaskPackage, 0, Pkg},
    {PARSEOP_VAR_PACKAGE, AML_PACKAGE_VAR_OP, TypeMaskPackage, 0, Pkg},
    {PARSEOP_CONCATENATE, AML_CONCATENATE_OP, TypeMaskInteger | TypeMaskString | TypeMaskBuffer, 0, 0},
    {PARSEOP_MID, AML_MID_OP, TypeMaskString | TypeMaskBuffer, 0, 0},
    {PARSEOP_COPYOBJECT, AML_COPYOBJECT_OP, TypeMaskData, 0, 0},
    {PARSEOP_DEREFOF, AML_DEREFOF_OP, TypeMaskData, 0, 0},
    {PARSEOP_STORE, AML_STORE_OP, TypeMaskData, 0, 0},
    {PARSEOP_INDEX, AML_INDEX_OP, TypeMaskReference, 0, 0},
    {PARSEOP_REFOF, AML_REFOF_OP, TypeMaskReference, 0, 0},
    {PARSEOP_LOADTABLE, AML_LOADTABLE_OP, TypeMaskDdbHandle, 0, 0},
    {PARSEOP_DEBUG, AML_DEBUG_OP, TypeMaskDebugObject, 0, 0},
    {PARSEOP_ARG0, AML_ARG0, Any, 0, 0},
    {PARSEOP_ARG1, AML_ARG1, Any, 0, 0},
    {PARSEOP_ARG2, AML_ARG2, Any, 0, 0},
    {PARSEOP_ARG3, AML_ARG3, Any, 0, 0},
    {PARSEOP_ARG4, AML_ARG4, Any, 0, 0},
    {PARSEOP_ARG5, AML_ARG5, Any, 0, 0},
    {PARSEOP_ARG6, AML_ARG6, Any, 0, 0},
    {PARSEOP_LOCAL0, AML_LOCAL0, Any, 0, 0},
    {PARSEOP_LOCAL1, AML_LOCAL1, Any, 0, 0},
    {PARSEOP_LOCAL2, AML_LOCAL2, Any, 0, 0},
    {PARSEOP_LOCAL3, AML_LOCAL3, Any, 0, 0},
    {PARSEOP_LOCAL4, AML_LOCAL4, Any, 0, 0},
    {PARSEOP_LOCAL5, AML_LOCAL5, Any, 0, 0},
    {PARSEOP_LOCAL6, AML_LOCAL6, Any, 0, 0},
    {PARSEOP_LOCAL7, AML_LOCAL7, Any, 0, 0},
    {PARSEOP_METHODCALL, AML_METHODCALL_OP, Any, 0, 0},
    // Operators that yield no value.
    {PARSEOP_ALIAS, AML_ALIAS_OP, 0, 0, 0},
    {PARSEOP_BANKFIELD, AML_BANKFIELD_OP, 0, 0, Pkg},
    {PARSEOP_BREAK, AML_BREAK_OP, 0, 0, 0},
    {PARSEOP_BREAKPOINT, AML_BREAKPOINT_OP, 0, 0, 0},
    {PARSEOP_CONTINUE, AML_CONTINUE_OP, 0, 0, 0},
    {PARSEOP_CREATEBITFIELD, AML_CREATEBITFIELD_OP, 0, 0, 0},
    {PARSEOP_CREATEBYTEFIELD, AML_CREATEBYTEFIELD_OP, 0, 0, 0},
    {PARSEOP_CREATEDWORDFIELD, AML_CREATEDWORDFIELD_OP, 0, 0, 0},
    {PARSEOP_CREATEFIELD, AML_CREATEFIELD_OP, 0, 0, 0},
    {PARSEOP_CREATEQWORDFIELD, AML_CREATEQWORDFIELD_OP, 0, 0, 0},
    {PARSEOP_CREATEWORDFIELD, AML_CREATEWORDFIELD_OP, 0, 0, 0},
    {PARSEOP_DATATABLEREGION, AML_DATATABLEREGION_OP, 0, 0, 0},
    {PARSEOP_DEVICE, AML_DEVICE_OP, 0, 0, Pkg},
    {PARSEOP_ELSE, AML_ELSE_OP, 0, 0, Pkg},
    {PARSEOP_ERRORNODE, AML_NOOP_OP, 0, 0, 0},
    {PARSEOP_EVENT, AML_EVENT_OP, 0, 0, 0},
    {PARSEOP_FATAL, AML_FATAL_OP, 0, 0, 0},
    {PARSEOP_FIELD, AML_FIELD_OP, 0, 0, Pkg},
    {PARSEOP_FUNCTION, AML_METHOD_OP, 0, 0, Pkg},
    {PARSEOP_IF, AML_IF_OP, 0, 0, Pkg},
    {PARSEOP_INDEXFIELD, AML_INDEXFIELD_OP, 0, 0, Pkg},
    {PARSEOP_LOAD, AML_LOAD_OP, 0, 0, 0},
    {PARSEOP_METHOD, AML_METHOD_OP, 0, 0, Pkg},
    {PARSEOP_MUTEX, AML_MUTEX_OP, 0, 0, 0},
    {PARSEOP_NAME, AML_NAME_OP, 0, 0, 0},
    {PARSEOP_NOOP, AML_NOOP_OP, 0, 0, 0},
    {PARSEOP_NOTIFY, AML_NOTIFY_OP, 0, 0, 0},
    {PARSEOP_OPERATIONREGION, AML_OPERATIONREGION_OP, 0, 0, 0},
    {PARSEOP_POWERRESOURCE, AML_POWERRESOURCE_OP, 0, 0, Pkg},
    {PARSEOP_PROCESSOR, AML_PROCESSOR_OP, 0, 0, Pkg},
    {PARSEOP_RELEASE, AML_RELEASE_OP, 0, 0, 0},
    {PARSEOP_RESET, AML_RESET_OP, 0, 0, 0},
    {PARSEOP_RETURN, AML_RETURN_OP, 0, 0, 0},
    {PARSEOP_SCOPE, AML_SCOPE_OP, 0, 0, Pkg},
    {PARSEOP_SIGNAL, AML_SIGNAL_OP, 0, 0, 0},
    {PARSEOP_SLEEP, AML_SLEEP_OP, 0, 0, 0},
    {PARSEOP_STALL, AML_STALL_OP, 0, 0, 0},
    {PARSEOP_THERMALZONE, AML_THERMALZONE_OP, 0, 0, Pkg},
    {PARSEOP_UNICODE, AML_BUFFER_OP, 0, 0, Pkg},
    {PARSEOP_UNLOAD, AML_UNLOAD_OP, 0, 0, 0},
    {PARSEOP_WHILE, AML_WHILE_OP, 0, 0, Pkg},
    // The engine's internal opcodes.
    {PARSEOP_ACCESSAS, AML_ACCESSFIELD_OP, 0, 0, 0},
    {PARSEOP_CONNECTION, AML_CONNECTFIELD_OP, 0, 0, 0},
    {PARSEOP_NAMESEG, AML_NAMEPATH_OP, 0, 0, 0},
    {PARSEOP_NAMESTRING, AML_NAMEPATH_OP, 0, 0, 0},
    {PARSEOP_OFFSET, AML_RESERVEDFIELD_OP, 0, 0, 0},
    {PARSEOP_RESERVED_BYTES, AML_RESERVEDFIELD_OP, 0, 0, 0},
    {PARSEOP_PACKAGE_LENGTH, PackageLengthOnly, 0, 0, Pkg},
    // Nodes that write nothing themselves.
    {PARSEOP_CASE, DefaultArg, 0, 0, 0},
    {PARSEOP_DATABUFFER, DefaultArg, 0, 0, 0},
    {PARSEOP_DEFAULT, DefaultArg, 0, 0, 0},
    {PARSEOP_DEFAULT_ARG, DefaultArg, 0, 0, 0},
    {PARSEOP_DEFINITIONBLOCK, DefaultArg, 0, 0, 0},
    {PARSEOP_DMA, DefaultArg, 0, 0, 0},
    {PARSEOP_DWORDIO, DefaultArg, 0, 0, 0},
    {PARSEOP_DWORDMEMORY, DefaultArg, 0, 0, 0},
    {PARSEOP_ELSEIF, DefaultArg, 0, 0, Pkg},
    {PARSEOP_ENDDEPENDENTFN, DefaultArg, 0, 0, 0},
    {PARSEOP_ENDTAG, DefaultArg, 0, 0, 0},
    {PARSEOP_EXTERNAL, DefaultArg, 0, 0, 0},
    {PARSEOP_FIXEDDMA, DefaultArg, 0, 0, 0},
    {PARSEOP_FIXEDIO, DefaultArg, 0, 0, 0},
    {PARSEOP_GPIO_INT, DefaultArg, 0, 0, 0},
    {PARSEOP_GPIO_IO, DefaultArg, 0, 0, 0},
    {PARSEOP_I2C_SERIALBUS, DefaultArg, 0, 0, 0},
    {PARSEOP_INCLUDE, DefaultArg, 0, 0, 0},
    {PARSEOP_INCLUDE_END, DefaultArg, 0, 0, 0},
    {PARSEOP_INTERRUPT, DefaultArg, 0, 0, 0},
    {PARSEOP_IO, DefaultArg, 0, 0, 0},
    {PARSEOP_IRQ, DefaultArg, 0, 0, 0},
    {PARSEOP_IRQNOFLAGS, DefaultArg, 0, 0, 0},
    {PARSEOP_MEMORY24, DefaultArg, 0, 0, 0},
    {PARSEOP_MEMORY32, DefaultArg, 0, 0, 0},
    {PARSEOP_MEMORY32FIXED, DefaultArg, 0, 0, 0},
    {PARSEOP_SPI_SERIALBUS, DefaultArg, 0, 0, 0},
    {PARSEOP_SWITCH, DefaultArg, 0, 0, 0},
    {PARSEOP_UART_SERIALBUS, DefaultArg, 0, 0, 0},
    // Keyword constants written as a BytePrefix constant.
    {PARSEOP_ACCESSATTRIB_QUICK, AML_BYTECONST_OP, 0, 0x02, 0},
    {PARSEOP_ACCESSATTRIB_SND_RCV, AML_BYTECONST_OP, 0, 0x04, 0},
    {PARSEOP_ACCESSATTRIB_BYTE, AML_BYTECONST_OP, 0, 0x06, 0},
    {PARSEOP_ACCESSATTRIB_WORD, AML_BYTECONST_OP, 0, 0x08, 0},
    {PARSEOP_ACCESSATTRIB_BLOCK, AML_BYTECONST_OP, 0, 0x0A, 0},
    {PARSEOP_ACCESSATTRIB_MULTIBYTE, AML_BYTECONST_OP, 0, 0x0B, 0},
    {PARSEOP_ACCESSATTRIB_WORD_CALL, AML_BYTECONST_OP, 0, 0x0C, 0},
    {PARSEOP_ACCESSATTRIB_BLOCK_CALL, AML_BYTECONST_OP, 0, 0x0D, 0},
    {PARSEOP_ACCESSATTRIB_RAW_BYTES, AML_BYTECONST_OP, 0, 0x0E, 0},
    {PARSEOP_ACCESSATTRIB_RAW_PROCESS, AML_BYTECONST_OP, 0, 0x0F, 0},
    {PARSEOP_ACCESSTYPE_ANY, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_ACCESSTYPE_BYTE, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_ACCESSTYPE_WORD, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_ACCESSTYPE_DWORD, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_ACCESSTYPE_QWORD, AML_BYTECONST_OP, 0, 4, 0},
    {PARSEOP_ACCESSTYPE_BUF, AML_BYTECONST_OP, 0, 5, 0},
    {PARSEOP_ADDRESSINGMODE_7BIT, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_ADDRESSINGMODE_10BIT, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_ADDRESSTYPE_MEMORY, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_ADDRESSTYPE_RESERVED, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_ADDRESSTYPE_ACPI, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_ADDRESSTYPE_NVS, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_BITSPERBYTE_FIVE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_BITSPERBYTE_SIX, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_BITSPERBYTE_SEVEN, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_BITSPERBYTE_EIGHT, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_BITSPERBYTE_NINE, AML_BYTECONST_OP, 0, 4, 0},
    {PARSEOP_BUSMASTERTYPE_NOTMASTER, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_BUSMASTERTYPE_MASTER, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_CLOCKPHASE_FIRST, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_CLOCKPHASE_SECOND, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_CLOCKPOLARITY_LOW, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_CLOCKPOLARITY_HIGH, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_DECODETYPE_POS, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_DECODETYPE_SUB, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_DEVICEPOLARITY_LOW, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_DEVICEPOLARITY_HIGH, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_DMATYPE_COMPATIBILITY, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_DMATYPE_A, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_DMATYPE_B, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_DMATYPE_F, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_ENDIAN_LITTLE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_ENDIAN_BIG, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_FLOWCONTROL_NONE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_FLOWCONTROL_HW, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_FLOWCONTROL_SW, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_INTLEVEL_ACTIVEHIGH, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_INTLEVEL_ACTIVELOW, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_INTLEVEL_ACTIVEBOTH, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_INTTYPE_LEVEL, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_INTTYPE_EDGE, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_IODECODETYPE_10, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_IODECODETYPE_16, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_IORESTRICT_NONE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_IORESTRICT_IN, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_IORESTRICT_OUT, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_IORESTRICT_PRESERVE, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_LOCKRULE_NOLOCK, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_LOCKRULE_LOCK, AML_BYTECONST_OP, 0, 0x10, 0},
    {PARSEOP_MAXTYPE_NOTFIXED, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_MAXTYPE_FIXED, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_MINTYPE_NOTFIXED, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_MINTYPE_FIXED, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_MEMTYPE_NONCACHEABLE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_MEMTYPE_CACHEABLE, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_MEMTYPE_WRITECOMBINING, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_MEMTYPE_PREFETCHABLE, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_OBJECTTYPE_UNK, AML_BYTECONST_OP, 0, 0x00, 0},
    {PARSEOP_OBJECTTYPE_INT, AML_BYTECONST_OP, 0, 0x01, 0},
    {PARSEOP_OBJECTTYPE_STR, AML_BYTECONST_OP, 0, 0x02, 0},
    {PARSEOP_OBJECTTYPE_BUF, AML_BYTECONST_OP, 0, 0x03, 0},
    {PARSEOP_OBJECTTYPE_PKG, AML_BYTECONST_OP, 0, 0x04, 0},
    {PARSEOP_OBJECTTYPE_FLD, AML_BYTECONST_OP, 0, 0x05, 0},
    {PARSEOP_OBJECTTYPE_DEV, AML_BYTECONST_OP, 0, 0x06, 0},
    {PARSEOP_OBJECTTYPE_EVT, AML_BYTECONST_OP, 0, 0x07, 0},
    {PARSEOP_OBJECTTYPE_MTH, AML_BYTECONST_OP, 0, 0x08, 0},
    {PARSEOP_OBJECTTYPE_MTX, AML_BYTECONST_OP, 0, 0x09, 0},
    {PARSEOP_OBJECTTYPE_OPR, AML_BYTECONST_OP, 0, 0x0A, 0},
    {PARSEOP_OBJECTTYPE_POW, AML_BYTECONST_OP, 0, 0x0B, 0},
    {PARSEOP_OBJECTTYPE_PRO, AML_BYTECONST_OP, 0, 0x0C, 0},
    {PARSEOP_OBJECTTYPE_THZ, AML_BYTECONST_OP, 0, 0x0D, 0},
    {PARSEOP_OBJECTTYPE_BFF, AML_BYTECONST_OP, 0, 0x0E, 0},
    {PARSEOP_OBJECTTYPE_DDB, AML_BYTECONST_OP, 0, 0x0F, 0},
    {PARSEOP_PARITYTYPE_NONE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_PARITYTYPE_EVEN, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_PARITYTYPE_ODD, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_PARITYTYPE_MARK, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_PARITYTYPE_SPACE, AML_BYTECONST_OP, 0, 4, 0},
    {PARSEOP_PIN_PULLDEFAULT, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_PIN_PULLUP, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_PIN_PULLDOWN, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_PIN_NOPULL, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_RANGETYPE_NONISAONLY, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_RANGETYPE_ISAONLY, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_RANGETYPE_ENTIRE, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_READWRITETYPE_READONLY, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_READWRITETYPE_BOTH, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_RESOURCETYPE_PRODUCER, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_RESOURCETYPE_CONSUMER, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_SERIALIZERULE_NOTSERIAL, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_SERIALIZERULE_SERIAL, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_SHARETYPE_EXCLUSIVE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_SHARETYPE_SHARED, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_SHARETYPE_EXCLUSIVEWAKE, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_SHARETYPE_SHAREDWAKE, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_SLAVEMODE_CONTROLLERINIT, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_SLAVEMODE_DEVICEINIT, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_STOPBITS_ZERO, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_STOPBITS_ONE, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_STOPBITS_ONEPLUSHALF, AML_BYTECONST_OP, 0, 2, 0},
    {PARSEOP_STOPBITS_TWO, AML_BYTECONST_OP, 0, 3, 0},
    {PARSEOP_TRANSLATIONTYPE_DENSE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_TRANSLATIONTYPE_SPARSE, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_TYPE_STATIC, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_TYPE_TRANSLATION, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_UPDATERULE_PRESERVE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_UPDATERULE_ONES, AML_BYTECONST_OP, 0, 0x20, 0},
    {PARSEOP_UPDATERULE_ZEROS, AML_BYTECONST_OP, 0, 0x40, 0},
    {PARSEOP_WIREMODE_FOUR, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_WIREMODE_THREE, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_XFERTYPE_8, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_XFERTYPE_8_16, AML_BYTECONST_OP, 0, 1, 0},
    {PARSEOP_XFERTYPE_16, AML_BYTECONST_OP, 0, 2, 0},
    // BytePrefix constants whose value comes from the parser or that the
    // resource compiler replaces.
    {PARSEOP_XFERSIZE_8, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_XFERSIZE_16, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_XFERSIZE_32, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_XFERSIZE_64, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_XFERSIZE_128, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_XFERSIZE_256, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_RAW_DATA, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_REGISTER, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_STARTDEPENDENTFN, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_STARTDEPENDENTFN_NOPRI, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_VENDORLONG, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_VENDORSHORT, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_DWORDSPACE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_EXTENDEDIO, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_EXTENDEDMEMORY, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_QWORDIO, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_QWORDMEMORY, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_QWORDSPACE, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_WORDBUSNUMBER, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_WORDIO, AML_BYTECONST_OP, 0, 0, 0},
    {PARSEOP_WORDSPACE, AML_BYTECONST_OP, 0, 0, 0},
    // Keyword constants written as a bare byte.
    {PARSEOP_MATCHTYPE_MTR, RawByte, Int, 0, 0},
    {PARSEOP_MATCHTYPE_MEQ, RawByte, Int, 1, 0},
    {PARSEOP_MATCHTYPE_MLE, RawByte, Int, 2, 0},
    {PARSEOP_MATCHTYPE_MLT, RawByte, Int, 3, 0},
    {PARSEOP_MATCHTYPE_MGE, RawByte, Int, 4, 0},
    {PARSEOP_MATCHTYPE_MGT, RawByte, Int, 5, 0},
    {PARSEOP_REGIONSPACE_MEM, RawByte, 0, 0x00, 0},
    {PARSEOP_REGIONSPACE_IO, RawByte, 0, 0x01, 0},
    {PARSEOP_REGIONSPACE_PCI, RawByte, 0, 0x02, 0},
    {PARSEOP_REGIONSPACE_EC, RawByte, 0, 0x03, 0},
    {PARSEOP_REGIONSPACE_SMBUS, RawByte, 0, 0x04, 0},
    {PARSEOP_REGIONSPACE_CMOS, RawByte, 0, 0x05, 0},
    {PARSEOP_REGIONSPACE_PCIBAR, RawByte, 0, 0x06, 0},
    {PARSEOP_REGIONSPACE_IPMI, RawByte, 0, 0x07, 0},
    {PARSEOP_REGIONSPACE_GPIO, RawByte, 0, 0x08, 0},
    {PARSEOP_REGIONSPACE_GSBUS, RawByte, 0, 0x09, 0},
    {PARSEOP_REGIONSPACE_PCC, RawByte, 0, 0x0A, 0},
    {PARSEOP_REGIONSPACE_FFIXEDHW, RawByte, 0, 0x7F, 0},
};

struct BuiltMap {
    std::array<KeywordMapEntry, KeywordMapSize> Rows{};
    std::array<uint8_t, KeywordMapSize> Count{};
};

constexpr BuiltMap BuildKeywordMap() {
    BuiltMap Map;
    for (const MapRow& Row : MapRows) {
        if (Row.Keyword < KeywordMapFirst || Row.Keyword > KeywordMapLast) continue;
        size_t Index = Row.Keyword - KeywordMapFirst;
        Map.Rows[Index] = {Row.DefaultValue, Row.TypeMask, Row.AmlCode, Row.MapFlags};
        Map.Count[Index]++;
    }
    return Map;
}

constexpr BuiltMap Built = BuildKeywordMap();

// Every keyword from AccessAs to Zero has exactly one row, and no row lies
// outside that range.
constexpr bool EveryRowOnce() {
    for (uint8_t C : Built.Count) {
        if (C != 1) return false;
    }
    return std::size(MapRows) == KeywordMapSize;
}
static_assert(EveryRowOnce(), "keyword map rows missing or duplicated");
static_assert(KeywordMapSize == 322);

constexpr const std::array<KeywordMapEntry, KeywordMapSize>& KeywordMap = Built.Rows;

static_assert(KeywordMap[PARSEOP_ACCESSAS - KeywordMapFirst].AmlCode == AML_ACCESSFIELD_OP);
static_assert(KeywordMap[PARSEOP_ZERO - KeywordMapFirst].AmlCode == AML_ZERO_OP);
static_assert(KeywordMap[PARSEOP_LOCKRULE_LOCK - KeywordMapFirst].DefaultValue == 0x10);
static_assert(KeywordMap[PARSEOP_METHOD - KeywordMapFirst].MapFlags == NODE_AML_PACKAGE);

int HexDigitValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

ParseOp* FirstChild(ParseOp* Op) { return Op ? Op->Child : nullptr; }

const char* StringOf(const ParseOp* Op) { return Op->Value.String ? Op->Value.String : ""; }

void DoEisaId(ParseOp* Op) {
    const char* Text = StringOf(Op);
    uint32_t Packed = 0;
    if (!CodeEisaIdToValue(Text, &Packed)) {
        ReportAtNode(LevelError, BackendMessage::InvalidEisaId, Op, Text);
        Packed = 0;
    }
    Op->Value.Integer = Packed;
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    CodeSetKeyword(Op, PARSEOP_INTEGER);
    CodeChooseIntegerSize(Op);
}

void DoUuid(ParseOp* Op) {
    const char* Text = StringOf(Op);
    uint8_t* Bytes = static_cast<uint8_t*>(CompilerAlloc(16));
    if (!CodeUuidToBytes(Text, Bytes)) {
        ReportAtNode(LevelError, BackendMessage::InvalidUuid, Op, Text);
    }
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    CodeSetKeyword(Op, PARSEOP_BUFFER);
    Op->AmlCode = AML_BUFFER_OP;
    Op->Value.Integer = 0;

    ParseOp* Length = OperandNewNode(PARSEOP_INTEGER, Op);
    Length->AmlCode = AML_BYTECONST_OP;
    Length->Value.Integer = 16;
    Length->TypeMask = TypeMaskInteger;
    ParseOp* Data = OperandNewNode(PARSEOP_RAW_DATA, Op);
    Data->AmlCode = RawBuffer;
    Data->DataLength = 16;
    Data->Value.Buffer = Bytes;
    Length->Next = Data;
    Length->Parent = Op;
    Data->Parent = Op;
    Op->Child = Length;
}

void DoUnicode(ParseOp* Op) {
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    CodeSetKeyword(Op, PARSEOP_BUFFER);
    ParseOp* Placeholder = Op->Child;
    ParseOp* Text = Placeholder ? Placeholder->Next : nullptr;
    if (!Text) return;
    const char* String = StringOf(Text);
    size_t Count = std::strlen(String) + 1;
    size_t Size = Count * 2;
    uint8_t* Buffer = static_cast<uint8_t*>(CompilerAlloc(Size));
    for (size_t I = 0; I + 1 < Count; I++) {
        Buffer[I * 2] = static_cast<uint8_t>(String[I]);
    }
    CodeSetKeyword(Placeholder, PARSEOP_INTEGER);
    Placeholder->Value.Integer = Size;
    Placeholder->TypeMask = TypeMaskInteger;
    Placeholder->Child = nullptr;
    CodeChooseIntegerSize(Placeholder);
    CodeSetKeyword(Text, PARSEOP_RAW_DATA);
    Text->AmlCode = RawBuffer;
    Text->DataLength = static_cast<uint32_t>(Size);
    Text->Value.Buffer = Buffer;
    Text->Child = nullptr;
}

void MakeRawByteNode(ParseOp* Op) {
    CodeSetKeyword(Op, PARSEOP_RAW_DATA);
    Op->AmlCode = RawByte;
    Op->DataLength = 1;
}

void DoAccessAs(ParseOp* Op) {
    Op->OpcodeLength = 1;
    ParseOp* Type = Op->Child;
    if (!Type) return;
    MakeRawByteNode(Type);
    ParseOp* Attribute = Type->Next;
    if (!Attribute) return;
    if (Attribute->Keyword == PARSEOP_DEFAULT_ARG) Attribute->Value.Integer = 0;
    MakeRawByteNode(Attribute);
    uint64_t AttributeByte = Attribute->Value.Integer & 0xFF;
    if (AttributeByte == 0x0B || AttributeByte == 0x0E || AttributeByte == 0x0F) {
        Op->AmlCode = AmlExtendedAccessField;
        ParseOp* Length = Attribute->Child;
        if (!Length) {
            // No length operand at all: supply the default length.
            Length = OperandNewNode(PARSEOP_DEFAULT_ARG, Attribute);
            Length->Parent = Attribute;
            Attribute->Child = Length;
        }
        if (Length->Keyword == PARSEOP_DEFAULT_ARG) Length->Value.Integer = 16;
        MakeRawByteNode(Length);
        Length->Child = nullptr;
    }
}

}  // namespace

const KeywordMapEntry* CodeMapEntry(uint16_t Keyword) {
    if (Keyword < KeywordMapFirst || Keyword > KeywordMapLast) return nullptr;
    return &KeywordMap[Keyword - KeywordMapFirst];
}

const char* CodeKeywordName(uint16_t Keyword) { return ParseOpName(Keyword); }

void CodeSetKeyword(ParseOp* Op, uint16_t Keyword) {
    Op->Keyword = Keyword;
    if (Keyword == PARSEOP_VAR_PACKAGE) Globals.VarPackageNodes = true;
}

void CodeSetIntegerWidth(ParseOp* Root) {
    if (!Root) return;
    uint8_t Revision = Settings.RevisionOverride;
    if (Revision == 0) {
        ParseOp* Third = Root->Child ? Root->Child->Next : nullptr;
        Third = Third ? Third->Next : nullptr;
        Revision = Third ? static_cast<uint8_t>(Third->Value.Integer & 0xFF) : 0;
    }
    IntegerByteWidth = Revision < 2 ? 4 : 8;
}

bool CodeEisaIdToValue(std::string_view Id, uint32_t* Value) {
    if (Id.size() != 7) return false;
    for (size_t I = 0; I < 3; I++) {
        if (Id[I] < 'A' || Id[I] > 'Z') return false;
    }
    for (size_t I = 3; I < 7; I++) {
        if (HexDigitValue(Id[I]) < 0) return false;
    }
    uint32_t N = (static_cast<uint32_t>(Id[0] - 0x40) << 26) | (static_cast<uint32_t>(Id[1] - 0x40) << 21) |
                 (static_cast<uint32_t>(Id[2] - 0x40) << 16) | (static_cast<uint32_t>(HexDigitValue(Id[3])) << 12) |
                 (static_cast<uint32_t>(HexDigitValue(Id[4])) << 8) |
                 (static_cast<uint32_t>(HexDigitValue(Id[5])) << 4) | static_cast<uint32_t>(HexDigitValue(Id[6]));
    // The most significant byte is written first.
    *Value = ((N & 0xFF) << 24) | ((N & 0xFF00) << 8) | ((N >> 8) & 0xFF00) | (N >> 24);
    return true;
}

bool CodeUuidToBytes(std::string_view Uuid, uint8_t Bytes[16]) {
    if (Uuid.size() != 36) return false;
    for (size_t I = 0; I < 36; I++) {
        bool Dash = I == 8 || I == 13 || I == 18 || I == 23;
        if (Dash ? Uuid[I] != '-' : HexDigitValue(Uuid[I]) < 0) return false;
    }
    static constexpr uint8_t PairStart[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
    for (size_t I = 0; I < 16; I++) {
        Bytes[I] = static_cast<uint8_t>((HexDigitValue(Uuid[PairStart[I]]) << 4) | HexDigitValue(Uuid[PairStart[I] + 1]));
    }
    return true;
}

uint32_t CodeChooseIntegerSize(ParseOp* Op) {
    uint64_t V = Op->Value.Integer;
    const char* Optimized = nullptr;
    if (Settings.IntegerOptimization) {
        if (V > 0xFFFFFFFFull) {
            if (V == ~0ull && IntegerByteWidth == 8) {
                Op->AmlCode = AML_ONES_OP;
                Optimized = "Ones";
            }
        } else if (V == 0xFFFFFFFFull) {
            if (IntegerByteWidth == 4) {
                Op->AmlCode = AML_ONES_OP;
                Optimized = "Ones";
            }
        } else if (V == 0) {
            Op->AmlCode = AML_ZERO_OP;
            Optimized = "Zero";
        } else if (V == 1) {
            Op->AmlCode = AML_ONE_OP;
            Optimized = "One";
        }
    }
    if (Optimized) {
        ReportAtNode(LevelOptimization, BackendMessage::IntegerOptimized, Op, Optimized);
        return 1;
    }
    if (V <= 0xFF) {
        Op->AmlCode = AML_BYTECONST_OP;
        return 1;
    }
    if (V <= 0xFFFF) {
        Op->AmlCode = AML_WORDCONST_OP;
        return 2;
    }
    if (V <= 0xFFFFFFFFull) {
        Op->AmlCode = AML_DWORDCONST_OP;
        return 4;
    }
    if (IntegerByteWidth == 4) {
        ReportAtNode(LevelWarning, BackendMessage::IntegerTruncated, Op, nullptr);
        if (!Settings.IgnoreErrors) {
            Op->AmlCode = AML_DWORDCONST_OP;
            return 4;
        }
    }
    Op->AmlCode = AML_QWORDCONST_OP;
    return 8;
}

void CodeAssignOpcode(ParseOp* Op) {
    const KeywordMapEntry* Row = CodeMapEntry(Op->Keyword);
    if (!Row) {
        // Keywords without a row never reach this walk; leave the node visibly unassigned.
        Op->AmlCode = Unassigned;
        return;
    }
    Op->AmlCode = Row->AmlCode;
    Op->TypeMask = Row->TypeMask;
    Op->NodeFlags |= Row->MapFlags;
    if (Op->Value.Integer == 0) Op->Value.Integer = Row->DefaultValue;

    switch (Op->Keyword) {
        case PARSEOP_ACCESSAS:
            DoAccessAs(Op);
            break;
        case PARSEOP_CONNECTION:
            // A named connection needs nothing more; an inline resource
            // descriptor is compiled by the resource-template compiler.
            Op->OpcodeLength = 1;
            RsCompileConnection(Op);
            break;
        case PARSEOP_EISAID:
            DoEisaId(Op);
            break;
        case PARSEOP_EXTERNAL:
            if (ParseOp* Name = FirstChild(Op)) {
                Name->AuxValue = Name->Keyword;  // remembered for the name rule
                CodeSetKeyword(Name, PARSEOP_DEFAULT_ARG);
                ParseOp* Type = Name->Next;
                if (Type) CodeSetKeyword(Type, PARSEOP_DEFAULT_ARG);
                // An argument count in the third place makes the declaration
                // an External opcode; the writer takes the name, the type
                // and the count from the External node itself.
                ParseOp* Count = Type ? Type->Next : nullptr;
                if (Count && Count->Keyword == PARSEOP_BYTECONST) {
                    Op->AmlCode = AML_EXTERNAL_OP;
                    Op->ExtraByte = static_cast<uint8_t>(Count->Value.Integer);
                    CodeSetKeyword(Count, PARSEOP_DEFAULT_ARG);
                }
            }
            break;
        case PARSEOP_INCLUDE:
            if (ParseOp* File = FirstChild(Op)) CodeSetKeyword(File, PARSEOP_DEFAULT_ARG);
            BackendState.IncludeFilesUsed = true;
            break;
        case PARSEOP_INTEGER:
            CodeChooseIntegerSize(Op);
            break;
        case PARSEOP_OFFSET:
            Op->OpcodeLength = 1;
            break;
        case PARSEOP_TIMER:
            if (IntegerByteWidth == 4) ReportAtNode(LevelRemark, BackendMessage::TimerTruncated, Op, nullptr);
            break;
        case PARSEOP_TOUUID:
            DoUuid(Op);
            break;
        case PARSEOP_UNICODE:
            DoUnicode(Op);
            break;
        default:
            break;
    }
}

AslStatus CodeAssignWalk(ParseOp* Op, uint32_t, void*) {
    Globals.TotalParseNodes++;
    CodeAssignOpcode(Op);
    OperandShape(Op);
    return AE_OK;
}

AslStatus CodeRevisitPackagesWalk(ParseOp* Op, uint32_t, void*) {
    if (Op->Keyword == PARSEOP_VAR_PACKAGE) OperandPackageRule(Op);
    return AE_OK;
}

void CodeGenerateOpcodes(ParseOp* Root) {
    if (Root) (void)BackendWalk(Root, WalkOrder::Post, nullptr, CodeAssignWalk, nullptr);
}

void CodeUpdateOpcodes(ParseOp* Root) {
    // Only VarPackage nodes are revisited; a tree without one is not walked.
    if (!Root || !Globals.VarPackageNodes) return;
    (void)BackendWalk(Root, WalkOrder::Post, nullptr, CodeRevisitPackagesWalk, nullptr);
}

}  // namespace velt
