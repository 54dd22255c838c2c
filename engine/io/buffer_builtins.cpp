// io/buffer_builtins.cpp: the buffer builtins scripts reach buffers by handle through.
// Misuse of handles and arguments is reported through Error_Formatted; the compression
// builtins report a bad handle as a non-fatal runtime error.
#include "io/buffer_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "io/buffer.h"
#include "io/buffer_async.h"
#include "io/buffer_table.h"
#include "io/surface_access.h"

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {

// The buffer named by argument i, or null after "Illegal Buffer Index %d".
IBuffer* Buffer_Arg(RValue* args, int i)
{
    int handle = arg_int32(args, i);
    IBuffer* b = buffer_get(handle);
    if (!b)
        Error_Formatted("Illegal Buffer Index %d", handle);
    return b;
}

// The buffer named by a value of a number-like kind, or null without a report.
IBuffer* Buffer_Quiet(const RValue* v)
{
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        return buffer_get(arg_int32(v, 0));
    default:
        return nullptr;
    }
}

// buffer_create (size, kind, alignment): size and alignment checked before the kind.
BUILTIN(F_BUFFER_Create)
{
    rvalue_set_real(result, -1);
    int size = arg_int32(args, 0), kind = arg_int32(args, 1), alignment = arg_int32(args, 2);
    if (size < 1) {
        Error_Formatted("buffer_create: Illegal size %d", size);
        return;
    }
    if (alignment < 1 || alignment > 1024) {
        Error_Formatted("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    rvalue_set_real(result, buffer_new(size, kind, alignment));
}

// buffer_delete (buffer): silent for an invalid handle, refused while the buffer is in use.
BUILTIN(F_BUFFER_Delete)
{
    int handle = arg_int32(args, 0);
    IBuffer* b = buffer_get(handle);
    if (!b)
        return;
    if (b->m_UseCount > 0) {
        Error_Formatted("Cannot delete buffer, it's in use by %d others", b->m_UseCount);
        return;
    }
    buffer_free(handle);
}

// buffer_write (buffer, type, value): Write's code.
BUILTIN(F_BUFFER_Write)
{
    rvalue_set_real(result, -1);
    if (IBuffer* b = Buffer_Arg(args, 0))
        rvalue_set_real(result, b->Write(arg_int32(args, 1), &args[2]));
}

// buffer_read (buffer, type): the value; a read past the end is reported and gives 0.
BUILTIN(F_BUFFER_Read)
{
    rvalue_set_real(result, 0);
    IBuffer* b = Buffer_Arg(args, 0);
    if (!b)
        return;
    if (b->Read(arg_int32(args, 1), result) != 0 && rvalue_kind(result) == VALUE_NUMBER && result->val == -3) {
        Error_Formatted("%s", "Attempting to read from outside the buffer, returning 0");
        rvalue_set_real(result, 0);
    }
}

// buffer_poke (buffer, offset, type, value).
BUILTIN(F_BUFFER_Poke)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->Poke(arg_int32(args, 1), arg_int32(args, 2), &args[3]);
}

// buffer_peek (buffer, offset, type): undefined when nothing fits there.
BUILTIN(F_BUFFER_Peek)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->Peek(arg_int32(args, 1), arg_int32(args, 2), result);
}

// buffer_seek (buffer, base, offset): the new position.
BUILTIN(F_BUFFER_Seek)
{
    rvalue_set_real(result, -1);
    if (IBuffer* b = Buffer_Arg(args, 0))
        rvalue_set_real(result, b->Seek(arg_int32(args, 1), arg_int32(args, 2)));
}

// buffer_save (buffer, file name): the whole size.
BUILTIN(F_BUFFER_Save)
{
    rvalue_set_real(result, 0);
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->Save(arg_string(args, 1), 0, -1);
}

// buffer_save_ext (buffer, file name, offset, size).
BUILTIN(F_BUFFER_Save_Ext)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->Save(arg_string(args, 1), arg_int32(args, 2), arg_int32(args, 3));
}

