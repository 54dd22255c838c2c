// vm/vm_operands.h: the typed operands of the computing instructions (arithmetic, bitwise,
// shift, unary and conversion): reading an operand slot by its type, resolving a variable
// operand by its kind, the error texts each handler gives, the result slot a pair of operand
// types gets, and writing a result into it. Also the defined integer forms of truncation,
// division and remainder that every handler uses (no C++ undefined behaviour on any input).
//
// A failing handler makes one report (the first failure found) and leaves the stack as it was;
// VM_Error stops the run.
#pragma once
#include "core/rvalue.h"

#include <cstdint>

struct VMExec;

// The texts a two-operand handler reports: string operands (null where strings are accepted),
// the four failed resolutions of a variable operand on each side (array, ptr, undefined, any
// other kind), and the pair without a computation.
struct VMOperandTexts {
    const char* name;  // "DoAdd", for the texts beyond these
    const char* rightTypedString;
    const char* rightVariableString;
    const char* leftTypedString;
    const char* leftVariableString;
    const char* right[4];
    const char* left[4];
    const char* noComputation;
};

// Text tables: the four failed resolutions of a variable ("DoAdd :1: illegal array use", ...),
// the string refusal ("DoSub :: Execution Engine - Cannot operate on string type") and the
// whole table of the division-like handlers.
#define VM_VARIABLE_TEXTS(N, TAG)                                                                             \
    {                                                                                                        \
        N " " TAG " illegal array use", N " " TAG " illegal pointer use", N " " TAG " undefined value",      \
            N " " TAG " Malformed variable"                                                                  \
    }
#define VM_STRING_TEXT(N, TAG) N " " TAG " Execution Engine - Cannot operate on string type"
#define VM_DIVISION_TEXTS(N)                                                                                  \
    {                                                                                                        \
        N, VM_STRING_TEXT(N, "::"), VM_STRING_TEXT(N, ":1:"), VM_STRING_TEXT(N, "::"), VM_STRING_TEXT(N, "::"), \
            VM_VARIABLE_TEXTS(N, ":1:"), VM_VARIABLE_TEXTS(N, ":2:"), N " :: Execution Error"                 \
    }


// One operand as read: its resolved type (0 double, 1 float, 2 int32, 3 int64, 4 bool, 6
// string; 5 a variable that failed resolution; 7 and above a type without a slot) and value.
struct VMOperand {
    uint32_t type = 0;
    double d = 0;          // double and float operands
    int64_t n = 0;         // int32 (sign-extended), int64 and bool operands
    RefString* s = nullptr;
    bool variable = false;  // read from a 16-byte value slot
};

// Reads the operand of a type at p (the right one when right is set). Strings of either form
// are accepted only where the texts give none; false after the report of a failure.
bool VM_ReadOperand(VMExec* exec, uint32_t type, const uint8_t* p, bool right, const VMOperandTexts& texts,
                    VMOperand* out);

// Reads the two operands of a word (right on top, then left) after checking the stack holds
// them; false after the report of a failure. *bytes is the size of both slots.
bool VM_ReadOperandPair(VMExec* exec, uint32_t word, const uint8_t* sp, const VMOperandTexts& texts, VMOperand* left,
                        VMOperand* right, int32_t* bytes);

// A computation's result.
struct VMResult {
    uint32_t type = 0;  // 0 double, 2 int32, 3 int64, 4 bool, 6 string
    double d = 0;
    int64_t n = 0;
    RefString* s = nullptr;
};

// Result slots by the pair code: none, 4 or 8 raw bytes, an 8-byte string pointer, a 16-byte value.
enum VMPlacement : uint8_t { VMPLACE_NONE = 0, VMPLACE_RAW4 = 4, VMPLACE_RAW8 = 8, VMPLACE_STRING = 9, VMPLACE_VALUE = 16 };
// The result slot of a computing instruction's pair code (type 2 × 16 + type 1 of its word):
// raw for two typed numbers (4 bytes for two int32 and, in the bit operators, two bools), a
// string pointer for DoAdd's two typed strings, a value when a variable takes part (strings
// only in DoAdd and DoMul; a bool beside a variable only in DoAnd and DoOr); none otherwise.
VMPlacement VM_ResultPlacement(uint32_t opcode, uint32_t pair);
// Bytes of a placement.
inline int32_t VM_PlacementSize(VMPlacement p) { return p == VMPLACE_STRING ? 8 : int32_t(p); }
// Writes a result into its slot at p: raw bytes of its type, a string pointer, or a value of
// the result's kind (number, int32, int64, bool, string).
void VM_WriteResult(uint8_t* p, VMPlacement placement, const VMResult& result);
// Writes a result into the slot that ends where the operands ended (bytes above sp); the new
// stack pointer.
inline uint8_t* VM_PushResult(uint8_t* sp, int32_t bytes, VMPlacement placement, const VMResult& result)
{
    uint8_t* out = sp + bytes - VM_PlacementSize(placement);
    VM_WriteResult(out, placement, result);
    return out;
}

// Defined integer arithmetic: the value core's truncation (NaN and values out of range give
// the int64 minimum, int32 takes its low 32 bits), and division and remainder whose most
// negative dividend over -1 wraps (quotient the dividend, remainder 0). Divisors are non-zero.
int64_t VM_Trunc64(double d);
int32_t VM_Trunc32(double d);
int32_t VM_Div32(int32_t a, int32_t b);
int64_t VM_Div64(int64_t a, int64_t b);
int32_t VM_Rem32(int32_t a, int32_t b);
int64_t VM_Rem64(int64_t a, int64_t b);
