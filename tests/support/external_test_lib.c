/* tests/support/external_test_lib.c: a native library that the external-call tests load from
 * the game's folder: number and text arguments in mixed orders, a text result, sixteen
 * numbers, and the callback registration. */
#include <stdio.h>
#include <string.h>

static void* s_callbacks[4];

/* a + b. */
double ext_add(double a, double b) { return a + b; }

/* The length of s plus n (a text before a number). */
double ext_length_plus(const char* s, double n) { return (double)strlen(s) + n; }

/* n times 10 plus the length of s (a number before a text). */
double ext_scaled_length(double n, const char* s) { return n * 10 + (double)strlen(s); }

/* "hi " and the name. */
const char* ext_greet(const char* name)
{
    static char text[64];
    snprintf(text, sizeof text, "hi %s", name);
    return text;
}

/* The sum of sixteen numbers, each weighted by its position (1-based). */
double ext_weighted16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                      double a9, double a10, double a11, double a12, double a13, double a14, double a15, double a16)
{
    return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 +
           12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}

/* Keeps the engine's four entry points. */
void ext_RegisterCallbacks(void* a, void* b, void* c, void* d)
{
    s_callbacks[0] = a;
    s_callbacks[1] = b;
    s_callbacks[2] = c;
    s_callbacks[3] = d;
}

/* 1 when all four entry points were handed over. */
double ext_callbacks_ready(void) { return s_callbacks[0] && s_callbacks[1] && s_callbacks[2] && s_callbacks[3] ? 1 : 0; }
