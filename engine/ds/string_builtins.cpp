// ds/string_builtins.cpp: the string builtins: UTF-8 texts measured, cut and searched by
// character (the byte builtins by byte), always returning new strings.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "ds/builtin_args.h"
#include "ds/math_builtins.h"
#include "ds/math_unit.h"
#include "ds/text_ops.h"
#include "ds/utf8_text.h"

#include <cstring>
#include <string_view>

namespace {

// Argument pos as text (a text that cannot be read counts as empty).
std::string_view Text(const RValue* args, int pos)
{
    // The null test is needed because a string_view must not be built from a null pointer. The
    // view borrows the argument's bytes up to the first zero byte, so it must not outlive the
    // argument.
    const char* t = arg_string(args, pos);
    return t ? std::string_view(t) : std::string_view();
}

// Makes result a string of text (which holds no zero byte).
void SetText(RValue* result, const std::string& text)
{
    // result stays undefined until the new string exists, and the kind is set last. The size fits
    // the 32-bit cast as long as the text keeps within Text_MaxBytes.
    rvalue_set_undefined(result);
    result->pStr = RefString::CreateN(text.data(), static_cast<int32_t>(text.size()));
    result->kind = VALUE_STRING;
}

void StringFormat(DS_BUILTIN_ARGS)
{
    // A value that is already a string comes back as it is; total and decimals are then ignored.
    if (args[0].kind == VALUE_STRING) {
        rvalue_assign(result, &args[0]);
        return;
    }
    SetText(result, Text_Format(arg_real(args, 0), arg_int32(args, 1), arg_int32(args, 2)));
}

void Chr(DS_BUILTIN_ARGS) { SetText(result, Text_Chr(arg_int32(args, 0))); }

void AnsiChar(DS_BUILTIN_ARGS)
{
    // Only the low 8 bits count, so 321 gives byte 65, the letter A. A byte of 0 makes an empty
    // text, as it is also the terminator.
    char text[2] = {static_cast<char>(arg_int32(args, 0) & 0xFF), '\0'};
    RValue_SetString(result, text);
}

void Ord(DS_BUILTIN_ARGS) { rvalue_set_real(result, static_cast<double>(Text_Ord(Text(args, 0)))); }
// Counts characters, where ByteLength counts bytes: a text of one two-byte character gives 1 here
// and 2 there.
void Length(DS_BUILTIN_ARGS) { rvalue_set_real(result, static_cast<double>(Utf8_Length(Text(args, 0)))); }
void ByteLength(DS_BUILTIN_ARGS) { rvalue_set_real(result, static_cast<double>(Text(args, 0).size())); }
// The searched-for text comes first and the text to search second, as in Insert and Count; Replace
// takes them the other way round.
void Pos(DS_BUILTIN_ARGS) { rvalue_set_real(result, Text_Pos(Text(args, 0), Text(args, 1))); }
void Copy(DS_BUILTIN_ARGS) { SetText(result, Text_Copy(Text(args, 0), arg_int32(args, 1), arg_int32(args, 2))); }
void CharAt(DS_BUILTIN_ARGS) { SetText(result, Text_CharAt(Text(args, 0), arg_int32(args, 1))); }
void OrdAt(DS_BUILTIN_ARGS) { rvalue_set_real(result, static_cast<double>(Text_OrdAt(Text(args, 0), arg_int32(args, 1)))); }
void ByteAt(DS_BUILTIN_ARGS) { rvalue_set_real(result, Text_ByteAt(Text(args, 0), arg_int32(args, 1))); }

void SetByteAt(DS_BUILTIN_ARGS)
{
    // Works on a copy, since the view must not be written through and the script's own string has
    // to stay unchanged.
    std::string s(Text(args, 0));
    // When the index is refused, s is unchanged, so if runtime_error returns, the result is the
    // original text.
    if (!Text_SetByteAt(s, arg_int32(args, 1), arg_int32(args, 2)))
        runtime_error("string_set_byte_at : index beyond end of string", false);
    SetText(result, s);
}

void Delete(DS_BUILTIN_ARGS) { SetText(result, Text_Delete(Text(args, 0), arg_int32(args, 1), arg_int32(args, 2))); }
void Insert(DS_BUILTIN_ARGS) { SetText(result, Text_Insert(Text(args, 0), Text(args, 1), arg_int32(args, 2))); }
void Lower(DS_BUILTIN_ARGS) { SetText(result, Text_ChangeCase(Text(args, 0), false)); }
void Upper(DS_BUILTIN_ARGS) { SetText(result, Text_ChangeCase(Text(args, 0), true)); }
void Repeat(DS_BUILTIN_ARGS)
{
    std::string_view s = Text(args, 0);
    int32_t count = arg_int32(args, 1);
    // Dividing the limit avoids a product that could overflow; count > 0 comes first, so the
    // division is never by zero. With count 3 the longest text accepted is 2147483646 / 3 =
    // 715827882 bytes. Text_Repeat makes the same test and gives an empty text if the error
    // returns.
    if (count > 0 && !s.empty() && s.size() > Text_MaxBytes / static_cast<size_t>(count))
        runtime_error("string_repeat : the result would be too long", false);
    SetText(result, Text_Repeat(s, count));
}
// The two flags choose what is kept, letters then digits; LettersDigits below sets both.
void Letters(DS_BUILTIN_ARGS) { SetText(result, Text_Filter(Text(args, 0), true, false)); }
void Digits(DS_BUILTIN_ARGS) { SetText(result, Text_Filter(Text(args, 0), false, true)); }
void LettersDigits(DS_BUILTIN_ARGS) { SetText(result, Text_Filter(Text(args, 0), true, true)); }
void Replace(DS_BUILTIN_ARGS) { SetText(result, Text_Replace(Text(args, 0), Text(args, 1), Text(args, 2), false)); }
void ReplaceAll(DS_BUILTIN_ARGS) { SetText(result, Text_Replace(Text(args, 0), Text(args, 1), Text(args, 2), true)); }
void Count(DS_BUILTIN_ARGS) { rvalue_set_real(result, Text_Count(Text(args, 0), Text(args, 1))); }

void HashToNewline(DS_BUILTIN_ARGS)
{
    // Strings are read in place; other kinds are first turned into text in a buffer that this
    // function has to free.
    if (args[0].kind == VALUE_STRING) {
        SetText(result, Text_StringHashToNewline(Text(args, 0)));
        return;
    }
    char* text = ValueToText(&args[0]);
    // A value without text counts as empty. The buffer is freed only after this line, once result
    // has a string of its own.
    SetText(result, Text_StringHashToNewline(text ? text : ""));
    MemFree(text);
}

} // namespace

