/* tests/support/external_test_lib.c: a native library that the external-call and extension
 * tests load from their library folder: every argument pattern of up to four numbers and texts
 * with a number and a text result, five to sixteen numbers, a call counter, and the callback
 * registration (under its own name and under another). */
#include <stdio.h>
#include <string.h>

static void* s_callbacks[4];
static int s_calls;

/* A number argument is its value, a text argument its length. */
#define V_R(x) (x)
#define V_T(x) ((double)strlen(x))
#define R double
#define T const char*

/* The text form of a number result. */
static const char* Text(double v)
{
    static char text[64];
    snprintf(text, sizeof text, "t%g", v);
    return text;
}

/* Argument k (1-based) counts at 10^(k-1): f_<kinds> returns the number, g_<kinds> its text. */
#define DEF0 \
    double f_(void) { return 0; } \
    const char* g_(void) { return Text(0); }
#define DEF1(A) \
    double f_##A(A a) { return V_##A(a); } \
    const char* g_##A(A a) { return Text(V_##A(a)); }
#define DEF2(A, B) \
    double f_##A##B(A a, B b) { return V_##A(a) + 10 * V_##B(b); } \
    const char* g_##A##B(A a, B b) { return Text(V_##A(a) + 10 * V_##B(b)); }
#define DEF3(A, B, C) \
    double f_##A##B##C(A a, B b, C c) { return V_##A(a) + 10 * V_##B(b) + 100 * V_##C(c); } \
    const char* g_##A##B##C(A a, B b, C c) { return Text(V_##A(a) + 10 * V_##B(b) + 100 * V_##C(c)); }
#define DEF4(A, B, C, D) \
    double f_##A##B##C##D(A a, B b, C c, D d) { return V_##A(a) + 10 * V_##B(b) + 100 * V_##C(c) + 1000 * V_##D(d); } \
    const char* g_##A##B##C##D(A a, B b, C c, D d) \
    { \
        return Text(V_##A(a) + 10 * V_##B(b) + 100 * V_##C(c) + 1000 * V_##D(d)); \
    }

DEF0
DEF1(R) DEF1(T)
DEF2(R, R) DEF2(R, T) DEF2(T, R) DEF2(T, T)
DEF3(R, R, R) DEF3(R, R, T) DEF3(R, T, R) DEF3(R, T, T) DEF3(T, R, R) DEF3(T, R, T) DEF3(T, T, R) DEF3(T, T, T)
DEF4(R, R, R, R) DEF4(R, R, R, T) DEF4(R, R, T, R) DEF4(R, R, T, T) DEF4(R, T, R, R) DEF4(R, T, R, T)
DEF4(R, T, T, R) DEF4(R, T, T, T) DEF4(T, R, R, R) DEF4(T, R, R, T) DEF4(T, R, T, R) DEF4(T, R, T, T)
DEF4(T, T, R, R) DEF4(T, T, R, T) DEF4(T, T, T, R) DEF4(T, T, T, T)

/* The sums of 5 to 16 numbers, each weighted by its position (1-based). */
#define W(k) +(k) * a##k
double sum5(R a1, R a2, R a3, R a4, R a5) { return 0 W(1) W(2) W(3) W(4) W(5); }
double sum6(R a1, R a2, R a3, R a4, R a5, R a6) { return 0 W(1) W(2) W(3) W(4) W(5) W(6); }
double sum7(R a1, R a2, R a3, R a4, R a5, R a6, R a7) { return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7); }
double sum8(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8) { return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8); }
double sum9(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9);
}
double sum10(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10);
}
double sum11(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10, R a11)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11);
}
double sum12(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10, R a11, R a12)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12);
}
double sum13(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10, R a11, R a12, R a13)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13);
}
double sum14(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10, R a11, R a12, R a13, R a14)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13) W(14);
}
double sum15(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10, R a11, R a12, R a13, R a14, R a15)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13) W(14) W(15);
}
double sum16(R a1, R a2, R a3, R a4, R a5, R a6, R a7, R a8, R a9, R a10, R a11, R a12, R a13, R a14, R a15,
             R a16)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13) W(14) W(15) W(16);
}

/* Counts its calls: the number of calls so far, this one included. */
double ext_count(void) { return ++s_calls; }

/* Keeps the engine's four entry points. */
void RegisterCallbacks(void* a, void* b, void* c, void* d)
{
    s_callbacks[0] = a;
    s_callbacks[1] = b;
    s_callbacks[2] = c;
    s_callbacks[3] = d;
}

/* The same under another name, which the engine must not call. */
void ext_RegisterCallbacks(void* a, void* b, void* c, void* d) { RegisterCallbacks(a, b, c, d); }

/* 1 when all four entry points were handed over. */
double ext_callbacks_ready(void) { return s_callbacks[0] && s_callbacks[1] && s_callbacks[2] && s_callbacks[3] ? 1 : 0; }

/* Posts an asynchronous event (subtype 70) whose map holds "value" and "text", through the
 * entry points handed over. */
double ext_post(double value)
{
    typedef int (*CreateMap)(int, ...);
    typedef int (*AddNumber)(int, const char*, double);
    typedef int (*AddText)(int, const char*, const char*);
    typedef void (*Post)(int, int);
    if (!s_callbacks[0])
        return -1;
    int map = ((CreateMap)s_callbacks[1])(1, "source", 0.0, "external_test");
    ((AddNumber)s_callbacks[2])(map, "value", value);
    ((AddText)s_callbacks[3])(map, "text", "posted");
    ((Post)s_callbacks[0])(map, 70);
    return map;
}
