// Included first in every translation unit above the platform layer (the build adds it with
// -include; the programs in apps/ include it after their own includes). Files, the console, the
// environment, the clock and process exit belong to platform/: going around it would make the
// program untestable on the headless backend and unportable. Calling one of these names here is a
// compile error that points to this file.
#pragma once

// Pull the declarations in before the names are taken away, so that later includes of these
// headers are no-ops instead of errors.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#define QVA_FORBIDDEN(name) QVA_FORBIDDEN_##name##_use_platform_services_see_core_forbidden_h

#define fopen(...) QVA_FORBIDDEN(fopen)
#define freopen(...) QVA_FORBIDDEN(freopen)
#define fclose(...) QVA_FORBIDDEN(fclose)
#define fread(...) QVA_FORBIDDEN(fread)
#define fwrite(...) QVA_FORBIDDEN(fwrite)
#define fgets(...) QVA_FORBIDDEN(fgets)
#define fputs(...) QVA_FORBIDDEN(fputs)
#define fputc(...) QVA_FORBIDDEN(fputc)
#define fgetc(...) QVA_FORBIDDEN(fgetc)
#define fseek(...) QVA_FORBIDDEN(fseek)
#define ftell(...) QVA_FORBIDDEN(ftell)
#define fflush(...) QVA_FORBIDDEN(fflush)
#define tmpfile(...) QVA_FORBIDDEN(tmpfile)
#define tmpnam(...) QVA_FORBIDDEN(tmpnam)
#define printf(...) QVA_FORBIDDEN(printf)
#define fprintf(...) QVA_FORBIDDEN(fprintf)
#define vprintf(...) QVA_FORBIDDEN(vprintf)
#define vfprintf(...) QVA_FORBIDDEN(vfprintf)
#define puts(...) QVA_FORBIDDEN(puts)
#define putchar(...) QVA_FORBIDDEN(putchar)
#define getchar(...) QVA_FORBIDDEN(getchar)
#define scanf(...) QVA_FORBIDDEN(scanf)
#define fscanf(...) QVA_FORBIDDEN(fscanf)
#define getenv(...) QVA_FORBIDDEN(getenv)
#define setenv(...) QVA_FORBIDDEN(setenv)
#define unsetenv(...) QVA_FORBIDDEN(unsetenv)
#define putenv(...) QVA_FORBIDDEN(putenv)
#define system(...) QVA_FORBIDDEN(system)
#define time(...) QVA_FORBIDDEN(time)
#define clock(...) QVA_FORBIDDEN(clock)
#define localtime(...) QVA_FORBIDDEN(localtime)
#define gmtime(...) QVA_FORBIDDEN(gmtime)
#define mktime(...) QVA_FORBIDDEN(mktime)
#define exit(...) QVA_FORBIDDEN(exit)
#define _Exit(...) QVA_FORBIDDEN(_Exit)
#define quick_exit(...) QVA_FORBIDDEN(quick_exit)
#define atexit(...) QVA_FORBIDDEN(atexit)

// The standard library's files and clocks are platform services too: std streams on files and
// std::filesystem would bypass the virtual drives, the std clocks the virtual clock of the headless
// backend. Their headers are pulled in (or, for the file ones, marked as already included) before
// the names are taken away, so that later includes of them are no-ops instead of errors; a standard
// header included after this one that names a clock itself (<thread>, <condition_variable>,
// <future>) belongs in the list below.
#include <chrono>
#include <iosfwd>
#include <mutex>
#define _GLIBCXX_FSTREAM 1
#define _GLIBCXX_FILESYSTEM 1
#define _LIBCPP_FSTREAM
#define _LIBCPP_FILESYSTEM

#define ifstream QVA_FORBIDDEN(ifstream)
#define ofstream QVA_FORBIDDEN(ofstream)
#define fstream QVA_FORBIDDEN(fstream)
#define basic_ifstream QVA_FORBIDDEN(basic_ifstream)
#define basic_ofstream QVA_FORBIDDEN(basic_ofstream)
#define basic_fstream QVA_FORBIDDEN(basic_fstream)
#define filebuf QVA_FORBIDDEN(filebuf)
#define basic_filebuf QVA_FORBIDDEN(basic_filebuf)
#define filesystem QVA_FORBIDDEN(filesystem)
#define system_clock QVA_FORBIDDEN(system_clock)
#define steady_clock QVA_FORBIDDEN(steady_clock)
#define high_resolution_clock QVA_FORBIDDEN(high_resolution_clock)
#define file_clock QVA_FORBIDDEN(file_clock)
#define utc_clock QVA_FORBIDDEN(utc_clock)
#define tai_clock QVA_FORBIDDEN(tai_clock)
#define gps_clock QVA_FORBIDDEN(gps_clock)