// buffer_load (file name): a new grow buffer holding the file, or -1.
BUILTIN(F_BUFFER_Load)
{
    rvalue_set_real(result, -1);
    const char* name = arg_string(args, 0);
    IBuffer* b = new Buffer_Standard();
    if (!b->Load(name, 0, -1, 0)) {
        delete b;
        Error_Formatted("Cannot load buffer file %s", name ? name : "");
        return;
    }
    rvalue_set_real(result, buffer_store(b));
}

// Load into an existing buffer; a missing file is logged.
void Buffer_LoadInto(const char* builtin, IBuffer* b, const char* name, int srcOffset, int size, int dstOffset)
{
    if (!b->Load(name, srcOffset, size, dstOffset))
        g_OutputConsole->Output("%s: cannot load buffer file %s\n", builtin, name ? name : "");
}

// buffer_load_ext (buffer, file name, offset).
BUILTIN(F_BUFFER_Load_Ext)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        Buffer_LoadInto("buffer_load_ext", b, arg_string(args, 1), 0, -1, arg_int32(args, 2));
}

// buffer_load_partial (buffer, file name, source offset, size, destination offset).
BUILTIN(F_BUFFER_Load_Partial)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        Buffer_LoadInto("buffer_load_partial", b, arg_string(args, 1), arg_int32(args, 2), arg_int32(args, 3),
                        arg_int32(args, 4));
}

// buffer_copy (source, offset, size, destination, offset): between two different buffers.
BUILTIN(F_BUFFER_Copy)
{
    rvalue_set_real(result, 0);
    int src = arg_int32(args, 0), dst = arg_int32(args, 3);
    IBuffer* s = buffer_get(src);
    IBuffer* d = buffer_get(dst);
    if (!s) {
        Error_Formatted("Illegal Source Buffer Index %d", src);
        return;
    }
    if (!d) {
        Error_Formatted("Illegal Destination Buffer Index %d", dst);
        return;
    }
    if (s == d) {
        Error_Formatted("%s", "Source and Destination buffers can't be the same");
        return;
    }
    s->CopyTo(arg_int32(args, 1), arg_int32(args, 2), d, arg_int32(args, 4));
}

// buffer_exists (handle): never reports.
BUILTIN(F_BUFFER_Exists) { rvalue_set_bool(result, Buffer_Quiet(&args[0]) != nullptr); }

// buffer_get_type (buffer): the kind, -1 without a report.
BUILTIN(F_BUFFER_Get_Type)
{
    IBuffer* b = Buffer_Quiet(&args[0]);
    rvalue_set_real(result, b ? b->m_Kind : -1);
}

// buffer_get_alignment (buffer): the alignment, -1 without a report.
BUILTIN(F_BUFFER_Get_Alignment)
{
    IBuffer* b = Buffer_Quiet(&args[0]);
    rvalue_set_real(result, b ? b->m_Alignment : -1);
}

// buffer_fill (buffer, offset, type, value, size): elements on the alignment grid, gaps zeroed.
BUILTIN(F_BUFFER_Fill)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->Fill(arg_int32(args, 1), arg_int32(args, 4), arg_int32(args, 2), &args[3], -1, true);
}

// buffer_get_size (buffer).
BUILTIN(F_BUFFER_Get_Size)
{
    IBuffer* b = Buffer_Arg(args, 0);
    rvalue_set_real(result, b ? b->m_Size : -1);
}

// buffer_tell (buffer): the position.
BUILTIN(F_BUFFER_Tell)
{
    IBuffer* b = Buffer_Arg(args, 0);
    rvalue_set_real(result, b ? b->m_Position : -1);
}

// buffer_resize (buffer, size): refused for a negative size or a buffer in use.
BUILTIN(F_BUFFER_Resize)
{
    IBuffer* b = Buffer_Arg(args, 0);
    if (!b)
        return;
    int size = arg_int32(args, 1);
    if (size < 0)
        Error_Formatted("buffer_resize: Illegal size %d", size);
    else if (b->m_UseCount > 0)
        Error_Formatted("Cannot resize buffer, it's in use by %d others", b->m_UseCount);
    else
        b->Resize(size);
}

