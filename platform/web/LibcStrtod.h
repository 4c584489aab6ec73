#pragma once
// The C library's strtod and strtof for the browser program, read by the game's
// own reader (model/DecimalFloat.h) instead of the C library's, whose 128-bit
// software arithmetic is about 13 kB of the download.
//
// The program is linked with --wrap=strtod --wrap=strtof (the gg_web_strtod
// library asks for it): every call of strtod or strtof in it, the JSON reader's
// included, comes here. The C library's own functions stay, unused, behind
// __real_strtod and __real_strtof, and so do strtold and sscanf, whose readers
// are right but large: the size map shows __floatscan again if anything starts
// calling them. Wrapping instead of defining strtod leaves strtold correct
// (libc++ refers to it, and the C library keeps all three in one file).
//
// The whole of the C contract is kept, since any caller may come here: leading
// white space, a sign, decimal and hexadecimal ("0x1.8p3") numbers, "inf",
// "infinity" and "nan" (with an optional "(chars)", whose payload is ignored)
// in any case; *end after the number read, or at text when there is none;
// errno ERANGE on overflow, and on underflow when the text's value is below the
// smallest normal number and the result is not exact (zero included), as glibc
// does (musl's reports fewer). errno is left alone when nothing is read. The C
// locale only: the decimal point is '.'.

namespace gg::web {

double Strtod(const char* text, char** end);
float Strtof(const char* text, char** end);

}  // namespace gg::web

// What the linker sends calls of strtod and strtof to, and the C library's own.
extern "C" {
double __wrap_strtod(const char* text, char** end);
float __wrap_strtof(const char* text, char** end);
double __real_strtod(const char* text, char** end);
float __real_strtof(const char* text, char** end);
}