void MathBuiltins_RegisterStrings()
{
    // The handlers do not look at argc, so each count must cover the highest position its handler
    // reads: 3 for string_copy, which reads positions 0 to 2.
    register_builtin("string_format", StringFormat, 3);
    register_builtin("chr", Chr, 1);
    register_builtin("ansi_char", AnsiChar, 1);
    register_builtin("ord", Ord, 1);
    register_builtin("string_length", Length, 1);
    register_builtin("string_byte_length", ByteLength, 1);
    register_builtin("string_pos", Pos, 2);
    register_builtin("string_copy", Copy, 3);
    register_builtin("string_char_at", CharAt, 2);
    register_builtin("string_ord_at", OrdAt, 2);
    register_builtin("string_byte_at", ByteAt, 2);
    register_builtin("string_set_byte_at", SetByteAt, 3);
    register_builtin("string_delete", Delete, 3);
    register_builtin("string_insert", Insert, 3);
    register_builtin("string_lower", Lower, 1);
    register_builtin("string_upper", Upper, 1);
    register_builtin("string_repeat", Repeat, 2);
    register_builtin("string_letters", Letters, 1);
    register_builtin("string_digits", Digits, 1);
    register_builtin("string_lettersdigits", LettersDigits, 1);
    register_builtin("string_replace", Replace, 3);
    register_builtin("string_replace_all", ReplaceAll, 3);
    register_builtin("string_count", Count, 2);
    register_builtin("string_hash_to_newline", HashToNewline, 1);
}