// buffer_md5 (buffer, offset, size).
BUILTIN(F_BUFFER_MD5)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->MD5(result, arg_int32(args, 1), arg_int32(args, 2));
}

// buffer_sha1 (buffer, offset, size).
BUILTIN(F_BUFFER_SHA1)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->SHA1(result, arg_int32(args, 1), arg_int32(args, 2));
}

// buffer_base64_encode (buffer, offset, size).
BUILTIN(F_BUFFER_Base64_Encode)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->EncodeBase64(result, arg_int32(args, 1), arg_int32(args, 2));
}

// buffer_base64_decode (text): a new grow buffer, or -1.
BUILTIN(F_BUFFER_Base64_Decode)
{
    rvalue_set_real(result, -1);
    const char* text = arg_string(args, 0);
    IBuffer* b = new Buffer_Standard();
    if (!b->DecodeBase64(text, 0, -1)) {
        delete b;
        Error_Formatted("Cannot load buffer file %s", text ? text : "");
        return;
    }
    rvalue_set_real(result, buffer_store(b));
}

// buffer_base64_decode_ext (buffer, text, offset).
BUILTIN(F_BUFFER_Base64_Decode_Ext)
{
    if (IBuffer* b = Buffer_Arg(args, 0))
        b->DecodeBase64(arg_string(args, 1), arg_int32(args, 2), -1);
}

// buffer_sizeof (type).
BUILTIN(F_BUFFER_Sizeof)
{
    int type = arg_int32(args, 0);
    rvalue_set_real(result, type >= 1 && type <= 12 ? Buffer_SizeOf(type) : 0);
}

// buffer_get_address (buffer): a pointer to the first byte (null for an invalid handle).
BUILTIN(F_BUFFER_Get_Address)
{
    IBuffer* b = Buffer_Arg(args, 0);
    rvalue_set_ptr(result, b ? b->m_pAlignedData : nullptr, false);
}

// The buffer and surface of the surface builtins, or null after a report.
IBuffer* Buffer_SurfaceArgs(RValue* args, int* surface)
{
    IBuffer* b = Buffer_Arg(args, 0);
    if (!b)
        return nullptr;
    *surface = arg_int32(args, 1);
    if (!SurfaceAccess_Get().exists(*surface)) {
        Error_Formatted("surface does not exist %d", *surface);
        return nullptr;
    }
    return b;
}

// buffer_get_surface (buffer, surface, mode, offset, row gap).
BUILTIN(F_BUFFER_Get_Surface)
{
    int surface;
    if (IBuffer* b = Buffer_SurfaceArgs(args, &surface))
        b->GetSurface(surface, arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4));
}

// buffer_set_surface (buffer, surface, mode, offset, row gap): mode and row gap unused.
BUILTIN(F_BUFFER_Set_Surface)
{
    int surface;
    if (IBuffer* b = Buffer_SurfaceArgs(args, &surface))
        b->SetSurface(surface, arg_int32(args, 3));
}

// Wraps a block made by Compress or Decompress in a new fixed buffer; -1 without a block.
int Buffer_Adopt(void* block, int length)
{
    if (!block || length <= 0) {
        MemFree(block);
        return -1;
    }
    return buffer_store(new Buffer_Standard(block, length, buffer_fixed, 1, true));
}

// The buffer of the compression builtins, or null after a non-fatal report.
IBuffer* Buffer_CompressArg(RValue* args)
{
    IBuffer* b = buffer_get(arg_int32(args, 0));
    if (!b)
        runtime_error("Error in buffer_compress(): Illegal Buffer Index", false);
    return b;
}

