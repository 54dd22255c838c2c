// ds/builtin_args.h: the parameter list every builtin of this area is declared with.
#pragma once

struct RValue;
struct QXObjectBase;

// (result, self, other, argument count, arguments): the common builtin signature.
#define DS_BUILTIN_ARGS RValue *result, QXObjectBase *self, QXObjectBase *other, int argc, RValue *args