// buffer_compress (buffer, offset, size): a new fixed buffer over the zlib stream, or -1.
BUILTIN(F_BUFFER_Compress)
{
    rvalue_set_real(result, -1);
    int length = 0;
    if (IBuffer* b = Buffer_CompressArg(args)) {
        void* block = b->Compress(arg_int32(args, 1), arg_int32(args, 2), &length);
        rvalue_set_real(result, Buffer_Adopt(block, length));
    }
}

// buffer_decompress (buffer): a new fixed buffer of the inflated bytes, or -1.
BUILTIN(F_BUFFER_Decompress)
{
    rvalue_set_real(result, -1);
    int length = 0;
    if (IBuffer* b = Buffer_CompressArg(args)) {
        void* block = b->Decompress(&length);
        rvalue_set_real(result, Buffer_Adopt(block, length));
    }
}

}  // namespace

// Registers in the fixed order that numbers the builtins.
void RegisterBufferBuiltins()
{
    register_builtin("buffer_create", F_BUFFER_Create, 3);
    register_builtin("buffer_delete", F_BUFFER_Delete, 1);
    register_builtin("buffer_write", F_BUFFER_Write, 3);
    register_builtin("buffer_read", F_BUFFER_Read, 2);
    register_builtin("buffer_poke", F_BUFFER_Poke, 4);
    register_builtin("buffer_peek", F_BUFFER_Peek, 3);
    register_builtin("buffer_seek", F_BUFFER_Seek, 3);
    register_builtin("buffer_save", F_BUFFER_Save, 2);
    register_builtin("buffer_save_ext", F_BUFFER_Save_Ext, 4);
    register_builtin("buffer_load", F_BUFFER_Load, 1);
    register_builtin("buffer_load_ext", F_BUFFER_Load_Ext, 3);
    register_builtin("buffer_load_partial", F_BUFFER_Load_Partial, 5);
    register_builtin("buffer_save_async", F_BUFFER_Save_Async, 4);
    register_builtin("buffer_load_async", F_BUFFER_Load_Async, 4);
    register_builtin("buffer_async_group_begin", F_BUFFER_Async_Group_Begin, 1);
    register_builtin("buffer_async_group_end", F_BUFFER_Async_Group_End, 0);
    register_builtin("buffer_async_group_option", F_BUFFER_Async_Group_Option, 2);
    register_builtin("buffer_copy", F_BUFFER_Copy, 5);
    register_builtin("buffer_exists", F_BUFFER_Exists, 1);
    register_builtin("buffer_get_type", F_BUFFER_Get_Type, 1);
    register_builtin("buffer_get_alignment", F_BUFFER_Get_Alignment, 1);
    register_builtin("buffer_fill", F_BUFFER_Fill, 5);
    register_builtin("buffer_get_size", F_BUFFER_Get_Size, 1);
    register_builtin("buffer_tell", F_BUFFER_Tell, 1);
    register_builtin("buffer_resize", F_BUFFER_Resize, 2);
    register_builtin("buffer_md5", F_BUFFER_MD5, 3);
    register_builtin("buffer_sha1", F_BUFFER_SHA1, 3);
    register_builtin("buffer_base64_encode", F_BUFFER_Base64_Encode, 3);
    register_builtin("buffer_base64_decode", F_BUFFER_Base64_Decode, 1);
    register_builtin("buffer_base64_decode_ext", F_BUFFER_Base64_Decode_Ext, 3);
    register_builtin("buffer_sizeof", F_BUFFER_Sizeof, 1);
    register_builtin("buffer_get_address", F_BUFFER_Get_Address, 1);
    register_builtin("buffer_get_surface", F_BUFFER_Get_Surface, 5);
    register_builtin("buffer_set_surface", F_BUFFER_Set_Surface, 5);
}

// The two compression builtins, registered after the vertex-buffer conversions.
void RegisterBufferCompressionBuiltins()
{
    register_builtin("buffer_compress", F_BUFFER_Compress, 3);
    register_builtin("buffer_decompress", F_BUFFER_Decompress, 1);
}
